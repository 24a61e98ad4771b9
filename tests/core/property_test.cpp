#include "element_fixture.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <cmath>
#include <stdexcept>

using namespace calv;
using namespace calv::test;

namespace {

class Properties : public ElementFixture {
protected:
    Properties() : zone(Add(eltElemZoneHeated, *building, "Zone")) {}

    // Reads one key line into the element, as the block reader does.
    static void ReadLine(TElement &e, const std::string &key, const std::string &value) {
        e.ReadProperty(key, value);
    }
    static std::string Written(const TElement &e, int index) {
        return e.PropertyToText(e.Property(index));
    }

    TElement &zone;
};

TEST_F(Properties, DefaultsComeFromTheDeclarationText) {
    TTestWall &w = AddWall(zone, "Mur");
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.3L);
    EXPECT_EQ(w.Get(TTestWall::Remark), "none");
    EXPECT_EQ(w.Get(TTestWall::Widths), (std::vector<long double>{0.1L, 0.2L}));
    EXPECT_EQ(w.Get(TTestWall::Codes), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(w.Get(TTestWall::Layers), (TAString{"brick", "plaster"}));
    EXPECT_FALSE(w.Prop(TTestWall::U_Value).Inherited);
    // Storage follows the table: base properties first, then the class's, in declared order.
    EXPECT_EQ(w.PropertyCount(), 10);
    EXPECT_EQ(TTestWall::Area_B.Index, 7);
}

TEST_F(Properties, FileTextsWithoutModelAreParsedByType) {
    struct Case {
        const char *key;
        std::string text;
        const char *written;
    } cases[] = {
        {"U_Value", "abc", "0.3"},     // not a number: the default
        {"U_Value", " 0.25 ", "0.25"}, // trimmed
        {"Against_P", " 12 ", "12"},   // trimmed integer
        {"Against_P", "1.5", "0"},     // not an integer: the default
        {"Widths", "1.5, 2,3", "1.5,2,3"},
        {"Widths", "", "0"},          // empty list text: one item 0
        {"Widths", "1,x,3", "1,0,3"}, // an item that is not a number becomes 0
        {"Codes", "", "0"},
        {"Layers", "a b,,c", "a,b,c"}, // a blank splits, the empty item is dropped on writing
        {"Remark", ".", "."},          // plain texts without a model
        {"Remark", "..", ".."},
        {"Widths", std::string(200000, ','), "0.1,0.2"}, // too many items: default
    };
    for (const auto &c : cases) {
        TTestWall &w = AddWall(zone, "Mur");
        ReadLine(w, c.key, c.text);
        const int i = w.Props().IndexOfKey(c.key);
        EXPECT_EQ(Written(w, i), c.written) << c.key << " = '" << c.text.substr(0, 20) << "'";
        w.Delete();
    }
}

// Numbers as files write them go a quicker way into the stored value (and into the parsed
// declarations): whatever the text, the value stored is the one the full conversion gives (the
// default when it fails), of the same alternative, over a default of the property's type or of
// another; and ParseValueText gives it too.
TEST_F(Properties, NumbersStoredTheQuickWayAreTheFullConversion) {
    const char *texts[] = {"0",          "-0",
                           "12",         "-12",
                           "123456789",  "1234567890",
                           "-123456789", "+5",
                           " 7",         "7 ",
                           "\t7",        "0.25",
                           "-0.25",      ".5",
                           "5.",         "1e3",
                           "1.5.2",      "",
                           "-",          ".",
                           "0012",       "99999999999999999999.5",
                           "abc",        "1,5",
                           "\r1"};
    for (const char *text : texts)
        for (const char *key : {"U_Value", "Against_P"}) {
            TTestWall &w = AddWall(zone, "Mur");
            const int i = w.Props().IndexOfKey(key);
            const TValueType type = w.Props().At(i).Type;
            Variant expected;
            long double r = 0;
            std::int32_t n = 0;
            if (type == TValueType::Real && TryFullTextToFloat(TrimBlanksView(text), r) &&
                std::isfinite(r))
                expected = Variant(r);
            else if (type == TValueType::Int && TryTextToInt(TrimBlanksView(text), n))
                expected = Variant(n);
            Variant parsed;
            if (ParseValueText(type, text, parsed))
                EXPECT_TRUE(parsed == expected) << key << " = '" << text << "'";
            else
                EXPECT_TRUE(expected.IsNull()) << key << " = '" << text << "'";
            if (expected.IsNull())
                expected = *w.Property(i).Default;
            // A property holding a text before: the store changes the alternative.
            w.Property(i).Value = Variant("before");
            ReadLine(w, key, text);
            EXPECT_TRUE(w.Property(i).Value == expected) << key << " = '" << text << "'";
            EXPECT_EQ(Written(w, i), ValueToText(type, expected)) << key << " = '" << text << "'";
            w.Delete();
        }
}

// Lists as files write them (no blank, control or quote) are built in place: whatever the
// text, the list stored is the one ParseValueText gives (the default when it refuses the text),
// item for item and of the same alternatives, for lists of numbers, integers and texts.
TEST_F(Properties, ListsStoredInPlaceAreTheFullConversion) {
    std::vector<std::string> texts = {"1.5,2,3",
                                      "1,x,3",
                                      ",",
                                      ",,",
                                      "a,",
                                      ",a",
                                      "a,,b",
                                      "+1,-2.5,1e3,.5,5.",
                                      "1.5.2,abc,99999999999999999999.5",
                                      "2147483648,-2147483648,12",
                                      "{B186A57E-C47B-542C-81F5-FED0FF614247},{FC9C815B-56BF-51A0}",
                                      "",
                                      " 1,2",
                                      "1, 2",
                                      "1,2 ",
                                      "\"a,b\",c",
                                      "a\"b,c",
                                      "1,\t2",
                                      "\r1,2",
                                      std::string(100000, ','),
                                      std::string(99999, ',')};
    // Random texts of the bytes that matter to the cut: digits, signs, points, commas, letters,
    // blanks, quotes.
    const char pieces[] = "0123456789.,,,-+eEa \"\t";
    std::uint32_t seed = 12345;
    for (int n = 0; n < 2000; ++n) {
        std::string t;
        seed = seed * 1103515245u + 12345u;
        const std::size_t len = (seed >> 16) % 24;
        for (std::size_t k = 0; k < len; ++k) {
            seed = seed * 1103515245u + 12345u;
            t += pieces[(seed >> 16) % (sizeof pieces - 1)];
        }
        texts.push_back(t);
    }
    for (const std::string &text : texts)
        for (const char *key : {"Widths", "Codes", "Layers"}) {
            TTestWall &w = AddWall(zone, "Mur");
            const int i = w.Props().IndexOfKey(key);
            const TValueType type = w.Props().At(i).Type;
            Variant expected;
            if (!ParseValueText(type, text, expected))
                expected = *w.Property(i).Default;
            ReadLine(w, key, text);
            EXPECT_TRUE(w.Property(i).Value == expected)
                << key << " = '" << text.substr(0, 40) << "'";
            // Over a value of another alternative as well.
            w.Property(i).Value = Variant("before");
            ReadLine(w, key, text);
            EXPECT_TRUE(w.Property(i).Value == expected)
                << key << " = '" << text.substr(0, 40) << "'";
            w.Delete();
        }
}

// The keys every element reads before its table, in any case; keys near them go to the table.
TEST_F(Properties, NameGuidAndStatusAreReadInAnyCase) {
    const struct {
        const char *key;
        const char *name;
        const char *guid;
        bool trashed;
    } cases[] = {
        {"Name", "X", "", false},    {"NAME", "X", "", false},     {"nAmE", "X", "", false},
        {"guid", "Mur", "X", false}, {"GUID", "Mur", "X", false},  {"STATUS", "Mur", "", true},
        {"status", "Mur", "", true}, {"Status", "Mur", "", true},  {"NAMe ", "Mur", "", false},
        {"NAM", "Mur", "", false},   {"N@ME", "Mur", "", false},   {"nome", "Mur", "", false},
        {"STATU", "Mur", "", false}, {"STATUT", "Mur", "", false}, {"ST@TUS", "Mur", "", false},
    };
    for (const auto &c : cases) {
        TTestWall &w = AddWall(zone, "Mur");
        const std::string guid = w.Guid();
        ReadLine(w, c.key, c.trashed ? "1" : "X");
        EXPECT_EQ(w.Name(), c.name) << c.key;
        EXPECT_EQ(w.Guid(), *c.guid ? std::string(c.guid) : guid) << c.key;
        EXPECT_EQ(w.IsInTrash(), c.trashed) << c.key;
    }
}

TEST_F(Properties, ListsAreWrittenAndReadBackByTheCommaRules) {
    TTestWall &w = AddWall(zone, "Mur");
    w.Set(TTestWall::Widths, {1.5L, 2, 3});
    EXPECT_EQ(Written(w, TTestWall::Widths.Index), "1.5,2,3");
    w.Set(TTestWall::Layers, {"a b", "", "c"});
    const std::string text = Written(w, TTestWall::Layers.Index);
    EXPECT_EQ(text, "a b,c");
    ReadLine(w, "Layers", text);
    EXPECT_EQ(w.Get(TTestWall::Layers), (TAString{"a", "b", "c"}));
}

TEST_F(Properties, KeysAreReadIgnoringCaseAndUnderTheirOtherNames) {
    TTestWall &w = AddWall(zone, "Mur");
    ReadLine(w, "u_VALUE", "0.5");
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.5L);
    ReadLine(w, "SURFACE", "12");
    EXPECT_EQ(w.Get(TTestWall::Area_B), 12.0L);
    EXPECT_FALSE(w.ReadProperty("NoSuchKey", "1"));
}

TEST_F(Properties, LinkedElementInheritsWhatItReadsAsDot) {
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.2L);
    model.Set(TTestWall::Remark, "brut");
    TTestWall &w = static_cast<TTestWall &>(TElement::CreateFromModel(zone, model, "Mur"));

    ReadLine(w, "U_Value", ".");
    EXPECT_TRUE(w.Prop(TTestWall::U_Value).Inherited);
    EXPECT_TRUE(w.Prop(TTestWall::U_Value).Value.IsNull());
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.2L);
    EXPECT_EQ(Written(w, TTestWall::U_Value.Index), ".");
    // The model's later edits show through.
    model.Set(TTestWall::U_Value, 0.4L);
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.4L);

    // A text "." of a linked element is written doubled and reads back as ".".
    ReadLine(w, "Remark", "..");
    EXPECT_FALSE(w.Prop(TTestWall::Remark).Inherited);
    EXPECT_EQ(w.Get(TTestWall::Remark), ".");
    EXPECT_EQ(Written(w, TTestWall::Remark.Index), "..");
    // A number that does not parse on a linked element: the default, not inherited.
    ReadLine(w, "U_Value", "x");
    EXPECT_FALSE(w.Prop(TTestWall::U_Value).Inherited);
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.3L);
}

TEST_F(Properties, SetterTakesValueFromModelModifiedAndNotifyInThisOrder) {
    TTestWall &w = AddWall(zone, "Mur");
    w.SetModified(false);
    services.Notifications.clear();

    w.Set(TTestWall::U_Value, 0.5L);
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.5L);
    EXPECT_FALSE(w.Modified());
    EXPECT_TRUE(services.Notifications.empty());

    w.Set(TTestWall::U_Value, 0.6L, TSet::Modified | TSet::Notify);
    EXPECT_TRUE(w.Modified());
    EXPECT_EQ(services.Notified(TNotification::Changed), std::vector<const TElement *>{&w});

    // Without a model, fromModel leaves a Null value: the getter answers its fallback (9),
    // which differs from the default (0.3); the file text is empty.
    w.Set(TTestWall::U_Value, 0.7L, TSet::FromModel);
    EXPECT_TRUE(w.Prop(TTestWall::U_Value).Inherited);
    EXPECT_EQ(w.Get(TTestWall::U_Value), 9.0L);
    EXPECT_EQ(Written(w, TTestWall::U_Value.Index), "");
}

TEST_F(Properties, CopyGivesEffectiveValuesAndSkipsUncopiedProperties) {
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.2L);
    TTestWall &src = static_cast<TTestWall &>(TElement::CreateFromModel(zone, model, "Source"));
    src.Set(TTestWall::Area_B, 5.0L);
    src.Set(TTestWall::CommentOnly, "note");
    TTestWall &dest = AddWall(zone, "Dest");
    dest.Set(TTestWall::CommentOnly, "kept");

    src.CopyValuesTo(dest);
    EXPECT_EQ(dest.Get(TTestWall::U_Value), 0.2L);
    EXPECT_FALSE(dest.Prop(TTestWall::U_Value).Inherited);
    EXPECT_EQ(dest.Get(TTestWall::Area_B), 5.0L);
    EXPECT_EQ(dest.Get(TTestWall::CommentOnly), "kept");
}

TEST_F(Properties, ModelOfAnotherClassIsRefused) {
    services.Models.push_back(TElement::CreateModel(eltElemItemWindow, "Fenêtre type"));
    TElement &otherModel = *services.Models.back();
    TTestWall &w = AddWall(zone, "Mur");
    w.Set(TTestWall::U_Value, 0.5L);

    EXPECT_FALSE(w.SetModel(&otherModel));
    EXPECT_EQ(w.Model(), nullptr);
    EXPECT_TRUE(otherModel.Derived().empty());
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.5L);

    // A project element cannot serve as a model, nor a model take one.
    TTestWall &other = AddWall(zone, "Autre");
    EXPECT_FALSE(w.SetModel(&other));
    TTestWall &model = AddWallModel("Modèle");
    TTestWall &model2 = AddWallModel("Modèle 2");
    EXPECT_FALSE(model2.SetModel(&model));

    // No model: refused, the link and its inherited values stay.
    ASSERT_TRUE(w.SetModel(&model));
    EXPECT_FALSE(w.SetModel(nullptr));
    EXPECT_EQ(w.Model(), &model);
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.3L); // the model's default
}

TEST_F(Properties, HandleOfAnotherClassIsRejected) {
    TElement &window = Add(eltElemItemWindow, zone, "Fenêtre");
    EXPECT_THROW(window.Get(TTestWall::U_Value), std::logic_error);
}

TEST_F(Properties, NormMaskLimitsWhereAPropertyApplies) {
    TTestWall &w = AddWall(zone, "Mur");
    // Remark: mask 32, the Italian norm (index 5) alone; U_Value: empty mask, every norm.
    EXPECT_TRUE(w.PropertyAppliesTo(TTestWall::Remark.Index, 5));
    EXPECT_FALSE(w.PropertyAppliesTo(TTestWall::Remark.Index, 0));
    EXPECT_TRUE(w.PropertyAppliesTo(TTestWall::U_Value.Index, 6));
}

TEST_F(Properties, UncertainInputIsDrawnOncePerRunUnderItsElementKey) {
    TTestWall &w = AddWall(zone, "Mur");
    const std::string key = w.OverrideKey("Area_B");
    ASSERT_GE(key.size(), 6u + 8u);
    EXPECT_EQ(key.substr(0, 6), "Area_B");

    EXPECT_EQ(w.Get(TTestWall::Area_B), 10.0L); // no run: the stored value
    services.Overrides.Start(true);
    const long double first = w.Get(TTestWall::Area_B);
    ASSERT_EQ(services.Overrides.Find(key), first);
    EXPECT_EQ(w.Get(TTestWall::Area_B), first); // the same value for the rest of the run
    // Inputs without a distribution are never drawn.
    EXPECT_EQ(w.Get(TTestWall::U_Value), 0.3L);
    EXPECT_EQ(services.Overrides.Count(), 1u);
}

TEST(PropertyTexts, NullAndWrongTypesGiveEmptyTexts) {
    EXPECT_EQ(ValueToText(TValueType::Real, Variant()), "");
    EXPECT_EQ(ValueToText(TValueType::Int, Variant("abc")), "");
    EXPECT_EQ(ValueToText(TValueType::Text, Variant()), "");
    EXPECT_EQ(ValueToText(TValueType::RealList, Variant(1.0)), "");
}

} // namespace

namespace {

// A subclass of the test wall, for look-ups over a chain of tables.
class TTestWallPlus : public TKind<TTestWallPlus, TTestWall, eltElemEnvWalls> {
public:
    static constexpr PropDecl Decls[] = {
        Int("Plus", "1").ReadAlso("plus_old"),
    };
    static constexpr PropTable Table{TTestWall::Table, Decls};
};

TEST(PropertyTables, KeyLookUpCoversTheChainIgnoringCaseWithReadAlsoKeys) {
    const PropTable &t = TTestWallPlus::Table;
    struct Case {
        const char *key;
        int index;
    };
    const Case cases[] = {
        {"U_Value", 0}, {"u_value", 0},   {"AREA_B", 7},    {"Surface", 7},
        {"area", 7},    {"Plus", 10},     {"PLUS_OLD", 10}, {"plus_", -1},
        {"", -1},       {"U_Value ", -1}, {"Ü_Value", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.IndexOfKey(c.key), c.index) << c.key;
    // The base table answers its own keys only.
    EXPECT_EQ(TTestWall::Table.IndexOfKey("Plus"), -1);
    EXPECT_EQ(TTestWall::Table.IndexOfKey("surface"), 7);
}

// Tables the compile-time check refuses, checked here as constant expressions.
constexpr PropDecl TwiceByCase[] = {Real("Depth", "0"), Real("DEPTH", "0")};
constexpr PropDecl TwiceByReadAlso[] = {Real("Depth", "0"), Real("Width", "0").ReadAlso("x|depth")};
constexpr PropDecl TwiceInOneDecl[] = {Real("Depth", "0").ReadAlso("d|D")};
constexpr PropDecl OverBase[] = {Real("remark", "0")};
constexpr PropDecl BadInt[] = {Int("Count", "1.5")};
constexpr PropDecl BadReal[] = {Real("Depth", "")};
constexpr PropDecl BadList[] = {RealList("Months", "1,2,x")};
constexpr PropDecl BadFallback[] = {Int("Count", "1").Fallback("none")};
constexpr PropDecl Sound[] = {
    Real("Depth", "-1.5e-3").ReadAlso("d|dp"),
    Int("Count", " +12 "),
    RealList("Months", ""),
    IntList("Ids", "1, 2,3"),
    Text("Note", "anything, really"),
    Real("Width", "2.").Fallback("0"),
};
constexpr PropTable TwiceByCaseT{TElement::Table, TwiceByCase};
constexpr PropTable TwiceByReadAlsoT{TElement::Table, TwiceByReadAlso};
constexpr PropTable TwiceInOneDeclT{TElement::Table, TwiceInOneDecl};
constexpr PropTable OverBaseT{TTestWall::Table, OverBase};
constexpr PropTable BadIntT{TElement::Table, BadInt};
constexpr PropTable BadRealT{TElement::Table, BadReal};
constexpr PropTable BadListT{TElement::Table, BadList};
constexpr PropTable BadFallbackT{TElement::Table, BadFallback};
constexpr PropTable SoundT{TTestWall::Table, Sound};

TEST(PropertyTables, CompileTimeCheckFindsKeysReadTwiceAndDefaultsNotOfTheirType) {
    constexpr std::string_view twice = "a key is read for two properties (ASCII case ignored)";
    static_assert(TableFault(TwiceByCaseT) == twice);
    static_assert(TableFault(TwiceByReadAlsoT) == twice);
    static_assert(TableFault(TwiceInOneDeclT) == twice);
    static_assert(TableFault(OverBaseT) == twice); // "Remark" of the base table
    static_assert(TableFault(BadIntT) == "a default is not a value of its type");
    static_assert(TableFault(BadRealT) == "a default is not a value of its type");
    static_assert(TableFault(BadListT) == "a default is not a value of its type");
    static_assert(TableFault(BadFallbackT) == "a fallback is not a value of its type");
    static_assert(TableFault(SoundT).empty());
    static_assert(TableFault(TTestWall::Table).empty());
    // Every default of a sound table parses at run time too, as the check promised.
    for (int i = 0; i < SoundT.Count(); ++i) {
        const PropDecl &d = SoundT.At(i);
        Variant v;
        EXPECT_TRUE(ParseValueText(d.Type, d.DefaultText, v)) << d.Key;
    }
}

} // namespace

TEST_F(Properties, ListItemsAreReadWithoutTheWholeList) {
    TTestWall &w = AddWall(zone, "Mur");
    // The default, then a value read from a file.
    EXPECT_EQ(w.GetCount(TTestWall::Widths), 2u);
    EXPECT_EQ(w.GetItem(TTestWall::Widths, 1), 0.2L);
    ReadLine(w, "Widths", "1.5,2.5,3.5");
    EXPECT_EQ(w.GetCount(TTestWall::Widths), 3u);
    EXPECT_EQ(w.GetItem(TTestWall::Widths, 2), 3.5L);
    EXPECT_EQ(w.GetItem(TTestWall::Codes, 0), 1);
    EXPECT_EQ(w.GetItem(TTestWall::Layers, 1), "plaster");
    EXPECT_THROW(w.GetItem(TTestWall::Widths, 3), std::out_of_range);
    // Inherited from a model.
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::Widths, {4, 5});
    ASSERT_TRUE(w.SetModel(&model));
    w.Set(TTestWall::Widths, {}, TSet::FromModel);
    EXPECT_EQ(w.GetCount(TTestWall::Widths), 2u);
    EXPECT_EQ(w.GetItem(TTestWall::Widths, 1), 5);
    // A stored list that is not one of numbers: the getter's fallback list, item by item too.
    w.SetPropertyVariant(TTestWall::Widths.Index, Variant(Variant::Array{Variant("x")}));
    EXPECT_EQ(w.GetItem(TTestWall::Widths, 0), w.Get(TTestWall::Widths).at(0));
}
