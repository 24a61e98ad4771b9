/*
 * Checks how TTranslater turns a key and a French default into the text of the chosen language.
 * Lookups go through one in-memory dictionary table that the translator only points to, so a test
 * can add rows, replace the table or read back what a lookup stored. A missing key is added with
 * its French default; a text absent in the chosen language shows as the key with the language code
 * in brackets. Later tests cover extensions, the lookup observer, keys built from component and
 * field names, and the dictionary file as it is saved, loaded and shipped.
 */
#include "core/kinds.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "core/translator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

// A constant moment, so that the "maj" stamp of a newly added row can be compared for equality.
const TDateTime FixedNow{2024, 6, 1, 12, 0, 0};

// A translator over its own dictionary, clock fixed, standard dialog entries already added.
struct Fixture {
    // Must be declared before the translator: members are built in order, and the translator's
    // constructor already adds rows to this table.
    TMemTable dico = NewDictionaryTable();
    TTranslater tr{&dico};
    std::size_t baseRows = 0;
    Fixture() {
        tr.Clock = [] { return FixedNow; };
        // Counted after the translator is built, so the standard dialog rows are included and a
        // test sees its own additions as baseRows + n.
        baseRows = dico.RowCount();
    }
    // Adds an entry as if it came from an earlier session. Languages left out get an empty text.
    std::size_t AddRow(const std::string &ident, const std::string &fr, const std::string &de = {},
                       const std::string &en = {}) {
        // Values go by column position, with the key first and the French, German and English
        // texts last; a change in the column order of the dictionary has to be followed here.
        return dico.AppendValues({ident, FixedNow, {}, false, fr, de, en});
    }
};

} // namespace

// The new row holds the default as its French text only. German stays null, so the German caller
// sees "Save[de]" instead of a French word that could pass for a translation.
TEST(Translator, MissingKeyIsAddedOnceWithFrenchDefault) {
    Fixture f;
    f.tr.Language = LanguageGerman;
    std::string text;
    bool rtf = false;
    f.tr.TranslateEntry("Save", "Sauver", text, rtf, "fmMain.bb__Save");
    EXPECT_EQ(text, "Save[de]");
    ASSERT_EQ(f.dico.RowCount(), f.baseRows + 1);
    // New entries are appended, so the last row is the one just created.
    const std::size_t r = f.dico.RowCount() - 1;
    EXPECT_EQ(f.dico.AsString(r, "ident"), "Save");
    EXPECT_EQ(f.dico.AsString(r, "txt0"), "Sauver");
    EXPECT_EQ(f.dico.AsString(r, "CreateInfo"), "fmMain.bb__Save");
    EXPECT_EQ(f.dico.AsDateTime(r, "maj"), FixedNow);
    EXPECT_TRUE(f.dico.IsNull(r, "txt1"));

    // French shows the default; asking again adds nothing.
    f.tr.Language = LanguageFrench;
    // Finds the row of the German call: the count stays at baseRows + 1 although the language has
    // changed.
    EXPECT_EQ(f.tr.Translate("Save", "Sauver"), "Sauver");
    EXPECT_EQ(f.dico.RowCount(), f.baseRows + 1);
}

// Even when the default can be shown as it is, the key is recorded, so that it can be translated
// later.
TEST(Translator, MissingKeyInFrenchShowsDefault) {
    Fixture f;
    EXPECT_EQ(f.tr.Translate("Save", "Sauver"), "Sauver");
    EXPECT_EQ(f.dico.RowCount(), f.baseRows + 1);
}

// "SAVE" must reach the row "save". An exact comparison would return "SAVE[de]" and add a second
// row differing only in case.
TEST(Translator, KeysAreFoundIgnoringCase) {
    Fixture f;
    f.AddRow("save", "Enregistrer", "Speichern");
    f.tr.Language = LanguageGerman;
    EXPECT_EQ(f.tr.Translate("SAVE", "Sauver"), "Speichern");
    EXPECT_EQ(f.dico.RowCount(), f.baseRows + 1);
}

// The translator keeps its pointer while the table behind it is exchanged. Neither the address nor
// the revision number then tells the two tables apart, and a row number remembered from the old
// one would lead to the wrong entry.
TEST(Translator, ReplacedDictionaryIsSearchedAfresh) {
    Fixture f;
    f.AddRow("Save", "Sauver", "Speichern");
    f.tr.Language = LanguageGerman;
    // This lookup has to come before the exchange: it gives the translator the chance to remember
    // where "Save" is, here row 19, after the 19 standard rows.
    ASSERT_EQ(f.tr.Translate("Save", "Sauver"), "Speichern");
    // A reloaded dictionary whose revision number equals the old one, with "Save" elsewhere.
    TMemTable reloaded = NewDictionaryTable();
    // "Save" is now row 0, and its German text differs, so the result shows which table was read.
    reloaded.AppendValues({"Save", FixedNow, {}, false, "Sauver", "Sichern"});
    // Filler rows raise the revision until it meets the old one. The assertion below fails if an
    // append raises it by more than one and steps over the target.
    for (int i = 0; reloaded.Revision() < f.dico.Revision(); ++i)
        reloaded.AppendValues({"k" + std::to_string(i), FixedNow, {}, false, "t", "t"});
    ASSERT_EQ(reloaded.Revision(), f.dico.Revision());
    f.dico = std::move(reloaded);
    EXPECT_EQ(f.tr.Translate("Save", "Sauver"), "Sichern");
}

TEST(Translator, EmptyKeyAddsNoRow) {
    // A row without a key is never found again: each call would add one more.
    Fixture f;
    // French comes twice, so a row added by the first call would also have the chance to be added
    // again after a change of language.
    for (int lang : {LanguageFrench, LanguageGerman, LanguageFrench}) {
        f.tr.Language = lang;
        std::string text;
        bool rtf = false;
        f.tr.TranslateEntry("", "Texte", text, rtf, "test");
    }
    EXPECT_EQ(f.dico.RowCount(), f.baseRows);
}

TEST(Translator, EmptyTextOfFoundEntryGivesKeyWithCodeAndChangesNothing) {
    Fixture f;
    f.AddRow("Save", "Sauver", "Speichern", "");
    // The whole table as text: a change to a stamp or to another column would show here, while a
    // row count would miss it.
    const std::string before = TableToText(f.dico);
    f.tr.Language = LanguageEnglish;
    EXPECT_EQ(f.tr.Translate("Save", "Sauver"), "Save[en]");
    EXPECT_EQ(TableToText(f.dico), before);
    // French too, when its text is empty.
    f.AddRow("Empty", "");
    f.tr.Language = LanguageFrench;
    // The default "Vide" is not used, because it serves missing keys only; an existing entry with
    // an empty text shows its key and code.
    EXPECT_EQ(f.tr.Translate("Empty", "Vide"), "Empty[fr]");
}

// With no default there is nothing worth storing, and the result is empty rather than
// "Nothing[de]". This differs from a found entry whose text is empty.
TEST(Translator, EmptyDefaultForMissingKeyGivesEmptyTextAndNoRow) {
    Fixture f;
    for (int lang : {LanguageFrench, LanguageGerman}) {
        f.tr.Language = lang;
        EXPECT_EQ(f.tr.Translate("Nothing", ""), "");
    }
    EXPECT_EQ(f.dico.RowCount(), f.baseRows);
}

// The manual lookup puts "manual_" before the key, both in the stored row and in the text shown
// when a translation is missing.
TEST(Translator, ManualAndKeyEntries) {
    Fixture f;
    f.tr.Language = LanguageItalian;
    EXPECT_EQ(f.tr.TranslateManual("Open", "Ouvrir", "TfmMain"), "manual_Open[it]");
    const std::size_t r = f.dico.RowCount() - 1;
    EXPECT_EQ(f.dico.AsString(r, "ident"), "manual_Open");
    EXPECT_EQ(f.dico.AsString(r, "CreateInfo"), "Manual call from TfmMain");
    // The empty key gives the empty text and adds nothing.
    EXPECT_EQ(f.tr.TranslateManual("", "x"), "");
    EXPECT_EQ(f.tr.TranslateKey("", "x"), "");
    // r + 1 is the row count from before the two calls with an empty key.
    EXPECT_EQ(f.dico.RowCount(), r + 1);
}

// The flag works in both directions: a found entry overwrites the caller's value, while a missing
// key takes the caller's value into its new row.
TEST(Translator, RichTextFlagIsReadFromEntryAndStoredInNewOne) {
    Fixture f;
    const std::size_t r = f.AddRow("Rich", "{\\rtf1 x}");
    f.dico.SetValue(r, "isRTF", true);
    std::string text;
    bool rtf = false;
    f.tr.TranslateEntry("Rich", "d", text, rtf, {});
    EXPECT_TRUE(rtf);
    // Set again so that the second half does not depend on what the first lookup left behind.
    rtf = true;
    f.tr.TranslateEntry("NewRich", "{\\rtf1 y}", text, rtf, {});
    EXPECT_TRUE(f.dico.AsBoolean(f.dico.RowCount() - 1, "isRTF"));
}

// The old texts are dropped, not merged: "Alt" is gone, so German falls back to "Save[de]".
TEST(Translator, ForceRecreateReplacesEntryWithDefault) {
    Fixture f;
    f.AddRow("Save", "Ancien", "Alt");
    f.tr.ForceRecreate = true;
    f.tr.Language = LanguageGerman;
    EXPECT_EQ(f.tr.Translate("Save", "Sauver"), "Save[de]");
    const auto r = f.dico.Locate("ident", "Save");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(f.dico.AsString(*r, "txt0"), "Sauver");
    EXPECT_TRUE(f.dico.IsNull(*r, "txt1"));
    // Still one row more than the standard ones, the one from AddRow: the entry was replaced and
    // not doubled.
    EXPECT_EQ(f.dico.RowCount(), f.baseRows + 1);
}

TEST(Translator, ExtensionUsesItsPrefixMarkerAndClassName) {
    Fixture f;
    class Report : public TTranslaterExtension {
    public:
        using TTranslaterExtension::TTranslaterExtension;
        // This name opens the CreateInfo of entries the extension adds, which tells them apart
        // from those of other extensions.
        std::string ClassName() const override { return "TReport"; }
    };
    auto ext = std::make_unique<Report>(&f.tr, "RPT_");
    // The two characters enclose the language code in place of the square brackets:
    // "RPT_Title<de>".
    ext->Marker = "<>";
    // Kept because the next step hands ownership to the translator; the pointer stays usable as
    // long as f.tr holds the extension.
    Report *e = ext.get();
    f.tr.AddExtension(std::move(ext));
    // A null extension is ignored, so the list still has one element.
    f.tr.AddExtension(nullptr);
    EXPECT_EQ(f.tr.Extensions().size(), 1u);
    f.tr.Language = LanguageGerman;
    f.tr.CurrentPath = "frReport.Memo1";
    std::string text;
    bool rtf = false;
    e->TranslateText("Title", "Titre", text, rtf, "text");
    EXPECT_EQ(text, "RPT_Title<de>");
    const std::size_t r = f.dico.RowCount() - 1;
    EXPECT_EQ(f.dico.AsString(r, "ident"), "RPT_Title");
    // Put together from the class name, " : ", the translator's CurrentPath, a blank and the last
    // argument of the call.
    EXPECT_EQ(f.dico.AsString(r, "CreateInfo"), "TReport : frReport.Memo1 text");

    // Without a translator there is no dictionary to ask: the default comes back, with neither
    // prefix nor code.
    TTranslaterExtension lone(nullptr, "X_");
    lone.TranslateText("Title", "Titre", text, rtf, {});
    EXPECT_EQ(text, "Titre");
}

TEST(Translator, ObserverSeesEveryLookupAsTheTableIsAsked) {
    struct Recorder : ITextKeyObserver {
        std::vector<std::pair<std::string, std::string>> seen;
        // Copies both views into strings, since the characters behind them need not outlive the
        // call.
        void KeyLookedUp(std::string_view key, std::string_view french) override {
            seen.emplace_back(key, french);
        }
    } recorder;
    Fixture f;
    TTranslater bare(nullptr); // as the headless services look their texts up
    f.tr.AddExtension(std::make_unique<TTranslaterExtension>(&f.tr, "RPT_"));
    // The observer is set for all translators at once, not for f.tr alone, which is why the lookup
    // through "bare" is recorded too. The previous observer is kept to be put back, since the
    // recorder lives only as long as this test.
    ITextKeyObserver *const before = SetTextKeyObserver(&recorder);
    f.tr.Translate("Save", "Sauver");
    f.tr.TranslateManual("unkElement", "Elément inconu");
    f.tr.TranslateKey("", "rien"); // no key, no lookup
    std::string text;
    bool rtf = false;
    f.tr.Extensions()[0]->TranslateText("Title", "Titre", text, rtf, {});
    f.tr.StandardText("OK");
    bare.TranslateKey("manual_staErrCm", "Cm <= 0 dans %s");
    EXPECT_EQ(SetTextKeyObserver(before), &recorder);
    f.tr.Translate("After", "Après"); // the observer is gone

    // Keys appear in their full form, prefix included and in call order. A standard text has no
    // French default to report, so "rscOK" comes with an empty one.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Save", "Sauver"}, {"manual_unkElement", "Elément inconu"}, {"RPT_Title", "Titre"},
        {"rscOK", ""},      {"manual_staErrCm", "Cm <= 0 dans %s"},
    };
    EXPECT_EQ(recorder.seen, expected);
}

// The key is what stands between the first "__" and the next one, or the end of the name. A
// trailing number is dropped, so "cb__VarBuild__0" and "cb__VarBuild__1" share one entry; a name
// without "__" has no key.
TEST(Translator, ComponentKeys) {
    EXPECT_EQ(ComponentKeyOf("me__FileNew"), "FileNew");
    EXPECT_EQ(ComponentKeyOf("cb__VarBuild__0"), "VarBuild");
    EXPECT_EQ(ComponentKeyOf("cb__VarBuild__1"), "VarBuild");
    EXPECT_EQ(ComponentKeyOf("Label1"), "");
    EXPECT_EQ(TTranslater::ComponentKey("bb__Print__2"), "Print");
}

TEST(Translator, ComponentTextsFollowTheClassRules) {
    const std::string path = ComponentPath("fmMain", "bb__Print__2");
    // A button: caption under the key, hint under key_hint.
    const auto button = ComponentTexts({TComponentClass::Other, true, true, 0, 0},
                                       ComponentKeyOf("bb__Print__2"), path);
    ASSERT_EQ(button.size(), 2u);
    EXPECT_EQ(button[0].key, (TTextKey{"Print_hint", "fmMain.bb__Print__2.hint"}));
    EXPECT_EQ(button[1].key, (TTextKey{"Print", "fmMain.bb__Print__2"}));
    // No key, nothing to translate.
    EXPECT_TRUE(ComponentTexts({TComponentClass::Other, true, true, 0, 0}, ComponentKeyOf("Label1"),
                               "fmMain.Label1")
                    .empty());

    const auto radio =
        ComponentTexts({TComponentClass::RadioGroup, true, true, 3, 0}, "Mode", "f.rg");
    // Hint, caption and three items make five; items start at position 2, so radio[3] is item 1.
    ASSERT_EQ(radio.size(), 5u);
    EXPECT_EQ(radio[1].slot, TTextSlot::Caption);
    EXPECT_EQ(radio[3].key, (TTextKey{"Mode_items_1", "f.rg.items[1]"}));
    EXPECT_EQ(radio[3].index, 1);

    const auto list = ComponentTexts({TComponentClass::ListBox, true, false, 2, 0}, "L", "f.lb");
    // No caption this time: the hint and two items make three, and item 1 moves up to position 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].slot, TTextSlot::Hint);
    EXPECT_EQ(list[2].key.key, "L_items_1");

    const auto bar = ComponentTexts({TComponentClass::StatusBar, true, true, 0, 2}, "SB", "f.sb");
    // The status bar has a simple text of its own before its panels: hint, caption, simple text
    // and two panels make five.
    ASSERT_EQ(bar.size(), 5u);
    EXPECT_EQ(bar[2].key, (TTextKey{"SB_SimpleText", "f.sb.SimpleText"}));
    EXPECT_EQ(bar[4].key, (TTextKey{"SB_PanelText_1", "f.sb.panels[1].text"}));

    EXPECT_EQ(FormCaptionKey("TfmMain"), (TTextKey{"TfmMain_caption", "TfmMain.caption"}));
}

// The key is "fld_" and the field name. The label a field already has serves as the French default
// when the entry is missing, and CurrentPath is stored as the place of origin.
TEST(Translator, FieldLabelsComeFromFldKeys) {
    Fixture f;
    f.AddRow("fld_Conductivity", "Conductivité", "Wärmeleitfähigkeit");
    TMemTable t({MakeField("Conductivity", FieldType::Float, 0, "Conductivité"),
                 MakeField("Name", FieldType::String, 10, "Nom")});
    f.tr.Language = LanguageGerman;
    f.tr.CurrentPath = "dmCalvane.ta__materials";
    f.tr.TranslateDataSet(t);
    EXPECT_EQ(t.Field("Conductivity").label, "Wärmeleitfähigkeit");
    // The label was "Nom"; it is now the key with its code, while "Nom" itself went into the
    // French text of the new entry.
    EXPECT_EQ(t.Field("Name").label, "fld_Name[de]");
    const auto r = f.dico.Locate("ident", "fld_Name");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(f.dico.AsString(*r, "txt0"), "Nom");
    EXPECT_EQ(f.dico.AsString(*r, "CreateInfo"), "dmCalvane.ta__materials");
}

TEST(Translator, LanguagesAndDictionaryFields) {
    Fixture f;
    EXPECT_EQ(f.tr.LanguageCode(1), "de");
    EXPECT_EQ(f.tr.LanguageName(0), "Français");
    EXPECT_EQ(f.tr.LanguageName(3), "Italian");
    // A number outside the known languages is returned as its own digits.
    EXPECT_EQ(f.tr.LanguageCode(4), "4");
    EXPECT_EQ(f.tr.TextField(2), "txt2");
    EXPECT_EQ(f.tr.DictionaryField(1), "maj");
    EXPECT_EQ(f.tr.DictionaryField(4), "");
    TTranslater none(nullptr);
    EXPECT_EQ(none.DictionaryField(0), "");
    // A translator without a dictionary hands back the default and has nowhere to store the key.
    EXPECT_EQ(none.Translate("Save", "Sauver"), "Sauver");
}

TEST(Translator, StandardDialogTextsAreRegisteredUnderRscKeys) {
    Fixture f;
    // 27 registrations over 19 distinct names.
    EXPECT_EQ(f.tr.RegisteredStrings().size(), 27u);
    // Eight of the 27 registrations repeat a name and find the row already there.
    EXPECT_EQ(f.baseRows, 19u);
    const auto r = f.dico.Locate("ident", "rscAbort");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(f.dico.AsString(*r, "txt0"), "&Abort"); // the first registration creates it
    f.dico.SetValue(*r, "txt1", "Ab&brechen");
    f.tr.Language = LanguageGerman;
    // Follows the edit made directly in the table, so the text is read from the dictionary and not
    // from the registered string.
    EXPECT_EQ(f.tr.StandardText("Abort"), std::optional<std::string>("Ab&brechen"));
    EXPECT_EQ(f.tr.StandardText("Cancel"), std::optional<std::string>("rscCancel[de]"));
    // An unregistered name gives no value at all, where an ordinary lookup would have added the
    // key.
    EXPECT_FALSE(f.tr.StandardText("Nonsense").has_value());
}

TEST(Translator, DictionaryWrittenAndReadBackGivesEqualRows) {
    Fixture f;
    f.tr.Language = LanguageGerman;
    // Quotes and a line break inside a text are the hard case for a file made of quoted lines.
    f.tr.TranslateManual("Quote", "Il a dit \"100 %\"\r\nfin", "test");
    f.AddRow("Multi", "a", "b", "c");
    TempFolder dir{"dico"};
    const std::string file = dir.File("dico.kbm");
    { std::ofstream(file) << "placeholder"; }
    // The placeholder written above is needed: saving replaces an existing file but does not
    // create one.
    ASSERT_TRUE(SaveDictionary(file, f.dico, true));
    TMemTable back;
    std::string msg;
    ASSERT_TRUE(LoadDictionary(file, back, &msg)) << msg;
    ASSERT_EQ(back.RowCount(), f.dico.RowCount());
    ASSERT_EQ(back.FieldCount(), f.dico.FieldCount());
    for (std::size_t r = 0; r < back.RowCount(); ++r)
        for (std::size_t c = 0; c < back.FieldCount(); ++c)
            EXPECT_EQ(back.Value(r, c), f.dico.Value(r, c)) << "row " << r << " col " << c;
}

// Three conditions must hold together: the file exists, the caller asks for saving, and the file
// may be written. Each is missing once here, and the old content must survive.
TEST(Translator, DictionaryIsWrittenOnlyWhenAskedAndWritable) {
    Fixture f;
    TempFolder dir{"dico"};
    const std::string file = dir.File("dico.kbm");
    EXPECT_FALSE(SaveDictionary(file, f.dico, true)); // absent: not created
    EXPECT_FALSE(fs::exists(file));
    { std::ofstream(file) << "old"; }
    EXPECT_FALSE(SaveDictionary(file, f.dico, false)); // saveDico off
    EXPECT_EQ(ReadBytes(file), "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(SaveDictionary(file, f.dico, true)); // read-only: left alone, no error
    EXPECT_EQ(ReadBytes(file), "old");
}

TEST(Translator, MissingOrDamagedDictionaryFallsBackToEmptyTable) {
    TempFolder dir{"dico"};
    // The table definition is opened but never closed, and its only field line is incomplete.
    const std::string damaged = dir.File("bad.kbm");
    { std::ofstream(damaged) << "\"@@TABLEDEF START@@\"\r\n\"ident=Nope,0\"\r\n"; }
    // Complete markers and a data row, but no "ident" column, so no key could ever be found in it.
    const std::string noIdent = dir.File("noident.kbm");
    {
        std::ofstream(noIdent) << "\"@@TABLEDEF START@@\"\r\n"
                                  "\"txt0=Memo,0,\"\"txt0\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n"
                                  "\"@@TABLEDEF END@@\"\r\n\"txt0\",\r\n\"b\",\r\n";
    }
    for (const std::string &file : {dir.File("absent.kbm"), damaged, noIdent}) {
        // Starts with a foreign column, so the checks below show that a failed load replaces the
        // table by an empty dictionary instead of leaving it as it was.
        TMemTable t({MakeField("other", FieldType::Integer)});
        std::string msg;
        EXPECT_FALSE(LoadDictionary(file, t, &msg)) << file;
        // Tests only that the message starts with this text; what follows may differ from case to
        // case.
        EXPECT_EQ(msg.rfind("dico not loaded", 0), 0u) << msg;
        EXPECT_EQ(t.RowCount(), 0u);
        EXPECT_TRUE(t.HasField("ident"));
        // The translator works over the fallback.
        TTranslater tr(&t);
        EXPECT_EQ(tr.Translate("Save", "Sauver"), "Sauver");
    }
}

TEST(Translator, ShippedDictionaryLoadsAndHoldsEngineKeysInFourLanguages) {
    const std::string file = ShippedDataFolder() + "/dico.kbm";
    TMemTable dico;
    std::string msg;
    ASSERT_TRUE(LoadDictionary(file, dico, &msg)) << msg;
    TTranslater tr(&dico);
    // Counted after the translator's constructor, so a standard text it had to add would escape
    // this count; the comparison with the file at the end would reveal it.
    const std::size_t rows = dico.RowCount(); // the standard dialog texts were all there
    // Element kinds are named through the manual lookup.
    for (int lang = 0; lang < 4; ++lang) {
        tr.Language = lang;
        for (int k = 0; k < ElementTypeCount; ++k) {
            const TElementInfo &info = KindInfo(static_cast<TElementType>(k));
            const std::string text =
                tr.TranslateManual(std::string(info.DisplayKey), std::string(info.FrenchName));
            // A bracket would mean the key with its code was shown, as in "manual_unkElement[de]".
            // In French a missing key shows its default without one, so the row count after the
            // loop is needed as well.
            EXPECT_EQ(text.find('['), std::string::npos) << info.DisplayKey << " " << lang;
        }
        for (const auto &s : StandardDialogStrings())
            EXPECT_EQ(tr.StandardText(s.name)->find('['), std::string::npos) << s.name;
    }
    EXPECT_EQ(dico.RowCount(), rows); // nothing was missing
    // Only the form the code looks up is shipped: the data module's Translate adds "manual_".
    EXPECT_FALSE(dico.Locate("ident", "unkElement", true).has_value());
    EXPECT_FALSE(dico.Locate("ident", "NormNameSIAComp", true).has_value());
    tr.Language = LanguageGerman;
    // "März" differs from the default "Mars", which shows that the text comes from the shipped
    // file.
    EXPECT_EQ(tr.TranslateManual("Month3", "Mars"), "März");
    tr.Language = LanguageFrench;
    EXPECT_EQ(tr.TranslateManual("unkElement", "Elément \"%s\" inconu"), "Elément \"%s\" inconu");
    // The shipped file is in the writer's own form.
    EXPECT_EQ(TableToText(dico), ReadTextFile(file));
}
