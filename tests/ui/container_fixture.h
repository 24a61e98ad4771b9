#pragma once
// A data module over the shipped dictionary with a building of two heated zones: "Logements"
// holds the wall "Mur" with two windows and the roof "Toit"; "Bureaux" holds the wall "Mur Est"
// and the floor "Dalle" that borders "Logements" (a referrer listed in its list).
#include "core/element.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "support/shipped_datamodule.h"

#include "core/gui/widget_translator.h"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace calv::test {

class ContainerFixture : public ::testing::Test {
protected:
    ContainerFixture() {
        dm->InstallProject(TElement::CreateRoot(eltElemBuilding, "Maison"), "maison.bld");
        building = dm->Building();
        housing = &TElement::Create(eltElemZoneHeated, *building, "Logements");
        wall = &TElement::Create(eltElemEnvWalls, *housing, "Mur");
        TElement::Create(eltElemItemWindow, *wall, "Fenêtre");
        TElement::Create(eltElemItemWindow, *wall, "Fenêtre.1");
        roof = &TElement::Create(eltElemEnvRoof, *housing, "Toit");
        offices = &TElement::Create(eltElemZoneHeated, *building, "Bureaux");
        eastWall = &TElement::Create(eltElemEnvWalls, *offices, "Mur Est");
        floor = &TElement::Create(eltElemEnvFloor, *offices, "Dalle");
        floor->SetReference(housing);
    }

    // The program's translation pass, in the language given.
    void Translate(QWidget &window, int language) {
        gui::SwitchLanguage(dm->Translator(), language);
        if (!gui::IsTranslatedWindow(window))
            gui::TranslateForm(dm->Translator(), window);
    }

    TShippedDataModule shipped{"container"};
    std::unique_ptr<TdmCalvane> &dm = shipped.Dm;
    TElement *building = nullptr;
    TElement *housing = nullptr;
    TElement *wall = nullptr;
    TElement *roof = nullptr;
    TElement *offices = nullptr;
    TElement *eastWall = nullptr;
    TElement *floor = nullptr;
};

} // namespace calv::test
