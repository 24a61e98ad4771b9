#pragma once
// The translator: every shown text comes from the dictionary table by key, French being the
// source language. A key the dictionary lacks is added with its French default, so the
// dictionary grows while the program runs. The walk over windows lives in the GUI; this side
// holds the lookups and the key rules it follows.
#include "core/toolbox/mem_table.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calv {

inline constexpr int LanguageFrench = 0;
inline constexpr int LanguageGerman = 1;
inline constexpr int LanguageEnglish = 2;
inline constexpr int LanguageItalian = 3;

struct TLanguage {
    std::string code; // "fr"
    std::string name; // "Français"
};

// fr Français, de Deutsch, en English, it Italian: the order gives the language indexes.
std::vector<TLanguage> StandardLanguages();

// ---- dictionary table -----------------------------------------------------------------------

// ident, maj, CreateInfo, isRTF, txt0..txt3.
std::vector<FieldDef> DictionaryFieldDefs();
inline TMemTable NewDictionaryTable() {
    return TMemTable(DictionaryFieldDefs());
}

// Reads the dictionary file into table. On any failure (missing, unreadable or damaged file,
// or one without the columns "ident" and "txt0") the table becomes an empty dictionary, the
// message ("dico not loaded" followed by the reason) goes to *message and the result is
// false: the program goes on with French defaults.
bool LoadDictionary(const std::string &fileName, TMemTable &table, std::string *message = nullptr);
// Writes the dictionary back only when saveDico is set and the file exists and is writable
// (a read-only file is left alone). Never throws; true when the file was written.
bool SaveDictionary(const std::string &fileName, const TMemTable &table, bool saveDico);
// The file exists and SaveDictionary would leave it alone for its rights.
bool IsReadOnlyDictionaryFile(const std::string &fileName);

// ---- key rules ------------------------------------------------------------------------------

// The text after the first "__", cut before the next "__"; empty when the name holds none.
// "me__FileNew" -> "FileNew", "cb__VarBuild__1" -> "VarBuild", "Label1" -> "".
std::string ComponentKeyOf(std::string_view componentName);

// A dictionary key and the creation information stored with a new entry.
struct TTextKey {
    std::string key;
    std::string info;
    friend bool operator==(const TTextKey &, const TTextKey &) = default;
};

// "owner.component": the CurrentPath of a component being translated.
std::string ComponentPath(std::string_view ownerName, std::string_view componentName);
TTextKey FormCaptionKey(std::string_view formName);                        // name_caption
TTextKey CaptionKey(std::string_view key, std::string_view path);          // key
TTextKey HintKey(std::string_view key, std::string_view path);             // key_hint
TTextKey ItemKey(std::string_view key, std::string_view path, int i);      // key_items_i
TTextKey SimpleTextKey(std::string_view key, std::string_view path);       // key_SimpleText
TTextKey PanelTextKey(std::string_view key, std::string_view path, int i); // key_PanelText_i
TTextKey FieldLabelKey(std::string_view fieldName, std::string_view path); // fld_name
std::string ManualKey(std::string_view key);                               // manual_key
std::string ResourceKey(std::string_view name);                            // rsc + name

// What a component offers to translation, by the class rules of the window walk.
enum class TComponentClass { Other, ListBox, ComboBox, RadioGroup, StatusBar };
enum class TTextSlot { Hint, Caption, Item, SimpleText, PanelText };

struct TComponentShape {
    TComponentClass cls = TComponentClass::Other;
    bool hasHint = false;    // has a hint property
    bool hasCaption = false; // has a caption property
    int itemCount = 0;       // list box, combo box, radio group
    int panelCount = 0;      // status bar
};

struct TComponentText {
    TTextSlot slot = TTextSlot::Caption;
    int index = 0; // item or panel index
    TTextKey key;
};

// The texts of one component in the order they are translated; nothing for an empty key.
std::vector<TComponentText> ComponentTexts(const TComponentShape &shape, std::string_view key,
                                           std::string_view path);

// ---- standard dialog texts ------------------------------------------------------------------

struct TStandardString {
    std::string name;        // resource name; the key is "rsc" + name
    std::string defaultText; // the text registered as default
};
// The message-box texts, then the button captions; a name may appear twice (one key).
const std::vector<TStandardString> &StandardDialogStrings();

// ---- key observer -----------------------------------------------------------------------------

// Sees every key any translator of the process looks up, with the French default given. The
// program installs none; tests install one to collect the keys the program asks for.
class ITextKeyObserver {
public:
    virtual ~ITextKeyObserver() = default;
    // Called on the thread that looks the text up; calculations may run on several.
    virtual void KeyLookedUp(std::string_view key, std::string_view frenchDefault) = 0;
};
// Installs the observer (nullptr: none) and returns the one it replaces.
ITextKeyObserver *SetTextKeyObserver(ITextKeyObserver *observer);

// ---- translator -------------------------------------------------------------------------------

class TTranslater;

// Claims special components of the window walk; keys get a prefix of their own.
class TTranslaterExtension {
public:
    TTranslaterExtension(TTranslater *translator, std::string keyPrefix);
    virtual ~TTranslaterExtension() = default;
    TTranslaterExtension(const TTranslaterExtension &) = delete;
    TTranslaterExtension &operator=(const TTranslaterExtension &) = delete;

    // Looks up prefix + key with the extension's marker; without a translator the default.
    virtual void TranslateText(const std::string &key, const std::string &defaultText,
                               std::string &text, bool &isRtf, const std::string &createInfo);
    virtual std::string KeyOfComponentName(std::string_view componentName) const;
    // True when the extension translated the component itself. The component is whatever the
    // GUI walk passes (a QObject pointer there).
    virtual bool TranslateComponent(const std::any &component, const std::string &key);
    // Put in front of the creation information of its entries.
    virtual std::string ClassName() const { return "TTranslaterExtension"; }

    TTranslater *Translator() const { return m_translator; }
    const std::string &KeyPrefix() const { return m_keyPrefix; }
    std::string Marker = "[]";

private:
    TTranslater *m_translator;
    std::string m_keyPrefix;
};

class TTranslater {
public:
    // dictionary is not owned and may be null (every lookup then gives its default). The
    // language list starts as StandardLanguages(); the standard dialog texts are registered.
    explicit TTranslater(TMemTable *dictionary, bool forceRecreate = false, int language = 0);
    TTranslater(const TTranslater &) = delete;
    TTranslater &operator=(const TTranslater &) = delete;

    bool TranslateAllDatasets = true;
    int Language = 0;
    TMemTable *Dictionary = nullptr;
    std::string CurrentPath;
    std::vector<TLanguage> Languages;
    bool ForceRecreate = false;
    // Time stamp of new entries.
    std::function<TDateTime()> Clock = NowDateTime;

    // The lookup rule: a missing key is added with its non-empty default (shown as is in
    // French, as key + marker + language code in other languages); an empty default adds
    // nothing and gives the empty text; a found entry with an empty text gives key + marker +
    // code in every language. isRtf is read from a found entry and stored in a new one.
    void LookupText(const std::string &key, const std::string &defaultText, std::string &text,
                    std::string_view marker, bool &isRtf, int language,
                    const std::string &createInfo);
    // LookupText with "[]" and the current language.
    void TranslateEntry(const std::string &key, const std::string &defaultText, std::string &text,
                        bool &isRtf, const std::string &createInfo);
    std::string Translate(const std::string &key, const std::string &defaultText);
    // As TranslateEntry; the empty key gives the empty text.
    void TranslateKey(const std::string &key, const std::string &defaultText, std::string &text,
                      bool &isRtf, const std::string &createInfo);
    std::string TranslateKey(const std::string &key, const std::string &defaultText,
                             const std::string &createInfo = {});
    // Key "manual_" + key, creation information "Manual call from " + caller; the empty key
    // gives the empty text.
    void TranslateManual(const std::string &key, const std::string &defaultText, std::string &text,
                         bool &isRtf, const std::string &caller);
    std::string TranslateManual(const std::string &key, const std::string &defaultText,
                                const std::string &caller = {});

    // Every column label of the table from "fld_" + column name, default its current label.
    void TranslateDataSet(TMemTable &table);
    void TranslateField(TMemTable &table, std::size_t field);

    // "fr", "Français"...; an index outside the list gives the number as text.
    std::string LanguageCode(int index) const;
    std::string LanguageName(int index) const;
    // "txt" + index.
    std::string TextField(int index) const;
    // ident, maj, CreateInfo, isRTF for the kinds 0 to 3; empty otherwise or without dictionary.
    std::string DictionaryField(int kind) const;

    // The translator owns the extension from then on; nothing for none.
    void AddExtension(std::unique_ptr<TTranslaterExtension> extension);
    const std::vector<std::unique_ptr<TTranslaterExtension>> &Extensions() const {
        return m_extensions;
    }
    static std::string ComponentKey(std::string_view componentName) {
        return ComponentKeyOf(componentName);
    }

    // Registers every standard dialog text (done by the constructor).
    void RegisterDialogStrings();
    // Looks "rsc" + name up with the current text as default (creating the entry) and records
    // the name.
    void RegisterResourceString(const std::string &name, const std::string &currentText);
    const std::vector<TStandardString> &RegisteredStrings() const { return m_registered; }
    // The text a standard dialog string shows: the dictionary text of its key in the current
    // language, looked up with an empty default; nullopt when the name was not registered.
    std::optional<std::string> StandardText(std::string_view name);

private:
    std::optional<std::size_t> FindRow(const std::string &key);
    std::string MissingText(const std::string &key, std::string_view marker, int language) const;

    std::vector<std::unique_ptr<TTranslaterExtension>> m_extensions;
    std::vector<TStandardString> m_registered;
    // Folded key -> first row with it; rebuilt when the table's revision moves.
    std::unordered_map<std::string, std::size_t> m_index;
    const TMemTable *m_indexTable = nullptr;
    std::uint64_t m_indexRevision = 0;
};

} // namespace calv
