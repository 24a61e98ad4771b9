// One table over every numeric input of every editor form of the examples (form fields and the
// storey grid's cells): "2,7", "-1", "1e9" and a text typed as a person types them, then the
// field left. What the field shows afterwards is what the element holds; a decimal comma is a
// decimal point; a value no building has is refused and the value before it kept.
#include "editor_fixture.h"

#include "building/heated_zone.h"
#include "core/plausible.h"
#include "ui/editor/numeric_delegate.h"
#include "ui/editor/zone/heated_zone_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <set>

namespace calv::test {
namespace {

using ui::TNumericField;
using ui::TValueRange;
using ui::TValueType;

// Selects the field's text, types the keys, leaves the field.
void TypeAndLeave(TNumericField &field, QWidget &elsewhere, const QString &keys) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, keys);
    elsewhere.setFocus();
    QApplication::processEvents();
}

// What a float field shows for "2,7" typed: 2.7 whatever its decimals (the digits typed stay),
// held to its bounds and sign.
long double Expected27(const TNumericField &field) {
    const long double f = field.ScaleValue() == 0 ? 1 : field.ScaleValue();
    long double v = 2.7L;
    if (field.MaxValue() > field.MinValue())
        v = std::clamp(v, field.MinValue(), field.MaxValue());
    return v / f;
}

class NumericInputs : public EditorTest {
protected:
    // Every enabled numeric input of the form, each typed each text; for an input bound to a
    // number of the element, the element holds what the input shows.
    void TypeIntoEveryInput(ui::TfmElement &form, TElement &element) {
        QWidget *elsewhere = form.findChild<QWidget *>(QStringLiteral("bb__Close"));
        ASSERT_NE(elsewhere, nullptr);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        std::vector<ui::TBinding *> bound;
        for (const auto &b : form.Bindings().Items())
            bound.push_back(b.get());
        for (TNumericField *field : form.findChildren<TNumericField *>()) {
            if (field->isReadOnly() || !field->isEnabled() || !field->isVisibleTo(&form) ||
                field->objectName() == QLatin1String("edCell"))
                continue;
            ui::TBinding *binding = nullptr;
            for (ui::TBinding *b : bound)
                if (b->Input() == field && b->PropertyIndex() >= 0)
                    binding = b;
            const int index = binding ? binding->PropertyIndex() : -1;
            const bool number = index >= 0 && index < element.PropertyCount() &&
                                (element.Props().At(index).Type == calv::TValueType::Real ||
                                 element.Props().At(index).Type == calv::TValueType::Int);
            const std::string where = form.objectName().toStdString() + "/" +
                                      field->objectName().toStdString() + " of " + element.Name();
            for (const char *text : {"2,7", "-1", "1e9", "abc"}) {
                SCOPED_TRACE(where + " typed " + text);
                const long double before = field->Value();
                TypeAndLeave(*field, *elsewhere, QString::fromLatin1(text));
                const long double shown = field->Value();
                ASSERT_TRUE(std::isfinite(static_cast<double>(shown)));
                if (index >= 0 && index < element.PropertyCount() &&
                    element.Props().At(index).Type == calv::TValueType::Int) {
                    // A count or a code is whole: no decimals shown.
                    EXPECT_FALSE(field->text().contains(QLatin1Char('.')) ||
                                 field->text().contains(QLatin1Char(',')))
                        << field->text().toStdString();
                }
                if (number) {
                    // What the field shows is what the element holds, to the field's digits.
                    const long double stored = element.EffectiveNumber(index);
                    const long double digits =
                        std::pow(10.0L, -std::abs(field->Decimal())) / field->ScaleValue();
                    EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(shown),
                                static_cast<double>(digits) + 1e-9)
                        << field->text().toStdString();
                }
                const std::string_view typed(text);
                if (typed == "2,7" && field->ValueType() == TValueType::vtFloat &&
                    field->ValueRange() != TValueRange::vrNegative &&
                    field->ValueRange() != TValueRange::vrNegativeOrNull) {
                    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(Expected27(*field)),
                                1e-9)
                        << field->text().toStdString();
                }
                if (typed == "2,7" && field->ValueType() == TValueType::vtInteger) {
                    // A count or a code refuses a decimal entry whole and keeps its value.
                    EXPECT_EQ(shown, before) << field->text().toStdString();
                    EXPECT_TRUE(ui::RefusalShown(*field));
                }
                if (typed == "abc") {
                    EXPECT_EQ(shown, before) << field->text().toStdString();
                }
                if (typed == "1e9" && field->HasPlausibleRange()) {
                    // Refused at the digit that makes it no building's: "1" stays.
                    EXPECT_EQ(shown, 1 / field->ScaleValue()) << field->text().toStdString();
                }
            }
        }
    }

    // Every element of the example and its models, each editor in turn.
    void EveryEditorOf(const std::string &file, std::set<std::string> &classesSeen) {
        SCOPED_TRACE(file);
        // The project before was typed into: closed unsaved.
        dm->CloseProject(false);
        dm->LoadReferenceData();
        ASSERT_TRUE(dm->OpenProject(file, 0));
        const std::vector<TElement *> all = EveryElement();
        for (TElement *e : all) {
            e->OpenEditor();
            ui::TfmElement *form = Form(*e);
            ASSERT_NE(form, nullptr);
            form->show();
            QApplication::processEvents();
            classesSeen.insert(form->objectName().toStdString());
            auto *tabs = form->findChild<QTabWidget *>();
            if (tabs) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i))
                        continue;
                    tabs->setCurrentIndex(i);
                    QApplication::processEvents();
                    TypeIntoEveryInput(*form, *e);
                }
            } else {
                TypeIntoEveryInput(*form, *e);
            }
            form->close();
            ui.ProcessMessages();
        }
    }
};

TEST_F(NumericInputs, EveryInputOfEveryExampleShowsWhatItStores) {
    std::set<std::string> classes;
    for (const char *name :
         {"house.bld", "solar_house.bld", "two_zones.bld", "sample.bld", "uk_office.bld"})
        EveryEditorOf(ExamplesFolder() + "/" + name, classes);
    // The forms of every kind the examples have were typed into.
    for (const char *form : {"fmBuilding", "fmZoneHeated", "fmEnveloppe", "fmItemWindow",
                             "fmItemSolarCaptor", "fmItemSolarStock"})
        EXPECT_TRUE(classes.count(form)) << form;
}

// The storey grid: a cell is typed as a field is, "2,7" standing for 2.7, and a storey no
// building has refused with the cell keeping its value; the zone holds what the grid shows.
TEST_F(NumericInputs, TheStoreyGridTakesADecimalCommaAndRefusesWhatNoBuildingHas) {
    Open(ExamplesFolder() + "/house.bld");
    TElement *zone = nullptr;
    for (const auto &c : Building().Children())
        if (c->IsA(eltElemZoneHeated))
            zone = c.get();
    ASSERT_NE(zone, nullptr);
    zone->OpenEditor();
    auto *form = dynamic_cast<ui::TfmZoneHeated *>(Form(*zone));
    ASSERT_NE(form, nullptr);
    form->show();
    auto *grid = form->findChild<QTableView *>(QStringLiteral("gr__Levels"));
    ASSERT_NE(grid, nullptr);
    form->findChild<QTabWidget *>()->setCurrentWidget(grid->parentWidget());
    QApplication::processEvents();
    using H = TElemZoneHeated;
    const struct {
        int column;
        const char *keys;
        double stored;      // the storey's height or area afterwards
        const char *reason; // in the status bar
    } cases[] = {
        // The decimal comma.
        {0, "2,7", 2.7, ""},
        {1, "80,5", 80.5, ""},
        // No building's: the key that would make it so is refused, with the bounds said
        // (10 000 m, 1 000 000 m² at most).
        {0, "100000", 10000, "10000"},
        {1, "2000000", 200000, "1000000"},
        // No number: nothing typed.
        {0, "abc", 10000, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        const QModelIndex cell = grid->model()->index(0, c.column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QApplication::processEvents();
        auto *editor = grid->findChild<TNumericField *>(QStringLiteral("edCell"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.keys));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        const std::vector<long double> values =
            zone->Get(c.column == 0 ? H::AlevelsHeight : H::ALevelsArea_B);
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(static_cast<double>(values[0]), c.stored, 1e-9);
        long double cellValue = 0;
        ASSERT_TRUE(ui::CellNumber(cell.data().toString(), cellValue));
        EXPECT_NEAR(static_cast<double>(cellValue), c.stored, 1e-9);
        // The refusal is said where the user looks.
        if (*c.reason) {
            EXPECT_TRUE(form->findChild<QStatusBar *>()->currentMessage().contains(
                QString::fromLatin1(c.reason)))
                << form->findChild<QStatusBar *>()->currentMessage().toStdString();
        }
    }
    form->close();
    ui.ProcessMessages();
}

} // namespace
} // namespace calv::test
