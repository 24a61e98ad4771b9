#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "support/test_support.h"
#include "support/toolbox_equivalence.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace calv;

TEST(Rounding, HalfAwayFromZero) {
    struct Case {
        long double value;
        int decimals;
        long double expected;
    } cases[] = {{2.5L, 0, 3}, {-2.5L, 0, -3},   {2.25L, 1, 2.3L}, {-2.25L, 1, -2.3L},
                 {0.5L, 0, 1}, {1.44L, 1, 1.4L}, {0, 2, 0}};
    for (const auto &c : cases)
        EXPECT_NEAR(static_cast<double>(RoundTo(c.value, c.decimals)),
                    static_cast<double>(c.expected), 1e-12)
            << static_cast<double>(c.value) << " to " << c.decimals;
}

// Files must not depend on the user's locale: a decimal-comma locale is made global in this
// process (for C++ streams always; for the C library when the machine has such a locale).
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char *old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        const std::string german = test::GermanLocale();
        ASSERT_FALSE(german.empty()) << "no German locale could be made";
        ASSERT_NE(std::setlocale(LC_ALL, german.c_str()), nullptr);
        m_oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    void TearDown() override {
        std::locale::global(m_oldGlobal);
        std::setlocale(LC_ALL, m_old.c_str());
    }
    std::string m_old;
    std::locale m_oldGlobal;
};

TEST_F(CommaLocale, NumberTextIsLocaleFree) {
    EXPECT_EQ(FloatToText(1234.5L), "1234.5");
    EXPECT_EQ(TextToFloat("1234.5"), 1234.5L);
    long double v = 0;
    EXPECT_FALSE(TryTextToFloat("1234,5", v));
    EXPECT_THROW(TextToFloat("1234,5"), Error);
    EXPECT_EQ(TextToFloatDef("1234,5", 7), 7);
}

TEST(NumberText, GeneralFormat) {
    struct Case {
        long double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5L, "-2.5"},
        {0.1L, "0.1"},
        {0.0001234L, "0.0001234"}, // 1.234e-4: still plain digits
        {0.00001234L, "1.234E-5"}, // below 1e-4: exponent form
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},                    // 16 digits before the point: exponent form
        {1.0L / 3.0L, "0.333333333333333"}, // 15 significant digits
        {2.0L / 3.0L, "0.666666666666667"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), c.text);
}

TEST(NumberText, ParsingRejectsWhatIsNotANumber) {
    long double v = 0;
    for (const char *bad : {"", " ", "abc", "1.2.3", "inf", "nan", "1'000", "0x10", "12a"})
        EXPECT_FALSE(TryTextToFloat(bad, v)) << bad;
    for (auto [text, expected] : {std::pair{" 12 ", 12.0L},
                                  {"+3", 3.0L},
                                  {"-1.5e2", -150.0L},
                                  {".5", 0.5L},
                                  {"1E-5", 0.00001L}}) {
        ASSERT_TRUE(TryTextToFloat(text, v)) << text;
        EXPECT_EQ(v, expected) << text;
    }
    std::int32_t i = 0;
    EXPECT_TRUE(TryTextToInt(" 12 ", i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(TryTextToInt("12.5", i));
    EXPECT_FALSE(TryTextToInt("99999999999", i)); // does not fit 32 bits
}

// A text ending at the last byte before an unreadable page: a conversion reading one byte past
// its end crashes here (found by the fuzzer with a lone "-" at the end of its input).
TEST(NumberText, NoConversionReadsPastTheText) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    ASSERT_GT(pageSize, 0);
    const auto page = static_cast<std::size_t>(pageSize);
    void *map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char *guard = static_cast<char *>(map) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    for (const char *text : {"-", "+", ".", "-.", "e", "-e", "1e", "1e-", "\x04-", "+-", "12-"}) {
        const std::size_t n = std::strlen(text);
        char *at = guard - n;
        std::memcpy(at, text, n);
        const std::string_view view(at, n);
        long double v = 0;
        std::int32_t i = 0;
        EXPECT_FALSE(TryTextToFloat(view, v)) << text;
        EXPECT_FALSE(TryFullTextToFloat(view, v)) << text;
        EXPECT_FALSE(TryTextToInt(view, i)) << text;
    }
    munmap(map, 2 * page);
}

TEST(NumberText, FloatArraysAndParseFloats) {
    const long double values[] = {1.5L, 2, 3};
    EXPECT_EQ(FloatArrayToText(values, 2), "1.5,2,3");
    EXPECT_EQ(FloatArrayToText(values, 0), "1.5");
    long double out[4] = {9, 9, 9, 9};
    ParseFloats(out, 3, "1.5\t2, x 4", -1);
    EXPECT_EQ(out[0], 1.5L);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], -1); // "" between "," and " " is not a number
    EXPECT_EQ(out[3], -1); // "x"
    EXPECT_TRUE(SameFloatRange(values, values, 0, 2));
    const long double other[] = {1.5L, 2, 4};
    EXPECT_TRUE(SameFloatRange(values, other, 0, 1));
    EXPECT_FALSE(SameFloatRange(values, other, 1, 2));
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('A'), 10);
    EXPECT_EQ(HexDigitValue('g'), 0);
}

TEST(Texts, TrimPadAndPositions) {
    EXPECT_EQ(TrimBlanks(" \ta b\t "), "a b");
    EXPECT_EQ(TrimLeftBlanks(" \tx "), "x ");
    EXPECT_EQ(TrimRightBlanks(" x\t"), " x");
    EXPECT_EQ(TrimBlanks("\nx\n"), "\nx\n"); // only blanks and tabs
    EXPECT_EQ(PadRight("Name", 6), "Name  ");
    EXPECT_EQ(PadRight("LongerThanWidth", 4), "LongerThanWidth");
    EXPECT_EQ(LastPos('.', "a.b.c"), 4u);
    EXPECT_EQ(LastPos('x', "abc"), 0u);
    EXPECT_TRUE(AllCharsIn("abc", "CBA", false));
    EXPECT_FALSE(AllCharsIn("abc", "CBA", true));
    EXPECT_TRUE(AllCharsIn("", "x", true));
}

TEST(Texts, LessTextOrdersAsTheLowerCaseCopies) {
    const struct {
        const char *a;
        const char *b;
        bool less;
    } cases[] = {
        {"abc", "ABD", true},    {"ABD", "abc", false}, {"Abc", "aBC", false}, // equal once folded
        {"B", "a", false},       // b > a, though 'B' < 'a' unfolded
        {"[", "a", true},        // 0x5B < 0x61: folded to lower case, not upper
        {"_", "B", true},        // 0x5F < 0x62
        {"ab", "abc", true},     // a prefix first
        {"z", "\xC3\xA9", true}, // é: bytes compare as unsigned
        {"", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LessText(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(Texts, SplitNameSuffix) {
    struct Case {
        const char *name;
        const char *base;
        std::uint64_t number;
    } cases[] = {
        {"Mur.12", "Mur", 12},
        {"Mur", "Mur", 0},
        {"Mur.", "Mur.", 0},
        {"Mur.1a", "Mur.1a", 0},
        {"a.b.3", "a.b", 3},
        {"Mur.0", "Mur", 0},
        // a suffix of 25 digits saturates instead of throwing or wrapping
        {"Mur.1234567890123456789012345", "Mur", UINT64_MAX},
        // 2^64 - 1 is the last exact value, 2^64 the first saturated one
        {"Mur.18446744073709551614", "Mur", UINT64_MAX - 1},
        {"Mur.18446744073709551615", "Mur", UINT64_MAX},
        {"Mur.18446744073709551616", "Mur", UINT64_MAX},
    };
    for (const auto &c : cases) {
        std::string base;
        std::uint64_t number = 99;
        SplitNameSuffix(c.name, base, number);
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        // The view form splits the same way.
        std::string_view view;
        number = 99;
        SplitNameSuffix(c.name, view, number);
        EXPECT_EQ(view, c.base) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST(Texts, TokensAndKeyValues) {
    std::string line = "BEGIN WINDOW = x";
    EXPECT_EQ(CutToken(line, " \t"), "BEGIN");
    EXPECT_EQ(line, "WINDOW = x");
    std::string whole = "abc";
    EXPECT_EQ(CutToken(whole, ","), "abc");
    EXPECT_EQ(whole, "");

    std::string key, value;
    EXPECT_TRUE(SplitKeyValue("a=b=c", key, value));
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "b=c");
    EXPECT_TRUE(SplitKeyValue("  Name \t=  Mur  ", key, value));
    EXPECT_EQ(key, "Name");
    EXPECT_EQ(value, "Mur");
    EXPECT_FALSE(SplitKeyValue("no separator", key, value));

    std::string ident = "abc_1+rest";
    EXPECT_EQ(CutIdentifier(ident), "abc_1");
    EXPECT_EQ(ident, "rest"); // the character after the word goes too
    std::string notIdent = "1abc";
    EXPECT_EQ(CutIdentifier(notIdent), "");
    EXPECT_EQ(notIdent, "abc");
    std::string toEnd = "abc";
    EXPECT_EQ(CutIdentifier(toEnd), "abc");
    EXPECT_EQ(toEnd, "");

    EXPECT_EQ(UnquoteText("'it''s'"), "it's");
    EXPECT_EQ(UnquoteText("\"a\"b"), "a");
    EXPECT_EQ(UnquoteText(""), "");
    EXPECT_EQ(SafeFileName("a:b*c\\d/e?f<g>h\"i"), "a_b_c_d_e_f_g_h_i");
}

TEST(Escaping, TableOfCharacters) {
    // What the element writer does: keep "," and ";".
    struct Case {
        std::string plain, escaped;
    } cases[] = {
        {"a\"b\tc%", "a%x22b%tc%%"},
        {std::string("\b\n\f\r"), "%b%n%f%r"},
        {std::string("\x01\x7F'", 3), "%x01%x7F%x27"},
        {"a,b;c", "a,b;c"},
        {"Fenêtre", "Fenêtre"}, // upper characters unchanged
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Escape(c.plain, '%', ",;"), c.escaped);
        EXPECT_EQ(Unescape(c.escaped, '%'), c.plain);
    }
    // without the keep set, "," and ";" are hexadecimal escapes
    EXPECT_EQ(Escape("a,b;c", '%', ""), "a%x2Cb%x3Bc");
}

TEST(Escaping, MalformedSequencesAreKept) {
    struct Case {
        const char *escaped, *plain;
    } cases[] = {
        {"%x4G", "%x4G"}, // not two hexadecimal digits
        {"abc%", "abc%"}, // trailing escape character
        {"%101", "A"},    // octal 101 = 65
        {"v%12", "v%12"}, // octal cut short by the end of the value
        {"%x4a", "J"},    // lower-case hexadecimal
        {"%q", "%q"},     // unknown letter
        {"%777", "\xFF"}, // 511 modulo 256
    };
    for (const auto &c : cases)
        EXPECT_EQ(Unescape(c.escaped, '%'), c.plain) << c.escaped;
}

TEST(Guid, FormatAndUniqueness) {
    const std::string a = NewGuidText(), b = NewGuidText();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], '-');
        else
            EXPECT_TRUE(std::strchr("0123456789ABCDEF", a[i]) != nullptr) << a;
    }
}

TEST(IndexOfText, UpperCasedExactMatch) {
    const std::string_view table[] = {"ALPHA", "BETA", "GAMMA"};
    auto r = IndexOfText("beta", table);
    EXPECT_EQ(r.index, 1);
    EXPECT_FALSE(r.notFound);
    r = IndexOfText(" beta", table);
    EXPECT_EQ(r.index, 0);
    EXPECT_TRUE(r.notFound);
}

TEST(StoredValues, CommaLists) {
    EXPECT_EQ(FloatVarArrayToText(TextToFloatArray("1.5, 2,3")), "1.5,2,3");
    EXPECT_EQ(TextToFloatArray(""), Variant(Variant::Array{Variant(0.0L)}));
    EXPECT_EQ(IntVarArrayToText(TextToIntArray("1,x,3")), "1,0,3");
    EXPECT_EQ(IntVarArrayToText(TextToIntArray("")), "0");
    // blanks outside quotes separate items; a quoted item keeps them
    auto items = SplitCommaText("\"a b\",c d,,e,");
    EXPECT_EQ(items, (TAString{"a b", "c", "d", "", "e", ""}));
    // written text lists drop empty items
    const Variant list(Variant::Array{Variant("a b"), Variant(""), Variant("c")});
    EXPECT_EQ(StringArrayToText(list), "a b,c");
    EXPECT_EQ(StringArrayToText(Variant("x")), "");
    EXPECT_EQ(FloatArrayToColonText(TextToFloatArray("1,2.5")), "1:2.5");
}

TEST(StoredValues, ConversionsWithDefaults) {
    EXPECT_EQ(VariantToFloatDef(Variant(), 7), 7);
    EXPECT_EQ(VariantToFloatDef(Variant("abc"), 7), 7);
    EXPECT_EQ(VariantToFloatDef(Variant(std::int32_t{3}), 7), 3);
    EXPECT_EQ(VariantToIntDef(Variant("12"), 1), 12);
    EXPECT_EQ(VariantToIntDef(Variant(), 1), 1);
    EXPECT_EQ(VariantToStrDef(Variant(), "d"), "d");
    EXPECT_EQ(VariantToText(Variant(2.5L)), "2.5");
    EXPECT_EQ(VariantIntToText(Variant("x")), "");
    const std::vector<long double> def{9};
    EXPECT_EQ(NumberListOrDefault(Variant(), def), def);
    EXPECT_EQ(NumberListOrDefault(TextToFloatArray("1,2"), def), (std::vector<long double>{1, 2}));
    EXPECT_EQ(StringListOrDefault(Variant("scalar"), {"d"}), TAString{"d"});
}

TEST(QuoteForMessage, EscapesControlCharactersAndCutsLongText) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"Brique", 80, "Brique"},
        {"BEGIN\0WALL"s, 80, "BEGIN\\0WALL"},
        {"a\tb\r\nc\x01\x7F", 80, "a\\tb\\r\\nc\\x01\\x7F"},
        {"abcdef", 4, "abcd…"},
        {"abcd", 4, "abcd"},
        // Never cut inside a character: "é" is two bytes.
        {"abcé", 4, "abc…"},
        {"abcéd", 5, "abcé…"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteForMessage(c.text, c.max), c.expected) << c.text;
    EXPECT_EQ(QuoteForMessage(std::string(300000, 'x')), std::string(80, 'x') + "…");
}

// The quick way for plain decimals gives what the full conversion gives, bit for bit, and
// leaves every other text to it; TryTextToFloat answers as the full conversion. Its edges: 19
// significant digits and 27 decimals, runs of zeros, signs, blanks, exponents, points, ties
// between two long doubles (20 digits or more, past the quick way's reach). Texts of every
// shape are the fuzz target's (fuzz/fuzz_number_text.cpp).
TEST(NumberText, QuickDecimalsAnswerAsTheFullConversion) {
    const char *edges[] = {
        "0", "-0", "+0", "00", "-0.", "-.0", "-00.000", ".", "-", "-.", "+", "", ".0", "0.", "-0.0",
        "1.", ".5", "+.5", "0.5", "2.5", "+-5", "--5", "--1", "5-", "1-", "1.2.3", "1..2", "1.2.",
        ".1.", "1,5", "0x1", "1_0", "1e5", "1E-5", "1e0", "1E+2", "-1e-2", " 1", "1 ", "\t-0\t",
        "  -12.25\t", "9999999999999999999", "9999999999999999999.", ".9999999999999999999",
        "-9999999999999999999", "-9223372036854775808",
        "9223372036854775808.5", // 2^63 + 1/2
        "18446744073709551615", "18446744073709551616",
        "18446744073709551617", // 2^64 + 1: a tie at 64 bits
        "36893488147419103233", // 2^65 + 1
        "1844674407370955161.7", "1000000000000000000", "0.0000000000000000000000000001",
        "0.000000000000000000000000001", "0000000000000000000000000001", "0000000000000000000.5",
        "-00000000000000000000.25", "1.000000000000000000000000000", "1.00000000000000000000000000",
        "1.0000000000000000000000000000", "123456789.0123456789", "12345678901234567890",
        "12345678901234567890123", "0.1234567890123456789", "0.12345678901234567890",
        "99999999999999999999.5", "0.1", "0.2", "0.3", "2.675", "1.005", "4.35",
        "0.1000000000000000055", "3.1415926535897932384", "3.141592653589793238",
        "-1.7976931348623157", "5e-4951",
        // Around 19 digits, where the quick way counts its digits one by one,
        // leading zeros apart.
        "1234567890123456789", "1234567890.123456789", "12345678901234567890.",
        "0000000000000000000012.5", "-0.00000000000000000000123", "0.00000000000000000000000000000",
        "00000000000000000000", "0000000000000000000.1.", "9.999999999999999999",
        "99999999999999999999"};
    for (const char *text : edges)
        EXPECT_EQ(equivalence::QuickDecimalMismatch(text), "");
}

namespace {

// A text that is mostly a number as files write it, now and then anything near one: runs of
// leading zeros, 1 to 26 digits, a point anywhere, signs, "-0", blanks, commas, exponents.
std::string NumberLikeText(std::mt19937 &random) {
    std::string text;
    const std::uint32_t shape = random();
    if (shape % 4 == 0)
        text += '-';
    else if (shape % 29 == 0)
        text += '+';
    if (shape % 6 == 0)
        text += std::string(1 + random() % 21, '0');
    const std::size_t digits = random() % 8 == 0 ? 15 + random() % 12 : random() % 7;
    const std::size_t point = random() % (digits + 3);
    for (std::size_t i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits)
        text += '.';
    if (shape % 13 == 0)
        text += std::string(1 + random() % 5, '0');
    if (shape % 17 == 0)
        text += (random() % 2 != 0 ? "e" : "E") + std::string(random() % 2 != 0 ? "-" : "+") +
                std::to_string(random() % 30);
    if (shape % 19 == 0)
        text.insert(random() % (text.size() + 1), 1, " ,\t.-"[random() % 5]);
    if (shape % 23 == 0)
        text = " " + text + "\t";
    return text;
}

} // namespace

// ParseFloats walks its text once: each item, cut at a tab, blank or comma, is the full
// conversion of that piece (the default where it is no number), for lists as files write them
// and for lists with any separators between any texts.
TEST(NumberText, ParseFloatsGivesTheFullConversionOfEachPiece) {
    std::mt19937 random(20261218);
    const char *separators[] = {",", ",", ",", " ", "\t", ",,", ", ", " ,"};
    for (int n = 0; n < 100000; ++n) {
        std::string text;
        for (std::size_t i = random() % 16; i > 0; --i) {
            text += NumberLikeText(random);
            if (i > 1)
                text += separators[random() % std::size(separators)];
        }
        ASSERT_EQ(equivalence::ParseFloatsMismatch(text, static_cast<int>(random() % 13)), "");
    }
}

// ParseFloats cuts its text in views: the same numbers as cutting copies at each separator,
// trimming and converting each piece, whatever the text.
TEST(NumberText, ParseFloatsIsCuttingCopiesAtEachSeparator) {
    std::mt19937 random(17122026);
    const std::string pieces = "0123456789.-+e x\t,,  ";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (std::size_t i = random() % 40; i > 0; --i)
            text += pieces[random() % pieces.size()];
        ASSERT_EQ(equivalence::ParseFloatsMismatch(text, 12), "");
    }
}

// Comma lists of numbers give each item's full conversion (0 where it is none), quoted items,
// blanks, empty and trailing items included; a list without items is one 0.
TEST(NumberText, NumberListsGiveTheFullConversionOfEachItem) {
    std::mt19937 random(1712);
    const char *separators[] = {",", ",", ", ", " ,", ",,", "\t,"};
    for (int n = 0; n < 50000; ++n) {
        std::string text;
        for (std::size_t i = random() % 7; i > 0; --i) {
            const std::string item = NumberLikeText(random);
            text += random() % 17 == 0 ? "\"" + item + "\"" : item;
            if (i > 1 || random() % 9 == 0)
                text += separators[random() % std::size(separators)];
        }
        if (random() % 7 == 0)
            text = "  " + text + "\t";
        ASSERT_EQ(equivalence::NumberListMismatch(text), "");
    }
}

// Integers of up to nine digits behind an optional "-" are summed without from_chars: the
// quick way answers what from_chars gives for the text as it stands, and refuses nothing else
// (a "+", blanks, ten digits or more); TryTextToInt answers as from_chars after its trims.
// Texts of every shape are the fuzz target's (fuzz/fuzz_number_text.cpp).
TEST(NumberText, QuickIntegersAnswerAsFromChars) {
    for (const char *edge : {"0",           "-0",          "+0",         "+-5",
                             "--5",         "-",           "+",          "",
                             " 12 ",        "\t-3\r",      "123456789",  "-123456789",
                             "999999999",   "1234567890",  "2147483647", "2147483648",
                             "-2147483648", "-2147483649", "0000000001", "000000000000012",
                             "000000001",   "-000000001",  "12a",        "1 2",
                             "1.0",         "1e3",         "0x10",       "١٢"})
        EXPECT_EQ(equivalence::QuickIntegerMismatch(edge), "");
    // Short texts of digits, signs, blanks and points (the fuzz target draws any bytes).
    std::mt19937 random(4242);
    const std::string alphabet = "0123456789-+ .";
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % (random() % 4 == 0 ? alphabet.size() : 10)];
        if (random() % 5 == 0)
            text = "-" + text;
        ASSERT_EQ(equivalence::QuickIntegerMismatch(text), "");
    }
}
