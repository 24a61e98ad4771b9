#pragma once
// A data module over the shipped dictionary with a building of two heated zones: "Logements"
// holds the wall "Mur" with two windows and the roof "Toit"; "Bureaux" holds the wall "Mur Est"
// and the floor "Dalle" that borders "Logements" (a referrer listed in its list).
#include "core/element.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "support/shipped_datamodule.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QString>
#include <QVariant>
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

    // Stands in for the program's widget translation pass: every named text by its key, the
    // window title by the window's name and "_caption".
    void Translate(QWidget &window, int language) {
        dm->ApplyLanguage(language);
        const auto text = [this](QObject &o, const QString &current) {
            if (!o.property("frenchText").isValid())
                o.setProperty("frenchText", current);
            const std::string key = ComponentKeyOf(o.objectName().toStdString());
            return QString::fromStdString(
                dm->TranslateKey(key, o.property("frenchText").toString().toStdString()));
        };
        if (window.isWindow()) {
            const std::string key = window.objectName().toStdString() + "_caption";
            if (!window.property("frenchTitle").isValid())
                window.setProperty("frenchTitle", window.windowTitle());
            window.setWindowTitle(QString::fromStdString(
                dm->TranslateKey(key, window.property("frenchTitle").toString().toStdString())));
        }
        for (QObject *o : window.findChildren<QObject *>()) {
            if (ComponentKeyOf(o->objectName().toStdString()).empty())
                continue;
            if (auto *b = qobject_cast<QAbstractButton *>(o))
                b->setText(text(*b, b->text()));
            else if (auto *l = qobject_cast<QLabel *>(o))
                l->setText(text(*l, l->text()));
            else if (auto *a = qobject_cast<QAction *>(o))
                a->setText(text(*a, a->text()));
        }
    }

    static std::string ShotFolder() {
        const std::string folder = "/work/wt/shots/container";
        std::filesystem::create_directories(folder);
        return folder;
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
