// Values as typed: every kind of numeric input of the editors typed as a person types it, left,
// the project saved and read back. The file holds what the field showed, the reopened field shows
// it again, and a count refuses a decimal entry whole, with the reason, keeping its count.
#include "editor_fixture.h"

#include "envelope/window.h"
#include "ui/editor/numeric_field.h"

#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace calv::test {
namespace {

using TypedValues = EditorTest;

struct TTypedCase {
    const char *element; // empty: the building
    const char *field;
    const char *key;    // the property's key in the file
    const char *keys;   // typed over the field's text
    const char *shown;  // in the field once left
    const char *stored; // the property's file text
    bool refused;
};

const TTypedCase TypedCases[] = {
    // A conductivity shown with two decimals: the third one typed stays (0.035 was 0.04).
    {"Stock solaire", "enConductivity", "Conductivity", "0,035", "0.035", "0.035", false},
    // Fewer decimals than the field shows: the field's two.
    {"Stock solaire", "enDepth", "Depth", "1,5", "1.50", "1.5", false},
    // A per-cent field: 12.345 % is the fraction 0.12345.
    {"Stock solaire", "enConv_Augm", "Conv_Augm", "12,345", "12.345", "0.12345", false},
    // A per-cent field written unrounded: the frame fraction of typed spacer values.
    {"Fenêtre cuisine", "enFrm_Fraction", "Frm_Fraction", "27,35", "27.35", "0.2735", false},
    // A value kept as its text: the soil's conductivity.
    {"", "enSoil_Cond", "Soil_Cond", "2,125", "2.125", "2.125", false},
    // More digits than a file keeps: the fifteen significant ones it writes.
    {"Stock solaire", "enThickness", "Thickness", "0,12345678901234567", "0.123456789012346",
     "0.123456789012346", false},
    // A count takes whole numbers; "2,5" and "2.5" are refused whole, the count before kept.
    {"Fenêtre cuisine", "enNbObjects", "NbObjects", "3", "3", "3", false},
    {"Fenêtre cuisine", "enNbObjects", "NbObjects", "2,5", "3", "3", true},
    {"Fenêtre cuisine", "enNbObjects", "NbObjects", "2.5", "3", "3", true},
};

TEST_F(TypedValues, EveryKindOfNumericInputStoresWhatItShowsThroughSaveAndReopen) {
    const std::string file = (tmp.Path() / "typed.bld").string();
    std::filesystem::copy_file(ExamplesFolder() + "/solar_house.bld", file);
    Open(file);
    const auto element = [this](const char *name) {
        return *name ? TElement::FindByName(Building(), name, false) : &Building();
    };
    // Typed spacer values: the frame fraction is an input.
    TElement *kitchen = element("Fenêtre cuisine");
    ASSERT_NE(kitchen, nullptr);
    kitchen->Set(TElemItemWindow::TypeIntercalaire, 0);

    const auto fieldOf = [this](TElement &e, const char *name) {
        e.OpenEditor();
        ui::TfmElement *form = Form(e);
        EXPECT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        auto *field = form->findChild<ui::TNumericField *>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        // The page holding the field in front.
        for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
            for (int i = 0; field && i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(field))
                    tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(field && field->isVisibleTo(form)) << name;
        return std::pair{form, field};
    };
    for (const TTypedCase &c : TypedCases) {
        SCOPED_TRACE(std::string(c.field) + " typed " + c.keys);
        TElement *e = element(c.element);
        ASSERT_NE(e, nullptr);
        const auto [form, field] = fieldOf(*e, c.field);
        ASSERT_NE(field, nullptr);
        auto *elsewhere = form->findChild<QPushButton *>(QStringLiteral("bb__Close"));
        ASSERT_NE(elsewhere, nullptr);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.keys));
        // A decimal entry stands in a count while it is typed; nothing is stored yet.
        if (c.refused) {
            EXPECT_EQ(field->text(), QString::fromUtf8(c.keys));
        }
        elsewhere->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        std::string stored;
        ASSERT_TRUE(e->PropertyTextOf(c.key, stored));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(gui::RefusalShown(*field), c.refused);
        if (c.refused) {
            const QString status = form->findChild<QStatusBar *>()->currentMessage();
            EXPECT_TRUE(status.contains(QString::fromUtf8(c.keys))) << status.toStdString();
            EXPECT_TRUE(status.contains(QStringLiteral("entier"))) << status.toStdString();
        }
        form->close();
        ui.ProcessMessages();
    }

    ASSERT_TRUE(dm->SaveProject(file));
    dm->CloseProject(false);
    Open(file);
    for (const TTypedCase &c : TypedCases) {
        SCOPED_TRACE(std::string(c.field) + " read back");
        TElement *e = element(c.element);
        ASSERT_NE(e, nullptr);
        std::string stored;
        ASSERT_TRUE(e->PropertyTextOf(c.key, stored));
        EXPECT_EQ(stored, c.stored);
        const auto [form, field] = fieldOf(*e, c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        form->close();
        ui.ProcessMessages();
    }
}

} // namespace
} // namespace calv::test
