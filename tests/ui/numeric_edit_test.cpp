#include "core/gui/numeric_edit.h"

#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using calv::gui::TFloatFormat;
using calv::gui::TNumericEdit;
using calv::gui::TValueRange;
using calv::gui::TValueType;

// A dialog with the field and a second widget to move the focus to.
struct NumericForm {
    QDialog dialog;
    TNumericEdit *edit = new TNumericEdit(&dialog);
    QPushButton *other = new QPushButton(QStringLiteral("other"), &dialog);

    NumericForm() {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(other);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
    }
    void Type(const char *keys) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(keys));
    }
    void Leave() { other->setFocus(); }
    void Defer(int ms) {
        edit->SetDeferredChange(true);
        edit->SetDeferredChangeTimeMs(ms);
    }
};

TEST(NumericEdit, StartsAsIntegerShowingZero) {
    TNumericEdit edit;
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    EXPECT_EQ(edit.ValueType(), TValueType::vtInteger);
    EXPECT_EQ(edit.Value(), 0);
}

TEST(NumericEdit, PerCentFieldShowsAndReadsScaledValues) {
    TNumericEdit edit;
    edit.SetValueType(TValueType::vtFloat);
    edit.SetScaleValue(100);
    edit.SetValue(0.4567L);
    EXPECT_EQ(edit.text(), QStringLiteral("45.67"));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit.asFloat()), 0.4567);
    edit.setText(QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit.Value()), 0.45);
    edit.setText(QStringLiteral("45.5"));
    EXPECT_DOUBLE_EQ(static_cast<double>(edit.asFloat()), 0.455);
}

struct TypingCase {
    const char *keys;
    const char *shown; // what stands in the field after typing them one by one
};
void PrintTo(const TypingCase &c, std::ostream *os) {
    *os << c.keys;
}

class NumericEditTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(NumericEditTyping, RefusesKeysThatBreakTheNumber) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.Type(GetParam().keys);
    EXPECT_EQ(form.edit->text(), QString::fromUtf8(GetParam().shown)) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Keys, NumericEditTyping,
                         testing::Values(TypingCase{".5", ".5"}, TypingCase{"1e", "1e"},
                                         TypingCase{"1e+", "1e+"}, TypingCase{"1..2", "1.2"},
                                         TypingCase{"12a", "12"}, TypingCase{"1e+5x", "1e+5"},
                                         TypingCase{"-3.25", "-3.25"}, TypingCase{"=2", "2"}));

TEST(NumericEdit, ACommaTypedIsTheDecimalPoint) {
    struct Case {
        TValueType type;
        const char *keys, *shown;
        double value;
    } cases[] = {
        {TValueType::vtFloat, "1,5", "1.5", 1.5},
        {TValueType::vtFloat, ",25", ".25", 0.25},
        {TValueType::vtFloat, "1,2,3", "1.2.3", 0}, // a second point: the minimum, as typed
    };
    for (const Case &c : cases) {
        NumericForm form;
        form.edit->SetValueType(c.type);
        form.Type(c.keys);
        EXPECT_EQ(form.edit->text(), QString::fromUtf8(c.shown)) << c.keys;
        EXPECT_DOUBLE_EQ(static_cast<double>(form.edit->Value()), c.value) << c.keys;
        EXPECT_FALSE(calv::gui::RefusalShown(*form.edit)) << c.keys;
    }
}

TEST(NumericEdit, ARefusedKeyIsSeenNotOnlyHeard) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.edit->SetValueRange(TValueRange::vrPositiveOrNull);
    const QColor base = form.edit->palette().color(QPalette::Base);
    form.Type("12");
    EXPECT_FALSE(calv::gui::RefusalShown(*form.edit));
    for (const char *refused : {"a", "-"}) {
        form.edit->setCursorPosition(0);
        QTest::keyClicks(form.edit, QString::fromUtf8(refused));
        EXPECT_EQ(form.edit->text(), QStringLiteral("12")) << refused;
        EXPECT_TRUE(calv::gui::RefusalShown(*form.edit)) << refused;
        EXPECT_NE(form.edit->palette().color(QPalette::Base), base) << refused;
        calv::gui::EndRefusal(*form.edit);
        EXPECT_EQ(form.edit->palette().color(QPalette::Base), base);
    }
    // The sign goes by itself a moment later.
    QTest::keyClicks(form.edit, QStringLiteral("x"));
    EXPECT_TRUE(calv::gui::RefusalShown(*form.edit));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calv::gui::RefusalShown(*form.edit); }, 5000));
    EXPECT_EQ(form.edit->palette().color(QPalette::Base), base);
}

TEST(NumericEdit, DeletingIsRefusedWhenItBreaksTheNumber) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.Type("1.2.3");
    form.edit->setCursorPosition(3); // after "2": removing it would leave "1..3"
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QStringLiteral("1.2.3"));
    form.edit->setCursorPosition(2);
    QTest::keyClick(form.edit, Qt::Key_Delete);
    EXPECT_EQ(form.edit->text(), QStringLiteral("1.2.3"));
    form.edit->setCursorPosition(5);
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QStringLiteral("1.2."));
}

// An input shows the decimals its value has beyond the field's, up to the fifteen significant
// digits a project file keeps, so that what it stores is what it shows; a computed figure shows
// the field's decimals alone.
TEST(NumericEdit, AnInputShowsItsValuesOwnDecimalsAComputedFigureItsFieldsOnes) {
    const struct {
        bool computed;
        int decimals;
        double scale;
        long double value;
        const char *shown;
        double asFloat;
        long long rounded;
    } cases[] = {
        {false, 1, 1, 2.46L, "2.46", 2.46, 2},
        {true, 1, 1, 2.46L, "2.5", 2.5, 3}, // 2.5 rounds half away from zero to 3
        {false, 2, 1, 0.035L, "0.035", 0.035, 0},
        {true, 2, 1, 0.035L, "0.04", 0.04, 0},
        {false, 2, 1, 1.5L, "1.50", 1.5, 2},
        {false, 0, 1, 2.7L, "2.7", 2.7, 3},
        // Per cent: 0.12345 is 12.345 %; a product's noise beyond 15 digits is not shown.
        {false, 2, 100, 0.12345L, "12.345", 0.12345, 0},
        {false, 2, 100, 0.1L + 0.2L, "30.00", 0.3, 0},
        {false, 2, 1, 1.0L / 3, "0.333333333333333", 0.333333333333333, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        TNumericEdit edit;
        edit.SetValueType(TValueType::vtFloat);
        edit.SetDecimal(c.decimals);
        edit.SetScaleValue(c.scale);
        edit.setReadOnly(c.computed);
        edit.SetValue(c.value);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        EXPECT_NEAR(static_cast<double>(edit.asFloat()), c.asFloat, 1e-15);
        EXPECT_EQ(edit.RoundedValue(), c.rounded);
    }
}

// A typed value keeps its decimals when the field is left; beyond what a file keeps, the field
// shows the fifteen significant digits it stores.
TEST(NumericEdit, LeavingKeepsTheDecimalsTyped) {
    const struct {
        int decimals;
        double scale;
        const char *keys, *shown;
        double value;
    } cases[] = {
        {2, 1, "0,035", "0.035", 0.035},
        {2, 1, "0,036", "0.036", 0.036},
        {2, 1, "0,5", "0.50", 0.5},
        {0, 1, "2,7", "2.7", 2.7},
        {2, 100, "3,25", "3.25", 0.0325},
        {2, 1, "0,12345678901234567", "0.123456789012346", 0.123456789012346},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        NumericForm form;
        form.edit->SetValueType(TValueType::vtFloat);
        form.edit->SetDecimal(c.decimals);
        form.edit->SetScaleValue(c.scale);
        form.Type(c.keys);
        form.Leave();
        EXPECT_EQ(form.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_NEAR(static_cast<double>(form.edit->asFloat()), c.value, 1e-15);
        EXPECT_FALSE(calv::gui::RefusalShown(*form.edit));
    }
}

TEST(NumericEdit, LeavingClampsToTheBounds) {
    NumericForm form;
    form.edit->SetMinValue(1);
    form.edit->SetMaxValue(100);
    form.Type("250");
    EXPECT_EQ(form.edit->text(), QStringLiteral("250"));
    form.Leave();
    EXPECT_EQ(form.edit->text(), QStringLiteral("100"));
    EXPECT_EQ(form.edit->Value(), 100);
}

TEST(NumericEdit, LeavingHoldsThePositiveRange) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.edit->SetScaleValue(100);
    form.edit->SetValueRange(TValueRange::vrPositive);
    form.Type("0");
    form.Leave();
    EXPECT_EQ(form.edit->text(), QStringLiteral("1.00"));
    EXPECT_DOUBLE_EQ(static_cast<double>(form.edit->Value()), 0.01); // 1 ÷ factor
}

TEST(NumericEdit, EmptyTextBecomesTheMinimumWhenLeft) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.edit->SetMinValue(5);
    form.edit->SetMaxValue(10);
    form.edit->setFocus();
    form.edit->selectAll();
    QTest::keyClick(form.edit, Qt::Key_Backspace);
    EXPECT_EQ(form.edit->text(), QString());
    form.Leave();
    EXPECT_EQ(form.edit->text(), QStringLiteral("5.00"));
}

struct FormulaCase {
    const char *keys;
    double value;
    bool failed;
};
void PrintTo(const FormulaCase &c, std::ostream *os) {
    *os << c.keys;
}

class NumericEditFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(NumericEditFormula, TypedFormulaGivesItsValue) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.edit->SetAcceptFormula(true);
    form.Type(GetParam().keys);
    form.Leave();
    EXPECT_DOUBLE_EQ(static_cast<double>(form.edit->Value()), GetParam().value);
    EXPECT_EQ(form.edit->Formula(), QString::fromUtf8(GetParam().keys + 1));
    // Without a dictionary the French default is shown.
    EXPECT_EQ(form.edit->FormulaError(),
              GetParam().failed ? QStringLiteral("Erreur dans la formule.") : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, NumericEditFormula,
    testing::Values(FormulaCase{"=2*(3+4)^2", 98, false}, FormulaCase{"=-2^2", 4, false},
                    FormulaCase{"=-(2)^2", -4, false}, FormulaCase{"=sin(0)+sgn(-3)", -1, false},
                    FormulaCase{"=1/0", 0, true}, FormulaCase{"=ln(0)", 0, true},
                    FormulaCase{"=2*(3", 0, true}));

TEST(NumericEdit, FormulaComesBackWhenTheFieldIsEntered) {
    NumericForm form;
    form.edit->SetValueType(TValueType::vtFloat);
    form.edit->SetAcceptFormula(true);
    form.Type("=2*3");
    form.Leave();
    EXPECT_EQ(form.edit->text(), QStringLiteral("6.00"));
    form.edit->setFocus();
    EXPECT_EQ(form.edit->text(), QStringLiteral("=2*3"));
    // Typing a plain number over it drops the formula.
    form.edit->selectAll();
    QTest::keyClicks(form.edit, QStringLiteral("7"));
    form.Leave();
    EXPECT_EQ(form.edit->Formula(), QString());
    EXPECT_EQ(form.edit->text(), QStringLiteral("7.00"));
    // A value set by the form drops it too, so that entering does not bring an old one back.
    form.Type("=5");
    form.Leave();
    form.edit->SetValue(3);
    form.edit->setFocus();
    EXPECT_EQ(form.edit->text(), QStringLiteral("3.00"));
}

TEST(NumericEdit, ChangeFiresOncePerNewValue) {
    NumericForm form;
    QSignalSpy changes(form.edit, &TNumericEdit::OnChange);
    form.Type("12");
    EXPECT_EQ(changes.count(), 2); // "1", then "12"
    form.Leave();                  // same value: nothing new
    EXPECT_EQ(changes.count(), 2);
    form.edit->SetValue(12);
    EXPECT_EQ(changes.count(), 2);
    form.edit->SetValue(13);
    EXPECT_EQ(changes.count(), 3);
}

TEST(NumericEdit, DeferredChangeWaitsForAPauseInTyping) {
    NumericForm form;
    form.Defer(100);
    QSignalSpy changes(form.edit, &TNumericEdit::OnChange);
    form.Type("123");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(changes.wait(1000));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form.edit->Value(), 123);
}

TEST(NumericEdit, EnterFiresThePendingChangeAndReachesTheDefaultButton) {
    NumericForm form;
    form.other->setDefault(true);
    QSignalSpy clicked(form.other, &QPushButton::clicked);
    form.Defer(10000);
    QSignalSpy changes(form.edit, &TNumericEdit::OnChange);
    form.Type("45");
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(NumericEdit, EscapeReachesTheDialog) {
    NumericForm form;
    QSignalSpy rejected(&form.dialog, &QDialog::rejected);
    form.Type("4");
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST(NumericEdit, FlushWithoutFiringDropsThePendingChange) {
    NumericForm form;
    form.Defer(50);
    QSignalSpy changes(form.edit, &TNumericEdit::OnChange);
    form.Type("9");
    form.edit->FlushChange(false);
    EXPECT_FALSE(changes.wait(200));
}

TEST(NumericEdit, WarningsWhenTheValueLeavesTheInterval) {
    NumericForm form;
    form.edit->SetMinWarningValue(10);
    form.edit->SetMaxWarningValue(20);
    QSignalSpy warnings(form.edit, &TNumericEdit::onValueWarning);
    for (const char *keys : {"25", "15", "5"}) {
        form.Type(keys);
        form.Leave();
    }
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.at(0).at(0).toDouble(), 25);
    EXPECT_TRUE(warnings.at(0).at(1).toBool());
    EXPECT_EQ(warnings.at(1).at(0).toDouble(), 5);
    EXPECT_FALSE(warnings.at(1).at(1).toBool());
}

TEST(NumericEdit, FormatSettersRewriteTheText) {
    TNumericEdit edit;
    edit.SetValueType(TValueType::vtFloat);
    edit.SetValue(1.5L);
    EXPECT_EQ(edit.text(), QStringLiteral("1.50"));
    edit.SetDecimal(3);
    EXPECT_EQ(edit.text(), QStringLiteral("1.500"));
    edit.SetFloatFormat(TFloatFormat::ffGeneral);
    EXPECT_EQ(edit.text(), QStringLiteral("1.5"));
    edit.SetScaleValue(0); // ignored
    EXPECT_EQ(edit.ScaleValue(), 1);
}

// A field in a window with a status bar, where a refusal's reason is shown.
struct NumericWindow {
    QMainWindow window;
    TNumericEdit *edit = new TNumericEdit;
    QPushButton *other = new QPushButton(QStringLiteral("other"));

    NumericWindow() {
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.setCentralWidget(central);
        window.setStatusBar(new QStatusBar(&window));
        edit->SetValueType(TValueType::vtFloat);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }
    void Type(const char *keys) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(keys));
    }
    QString Status() const { return window.statusBar()->currentMessage(); }
};

// What a building cannot have is refused as it is typed, the reason in the status bar, and
// never reaches the value: the keys stop at the last plausible number.
TEST(NumericEdit, AValueNoBuildingHasIsRefusedWithItsReason) {
    struct Case {
        double min, max, scale;
        const char *keys, *shown, *reason;
    } cases[] = {
        // 9 999 999 m² is more than 1 000 000: the seventh 9 is refused.
        {-1e6, 1e6, 1, "99999999", "999999", "de -1000000 à 1000000"},
        // A storey of 100 000 m: the last 0 is refused (10 000 at most).
        {0, 1e4, 1, "100000", "10000", "de 0 à 10000"},
        // A fraction shown in per cent: 150 % is refused at the 5, the bounds shown in %.
        {0, 1, 100, "150", "15", "de 0 à 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        NumericWindow w;
        w.edit->SetScaleValue(c.scale);
        w.edit->SetPlausibleRange(c.min, c.max);
        QSignalSpy changes(w.edit, &TNumericEdit::OnChange);
        w.Type(c.keys);
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(calv::gui::RefusalShown(*w.edit));
        EXPECT_TRUE(w.Status().contains(QString::fromUtf8(c.reason))) << w.Status().toStdString();
        EXPECT_DOUBLE_EQ(static_cast<double>(w.edit->Value()),
                         QString::fromUtf8(c.shown).toDouble() / c.scale);
        // No implausible value was ever told: the last one told is the one shown.
        ASSERT_GT(changes.count(), 0);
        EXPECT_EQ(changes.count(), static_cast<int>(std::strlen(c.shown)));
    }
}

// A text that is no whole number when the field is left ("1e" after a refused digit, "1.2.3"
// or "-" typed) gives back the last value it stood for, visibly, with the reason: it never
// becomes the minimum.
TEST(NumericEdit, LeavingAnUnfinishedNumberGivesTheLastValueBack) {
    struct Case {
        const char *keys;  // typed over "12.50"
        const char *shown; // the last whole number typed, else 12.50
        const char *reason;
    } cases[] = {{"1e", "1.00", "« 1e »"}, {"1,2,3", "1.20", "« 1.2.3 »"}, {"-", "12.50", "« - »"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        NumericWindow w;
        w.edit->SetDecimal(2);
        w.Type("12,5");
        w.other->setFocus();
        ASSERT_EQ(w.edit->text(), QStringLiteral("12.50"));
        QSignalSpy changes(w.edit, &TNumericEdit::OnChange);
        w.Type(c.keys);
        const int told = static_cast<int>(changes.count());
        w.other->setFocus();
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(static_cast<double>(w.edit->Value()),
                         QString::fromUtf8(c.shown).toDouble());
        // Leaving tells nothing new: the value shown is the last one told.
        EXPECT_EQ(changes.count(), told);
        EXPECT_TRUE(calv::gui::RefusalShown(*w.edit));
        EXPECT_TRUE(w.Status().contains(QString::fromUtf8(c.reason))) << w.Status().toStdString();
    }
}

// A count takes whole numbers: a decimal entry may stand while it is typed, and leaving the field
// refuses it whole (its digits never run together), with the reason, the count the entry started
// from given back (the digit typed before the mark was told; the count is told again).
TEST(NumericEdit, ACountRefusesADecimalEntryWholeAndKeepsItsCount) {
    const struct {
        const char *keys, *shown;
        bool refused;
    } cases[] = {
        {"2,5", "3", true}, {"2.5", "3", true},  {",5", "3", true},
        {"2,", "3", true},  {"25", "25", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        NumericWindow w;
        w.edit->SetValueType(TValueType::vtInteger);
        w.edit->SetValueRange(TValueRange::vrPositive);
        w.Type("3");
        w.other->setFocus();
        ASSERT_EQ(w.edit->text(), QStringLiteral("3"));
        w.Type(c.keys);
        w.other->setFocus();
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(w.edit->Value(), QString::fromUtf8(c.shown).toDouble());
        if (c.refused) {
            EXPECT_TRUE(calv::gui::RefusalShown(*w.edit));
            EXPECT_TRUE(w.Status().contains(QString::fromUtf8(c.keys))) << w.Status().toStdString();
            EXPECT_TRUE(w.Status().contains(QStringLiteral("entier"))) << w.Status().toStdString();
        }
    }
}

} // namespace
