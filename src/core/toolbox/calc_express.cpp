/*
 * Turns a formula text into a tree of nodes and works out its value for given variable values.
 * SetExpression lower-cases the text and lets Parser build the tree: Expression handles sums, Term
 * products, Factor functions, parentheses and powers, Leaf numbers and names. Variables are
 * numbered in the order they first appear, and Calculate expects their values in that order.
 * Syntax errors travel as TParseError up to SetExpression, while evaluation returns false, for
 * instance on a division by zero or a result that is not finite.
 */
#include "core/toolbox/calc_express.h"

#include "core/toolbox/numeric_text.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace calv::numeric {

namespace {

// The same values serve as token kinds in the scanner and as node kinds in the tree. The functions
// must stay one run from tkCos to tkHeaviside, since IsFunction tests only the two ends.
enum TToken {
    tkEnd = 0,
    tkOpen = 1,
    tkClose = 2,
    tkPlus = 3,
    tkMinus = 4,
    tkTimes = 5,
    tkDivide = 6,
    tkNumber = 7,
    tkVariable = 8,
    tkCos = 10,
    tkSin = 11,
    tkTg = 12,
    tkCtg = 13,
    tkAbs = 14,
    tkSgn = 15,
    tkSqrt = 16,
    tkLn = 17,
    tkExp = 18,
    tkArcSin = 19,
    tkArcCos = 20,
    tkArcTg = 21,
    tkArcCtg = 22,
    tkSh = 23,
    tkCh = 24,
    tkTh = 25,
    tkCth = 26,
    tkHeaviside = 27,
    tkPower = 31,
    tkNegate = 40, // tree only: a term under a leading "-"
};

constexpr std::array<std::pair<std::string_view, TToken>, 24> Functions{{
    {"cos", tkCos},     {"sin", tkSin},      {"tg", tkTg},         {"ctg", tkCtg},
    {"abs", tkAbs},     {"sgn", tkSgn},      {"sign", tkSgn},      {"sqrt", tkSqrt},
    {"ln", tkLn},       {"exp", tkExp},      {"arcsin", tkArcSin}, {"arccos", tkArcCos},
    {"arctg", tkArcTg}, {"arctan", tkArcTg}, {"arcctg", tkArcCtg}, {"sh", tkSh},
    {"sinh", tkSh},     {"ch", tkCh},        {"cosh", tkCh},       {"th", tkTh},
    {"tanh", tkTh},     {"cth", tkCth},      {"coth", tkCth},      {"heaviside", tkHeaviside},
}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
    // Upper case needs no test here, because the text is lower-cased before parsing.
    return (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

// An unknown name counts as a variable, so a misspelt function such as "sinus(x)" fails only
// later, when "(" follows a variable. "h" stands for heaviside and cannot name a variable.
TToken FunctionToken(std::string_view name) {
    if (name == "h")
        return tkHeaviside;
    for (const auto &[fname, token] : Functions)
        if (fname == name)
            return token;
    return tkVariable;
}

bool IsFunction(TToken token) {
    return token >= tkCos && token <= tkHeaviside;
}

struct TParseError {};

// Levels of parentheses and function calls that may be open at once; at 100, Factor accepts only a
// number or a variable.
constexpr int MaxDepth = 100;

} // namespace

struct TCalcExpress::Node {
    int Kind = tkEnd;
    long double Number = 0;     // tkNumber
    std::size_t Variable = 0;   // tkVariable: index in the variable list
    std::unique_ptr<Node> Left; // left or only operand
    std::unique_ptr<Node> Right;
};

namespace {

using TNode = TCalcExpress::Node;

std::unique_ptr<TNode> MakeNode(int kind, std::unique_ptr<TNode> left = nullptr,
                                std::unique_ptr<TNode> right = nullptr) {
    auto node = std::make_unique<TNode>();
    node->Kind = kind;
    node->Left = std::move(left);
    node->Right = std::move(right);
    return node;
}

// Turns overflow and NaN into a plain failure; out is written only on success and otherwise keeps
// its value.
bool Finite(long double x, long double &out) {
    if (!std::isfinite(x))
        return false;
    out = x;
    return true;
}

// Angles are in radians. Where no domain is tested, as for arcsin(2), the NaN from the library is
// refused by Finite.
bool ApplyFunction(int kind, long double x, long double &out) {
    switch (kind) {
    case tkCos:
        return Finite(std::cos(x), out);
    case tkSin:
        return Finite(std::sin(x), out);
    case tkTg:
        return Finite(std::tan(x), out);
    case tkCtg: {
        const long double t = std::tan(x);
        return t != 0 && Finite(1 / t, out);
    }
    case tkAbs:
        return Finite(std::fabs(x), out);
    case tkSgn:
        return Finite(x > 0 ? 1 : (x < 0 ? -1 : 0), out);
    case tkSqrt:
        return x >= 0 && Finite(std::sqrt(x), out);
    case tkLn:
        return x > 0 && Finite(std::log(x), out);
    case tkExp:
        return Finite(std::exp(x), out);
    case tkArcSin:
        return Finite(std::asin(x), out);
    case tkArcCos:
        return Finite(std::acos(x), out);
    case tkArcTg:
        return Finite(std::atan(x), out);
    case tkArcCtg:
        // Keeps the result between 0 and pi without a jump at 0: arcctg(-1) is pi/2 + pi/4 =
        // 3pi/4.
        return Finite(std::numbers::pi_v<long double> / 2 - std::atan(x), out);
    case tkSh:
        return Finite(std::sinh(x), out);
    case tkCh:
        return Finite(std::cosh(x), out);
    case tkTh:
        return Finite(std::tanh(x), out);
    case tkCth: {
        const long double t = std::tanh(x);
        return t != 0 && Finite(1 / t, out);
    }
    case tkHeaviside:
        // The step is already 1 at 0, whereas sgn gives 0 there.
        return Finite(x >= 0 ? 1 : 0, out);
    default:
        return false;
    }
}

// Works out the operands first and stops at the first failure. Intermediate results go to a and b,
// so the caller's out changes only when the whole node succeeds.
bool Evaluate(const TNode &node, std::span<const long double> vars, long double &out) {
    long double a = 0;
    long double b = 0;
    switch (node.Kind) {
    case tkNumber:
        out = node.Number;
        return true;
    case tkVariable:
        return node.Variable < vars.size() && Finite(vars[node.Variable], out);
    case tkNegate:
        return Evaluate(*node.Left, vars, a) && Finite(-a, out);
    case tkPlus:
    case tkMinus:
    case tkTimes:
    case tkDivide:
    case tkPower:
        if (!Evaluate(*node.Left, vars, a) || !Evaluate(*node.Right, vars, b))
            return false;
        switch (node.Kind) {
        case tkPlus:
            return Finite(a + b, out);
        case tkMinus:
            return Finite(a - b, out);
        case tkTimes:
            return Finite(a * b, out);
        case tkDivide:
            return b != 0 && Finite(a / b, out);
        default:
            // Finite refuses what pow cannot give as a real number: "(-8)^0.5" is NaN and "0^(-1)"
            // is infinite.
            return Finite(std::pow(a, b), out);
        }
    default:
        return Evaluate(*node.Left, vars, a) && ApplyFunction(node.Kind, a, out);
    }
}

} // namespace

// Recursive descent over the lower-cased text with one token of look-ahead.
struct TCalcExpress::Parser {
    std::string Text;
    std::size_t Pos = 0;
    int Depth = 0;
    int Last = tkEnd; // the last token taken; tkEnd at the start
    int Ahead = tkEnd;
    std::string AheadText;
    std::vector<std::string> &Variables;

    // Reads the first token at once, since the grammar methods decide by Ahead; a bad first
    // character therefore throws from here.
    Parser(std::string text, std::vector<std::string> &variables)
        : Text(std::move(text)), Variables(variables) {
        Scan();
    }

    [[noreturn]] static void Fail() { throw TParseError{}; }

    // Reads the next token into Ahead / AheadText.
    void Scan() {
        while (Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
        AheadText.clear();
        if (Pos >= Text.size()) {
            Ahead = tkEnd;
            return;
        }
        const char c = Text[Pos];
        // A "-" glued to a digit at the start or after "(" is the sign of the literal.
        const bool signedLiteral = c == '-' && Pos + 1 < Text.size() && IsDigit(Text[Pos + 1]) &&
                                   (Last == tkEnd || Last == tkOpen);
        // The sign belongs to the literal before any power is applied, so "-2^2" is (-2)^2 = 4,
        // while "-x^2" is -(x^2).
        if (IsDigit(c) || signedLiteral) {
            ScanNumber();
            return;
        }
        if (IsNameStart(c)) {
            const std::size_t start = Pos;
            while (Pos < Text.size() && IsNameChar(Text[Pos]))
                ++Pos;
            AheadText = Text.substr(start, Pos - start);
            Ahead = FunctionToken(AheadText);
            return;
        }
        ++Pos;
        switch (c) {
        case '(':
            Ahead = tkOpen;
            return;
        case ')':
            Ahead = tkClose;
            return;
        case '+':
            Ahead = tkPlus;
            return;
        case '-':
            Ahead = tkMinus;
            return;
        case '*':
            Ahead = tkTimes;
            return;
        case '/':
            Ahead = tkDivide;
            return;
        case '^':
            Ahead = tkPower;
            return;
        // A tab ends here too, as only blanks are skipped, and so does ".5", because a literal
        // must begin with a digit.
        default:
            Fail();
        }
    }

    // Only finds where the literal ends; Leaf has its text converted. In "2.5e-3*x" it stops
    // before the "*".
    void ScanNumber() {
        const std::size_t start = Pos;
        if (Text[Pos] == '-')
            ++Pos;
        auto digits = [this] {
            const std::size_t from = Pos;
            while (Pos < Text.size() && IsDigit(Text[Pos]))
                ++Pos;
            return Pos > from;
        };
        digits();
        if (Pos < Text.size() && Text[Pos] == '.') {
            ++Pos;
            digits();
        }
        // An "e" right after a number is taken as the exponent mark, so "2exp(1)" is an error and
        // not a product.
        if (Pos < Text.size() && Text[Pos] == 'e') {
            ++Pos;
            if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-'))
                ++Pos;
            if (!digits())
                Fail(); // nothing after the exponent mark
        }
        AheadText = Text.substr(start, Pos - start);
        Ahead = tkNumber;
    }

    int Take() {
        const int token = Ahead;
        // Must be set before Scan, which uses it to tell a sign from an operator: in "3-2" it is
        // tkNumber when the "-" is read, so the "-" is a subtraction.
        Last = token;
        Scan();
        return token;
    }

    void Expect(int token) {
        if (Ahead != token)
            Fail();
        Take();
    }

    std::unique_ptr<TNode> Leaf() {
        auto node = std::make_unique<TNode>();
        node->Kind = Ahead;
        if (Ahead == tkNumber) {
            if (!ParseFloatText(AheadText, node->Number))
                Fail();
        } else if (Ahead == tkVariable) {
            std::size_t index = 0;
            // A name met again shares its first index: in "a*b+a", a is 0 and b is 1, and two
            // values are needed.
            while (index < Variables.size() && Variables[index] != AheadText)
                ++index;
            if (index == Variables.size())
                Variables.push_back(AheadText);
            node->Variable = index;
        } else {
            Fail();
        }
        // Comes last because scanning the next token overwrites AheadText.
        Take();
        return node;
    }

    // Ended by the end of the text or by ")", which closes one level.
    std::unique_ptr<TNode> Expression() {
        auto node = Term();
        while (true) {
            if (Ahead == tkPlus || Ahead == tkMinus) {
                const int op = Take();
                // The tree so far becomes the left operand, so operators group from the left:
                // "1-2-3" is (1-2)-3 = -4.
                node = MakeNode(op, std::move(node), Term());
            } else if (Ahead == tkClose) {
                Take();
                // Factor adds a level for each "(" before it calls Expression. A stray ")" thus
                // ends at -1 and an unclosed "(" above 0, and SetExpression refuses both.
                --Depth;
                return node;
            } else if (Ahead == tkEnd) {
                return node;
            } else {
                Fail();
            }
        }
    }

    std::unique_ptr<TNode> Term() {
        bool negate = false;
        // A sign is accepted only at the start or right after "(", so "2*-3" and "2+-x" are
        // errors. A minus applies to the whole term: "-x*y" is -(x*y).
        if ((Ahead == tkPlus || Ahead == tkMinus) && (Last == tkEnd || Last == tkOpen))
            negate = Take() == tkMinus;
        auto node = Factor();
        while (Ahead == tkTimes || Ahead == tkDivide) {
            const int op = Take();
            node = MakeNode(op, std::move(node), Factor());
        }
        return negate ? MakeNode(tkNegate, std::move(node)) : std::move(node);
    }

    std::unique_ptr<TNode> Factor() {
        std::unique_ptr<TNode> node;
        if (Depth >= MaxDepth && Ahead != tkNumber && Ahead != tkVariable)
            Fail(); // a pasted text must not exhaust the stack
        if (Ahead == tkOpen) {
            Take();
            ++Depth;
            node = Expression();
        } else if (IsFunction(static_cast<TToken>(Ahead))) {
            const int function = Take();
            Expect(tkOpen);
            ++Depth;
            node = MakeNode(function, Expression());
        } else {
            node = Leaf();
        }
        // Powers group from the left as well: "2^3^2" is (2^3)^2 = 64.
        while (Ahead == tkPower) {
            Take();
            node = MakeNode(tkPower, std::move(node), Exponent());
        }
        return node;
    }

    // A number or a variable, optionally in parentheses.
    std::unique_ptr<TNode> Exponent() {
        // These parentheses stay out of Depth, since Expect takes the closing one below. "2^(-3)"
        // works because the sign is part of the literal; "2^-3" and "x^(a+1)" are errors.
        if (Ahead != tkOpen)
            return Leaf();
        Take();
        auto node = Leaf();
        Expect(tkClose);
        return node;
    }
};

// Defined here, after Node is complete, because the tree's owning pointer needs the full type to
// delete it.
TCalcExpress::TCalcExpress() = default;
TCalcExpress::~TCalcExpress() = default;

void TCalcExpress::SetExpression(std::string_view text) {
    // The previous formula goes first, so after an error Calculate returns false instead of using
    // the old tree.
    m_root.reset();
    m_variables.clear();
    m_error = false;
    m_message.clear();
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    try {
        // Built inside the try because its constructor already scans. It fills m_variables while
        // parsing, which is why the handler clears the list again.
        Parser parser(std::move(lower), m_variables);
        auto root = parser.Expression();
        if (parser.Depth != 0)
            throw TParseError{};
        m_root = std::move(root);
    } catch (const TParseError &) {
        m_error = true;
        m_message = "Error in formula.";
        m_variables.clear();
    }
}

bool TCalcExpress::Calculate(std::span<const long double> variableValues,
                             long double &value) const {
    // Surplus values are ignored, but too few are refused before any evaluation.
    if (!m_root || variableValues.size() < m_variables.size())
        return false;
    return Evaluate(*m_root, variableValues, value);
}

// For constant formulas: "2*(3+4)" gives 14, while a text with a variable is refused even if its
// syntax is right. On failure value is left as it was.
bool EvaluateExpression(std::string_view text, long double &value) {
    TCalcExpress express;
    express.SetExpression(text);
    if (express.HasError() || !express.Variables().empty())
        return false;
    return express.Calculate({}, value);
}

} // namespace calv::numeric
