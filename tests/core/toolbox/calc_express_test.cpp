/*
 * Checks the formula evaluator against results worked out by hand, and checks what it refuses.
 * EvaluateExpression takes a text and gives a value in one call. TCalcExpress splits this in two:
 * SetExpression reads the formula and reports syntax errors, then Calculate works it out with
 * values for its variables.
 */
#include "core/toolbox/calc_express.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using calv::numeric::EvaluateExpression;
using calv::numeric::TCalcExpress;

// PrintTo has to stay in this struct's namespace, since GoogleTest finds it there by
// argument-dependent lookup.
struct FormulaCase {
    const char *text;
    long double expected;
};
// Test names show the formula, not the bytes of the case.
void PrintTo(const FormulaCase &c, std::ostream *os) {
    *os << c.text;
}

class FormulaValue : public testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaValue, IsWorkedByHand) {
    // No case expects 12345, so a result that was never written shows up as a mismatch.
    long double value = 12345;
    ASSERT_TRUE(EvaluateExpression(GetParam().text, value)) << GetParam().text;
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(GetParam().expected), 1e-12)
        << GetParam().text;
}

// Function names are read in either case: SQRT(16)+Abs(-2) is 4 + 2. Angles are in radians, so
// arcsin(1)*2 gives π.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaValue,
    testing::Values(
        FormulaCase{"2*(3+4)^2", 98},      // 2 × 7² = 98
        FormulaCase{"-2^2", 4},            // the literal is -2: (-2)² = 4
        FormulaCase{"-(2)^2", -4},         // the leading sign negates the term: -(2²)
        FormulaCase{"sin(0)+sgn(-3)", -1}, // 0 + (-1)
        FormulaCase{"1+2*3-4/8", 6.5},     // 1 + 6 - 0.5
        FormulaCase{"2^3^2", 64},          // from the left: (2³)² = 64
        FormulaCase{"2^(-1)", 0.5},        // a negative exponent in parentheses
        FormulaCase{"-2*3+1", -5},         // -(2 × 3) + 1
        FormulaCase{"(-3)*2", -6},         // a negative literal after "("
        FormulaCase{"-(1+2)*2", -6},       // -((1 + 2) × 2)
        FormulaCase{" 1.5E2 + 2.5e-1 ", 150.25}, FormulaCase{"SQRT(16)+Abs(-2)", 6},
        FormulaCase{"ln(exp(2))", 2}, FormulaCase{"heaviside(0)+h(-1)", 1}, // 1 for x >= 0, else 0
        FormulaCase{"sign(0)", 0},
        FormulaCase{"tg(0)+arctg(1)*4", 3.14159265358979323846L}, // 0 + 4 × π/4
        FormulaCase{"arcctg(0)", 1.57079632679489661923L},        // π/2 − arctan 0
        FormulaCase{"arcsin(1)*2", 3.14159265358979323846L}, FormulaCase{"cos(0)+arccos(1)", 1},
        FormulaCase{"sh(0)+ch(0)+th(0)", 1},         // 0 + 1 + 0
        FormulaCase{"cth(1)", 1.31303528549933130L}, // cosh 1 / sinh 1 = 1.5430806 / 1.1752012
        FormulaCase{"sinh(1)-cosh(1)", -0.36787944117144233L} // (e - 1/e)/2 - (e + 1/e)/2 = -1/e
        ));

TEST(Formula, ErrorsGiveFalseAndTheMessage) {
    // Some of these fail on their values, such as 1/0 or arcsin(2), others on their form.
    // "(1))+(2" has equal numbers of opening and closing parentheses, so counting them is not
    // enough. "2*-3" is refused although "(-3)*2" is a valid case above. "x+1" needs a value for
    // x, which EvaluateExpression has no argument for.
    for (const char *text : {"1/0", "ln(0)",   "ln(-1)", "sqrt(-4)", "ctg(0)", "cth(0)",   "2*(3",
                             "2)",  "(1))+(2", "",       "2*-3",     "1e",     "1e+",      "2+",
                             "2 3", "2^(1+2)", "x+1",    "sin 0",    "1#2",    "arcsin(2)"}) {
        long double value = 7;
        EXPECT_FALSE(EvaluateExpression(text, value)) << text;
    }
}

// Both texts are balanced and differ only in depth, so the limit must allow 100 levels and stop
// before 30000.
TEST(Formula, DeepNestingIsRefusedInsteadOfExhaustingTheStack) {
    long double value = 0;
    const std::string nested100 = std::string(100, '(') + "1" + std::string(100, ')');
    ASSERT_TRUE(EvaluateExpression(nested100, value));
    EXPECT_EQ(value, 1);
    const std::string deep = std::string(30000, '(') + "1" + std::string(30000, ')');
    EXPECT_FALSE(EvaluateExpression(deep, value));
}

TEST(Formula, SyntaxErrorsCarryTheFixedMessage) {
    TCalcExpress express;
    express.SetExpression("2*(3");
    EXPECT_TRUE(express.HasError());
    EXPECT_EQ(express.ErrorMessage(), "Error in formula.");
    // The same object is used again: a new expression has to clear the error and message left by
    // the last one.
    express.SetExpression("2*3");
    EXPECT_FALSE(express.HasError());
    EXPECT_EQ(express.ErrorMessage(), "");
}

TEST(Formula, VariablesTakeTheirValuesInOrderOfAppearance) {
    TCalcExpress express;
    express.SetExpression("b*2 + a - b");
    ASSERT_FALSE(express.HasError());
    // b occurs twice but takes one slot. The size is asserted first because the next lines index
    // both names.
    ASSERT_EQ(express.Variables().size(), 2u);
    EXPECT_EQ(express.Variables()[0], "b");
    EXPECT_EQ(express.Variables()[1], "a");
    const long double values[] = {3, 10}; // b = 3, a = 10: 6 + 10 - 3 = 13
    long double value = 0;
    ASSERT_TRUE(express.Calculate(values, value));
    EXPECT_EQ(value, 13);
    // One value for two variables is refused.
    EXPECT_FALSE(express.Calculate(std::span<const long double>(values, 1), value));
}

} // namespace
