// The zone editors over the shipped examples: every page under the standards that show it, in
// the four languages, pictures of them, and what the inputs write.
#include "cli_calc.h"
#include "editor_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "building/building.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"
#include "core/change_hub.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "ui/editor/zone/heated_zone_form.h"
#include "ui/editor/zone/zone_form.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace calv::test {
namespace {

using H = TElemZoneHeated;
using O = TElemZoneOther;
using ui::TfmZone;
using ui::TfmZoneHeated;
using ui::TfmZoneOther;

class ZoneFormTest : public EditorTest {
protected:
    // A copy of the example, switched to the norm (-1: as shipped).
    void OpenAt(const std::string &example, int norm) {
        const std::string copy = tmp.File("copy_" + example);
        std::filesystem::copy_file(ExamplesFolder() + "/" + example, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(copy);
        if (norm >= 0)
            dm->SetNorm(norm);
    }
    std::vector<TElement *> Zones() {
        std::vector<TElement *> zones;
        for (const auto &child : Building().Children())
            if (dynamic_cast<TElemZone *>(child.get()))
                zones.push_back(child.get());
        return zones;
    }
    template <class F = TfmZone> F &Edit(TElement &zone) {
        zone.OpenEditor();
        auto *form = dynamic_cast<F *>(Form(zone));
        EXPECT_NE(form, nullptr) << zone.Name();
        return *form;
    }
    TElemZoneHeated &FirstHeated() {
        for (TElement *z : Zones())
            if (auto *h = dynamic_cast<TElemZoneHeated *>(z))
                return *h;
        throw std::runtime_error("no heated zone");
    }
    TElemZoneOther &FirstOther() {
        for (TElement *z : Zones())
            if (auto *o = dynamic_cast<TElemZoneOther *>(z))
                return *o;
        throw std::runtime_error("no unheated zone");
    }
    void CloseAll() {
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
};

TEST_F(ZoneFormTest, EveryFormIsTranslatedUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld"})
        for (int norm : {-1, 1, 2, 4, 5, 6}) {
            OpenAt(example, norm);
            for (TElement *zone : Zones()) {
                SCOPED_TRACE(std::string(example) + " " + std::to_string(norm) + " " +
                             zone->Name());
                TfmZone &form = Edit(*zone);
                EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
            }
            CloseAll();
        }
}

// zone_<norm>_<kind>_<page>_<language>.png, every page shown under the norm.
TEST_F(ZoneFormTest, PicturesOfEveryPage) {
    for (int norm : {0, 1, 2, 4, 5, 6}) {
        OpenAt("house.bld", norm);
        for (TElement *zone : Zones()) {
            const bool heated = dynamic_cast<TElemZoneHeated *>(zone) != nullptr;
            if (!heated && norm != 0)
                continue;
            TfmZone &form = Edit(*zone);
            form.resize(700, 600);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            for (int language = 0; language < 4; ++language) {
                gui::SwitchLanguage(dm->Translator(), language);
                const std::string code = dm->Translator().LanguageCode(language);
                QTabWidget &pages = *form.PageControl();
                for (int i = 0; i < pages.count(); ++i) {
                    if (!pages.isTabVisible(i))
                        continue;
                    pages.setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    const std::string name = "zone_n" + std::to_string(norm) +
                                             (heated ? "_heated_" : "_other_") +
                                             pages.widget(i)->objectName().toStdString();
                    EXPECT_TRUE(SaveShot(form, name + "_" + code));
                    if (auto *scroll = pages.widget(i)->findChild<QScrollArea *>();
                        scroll && scroll->verticalScrollBar()->maximum() > 0) {
                        scroll->verticalScrollBar()->setValue(
                            scroll->verticalScrollBar()->maximum());
                        QCoreApplication::processEvents();
                        EXPECT_TRUE(SaveShot(form, name + "_end_" + code));
                        scroll->verticalScrollBar()->setValue(0);
                    }
                }
            }
            gui::SwitchLanguage(dm->Translator(), 0);
        }
        CloseAll();
    }
}

} // namespace
} // namespace calv::test
