#include "element_fixture.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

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
