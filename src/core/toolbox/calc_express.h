#pragma once
// The formula evaluator of the numeric field: +, -, *, /, ^, parentheses, number literals with
// "." as decimal separator, named functions and variables.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv::numeric {

class TCalcExpress {
public:
    TCalcExpress();
    ~TCalcExpress();
    TCalcExpress(const TCalcExpress &) = delete;
    TCalcExpress &operator=(const TCalcExpress &) = delete;

    // Parses the text (letter case ignored); on a syntax error the tree stays empty and
    // ErrorMessage() is "Error in formula.".
    void SetExpression(std::string_view text);
    bool HasError() const { return m_error; }
    const std::string &ErrorMessage() const { return m_message; }
    // Names that are no function, in their first order of appearance.
    const std::vector<std::string> &Variables() const { return m_variables; }
    // The value with the variables' values in the order of Variables(); false for an empty
    // tree, a missing variable value or an arithmetic error (division by zero, logarithm of a
    // non-positive number, any result that is not a finite number).
    bool Calculate(std::span<const long double> variableValues, long double &value) const;

    struct Node;

private:
    struct Parser;

    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_variables;
    bool m_error = false;
    std::string m_message;
};

// The value of a formula without variables; false on any error.
bool EvaluateExpression(std::string_view text, long double &value);

} // namespace calv::numeric
