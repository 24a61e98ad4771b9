/*
 * Translates interface texts through a dictionary table with one row per key and one text column
 * per language. Key functions derive a dictionary key and a readable origin from form, component
 * and field names; the Translate methods and extensions bring such keys to LookupText. That method
 * finds the row through a cached index, or adds one holding the default text, so the dictionary
 * fills itself as texts are asked for. A text without a translation comes back as its key with the
 * language code between marker characters. Loading and saving the table are separate steps left to
 * the caller.
 */
#include "core/translator.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/table_file.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

// The position in this list is the language number, which TextField turns into a column name: 1 is
// German and reads "txt1". A language added here also needs its column in DictionaryFieldDefs, or
// its lookups give marked keys.
std::vector<TLanguage> StandardLanguages() {
    return {{"fr", "Français"}, {"de", "Deutsch"}, {"en", "English"}, {"it", "Italian"}};
}

// ---- dictionary table -----------------------------------------------------------------------

std::vector<FieldDef> DictionaryFieldDefs() {
    // LookupText, LoadDictionary and DictionaryField reach these columns by name, so a renamed
    // column must be changed there too.
    return {MakeField("ident", FieldType::String, 255),
            MakeField("maj", FieldType::DateTime),
            MakeField("CreateInfo", FieldType::String, 255),
            MakeField("isRTF", FieldType::Boolean),
            MakeField("txt0", FieldType::Memo),
            MakeField("txt1", FieldType::Memo),
            MakeField("txt2", FieldType::Memo),
            MakeField("txt3", FieldType::Memo)};
}

namespace {

bool IsTextColumn(const TMemTable &table, std::string_view name) {
    const auto f = table.FindField(name);
    return f &&
           (table.Field(*f).type == FieldType::String || table.Field(*f).type == FieldType::Memo);
}

// Read-only when nobody may write it, or when this process may not.
bool IsReadOnlyFile(const std::string &fileName) {
    std::error_code ec;
    const auto perms = fs::status(fileName, ec).permissions();
    if (ec)
        return true;
    const auto writeBits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Tested apart from access, which can grant writing to a privileged user even when no write
    // bit is set.
    if ((perms & writeBits) == fs::perms::none)
        return true;
    return ::access(fileName.c_str(), W_OK) != 0;
}

} // namespace

// Reads into a fresh table, so the caller's table is replaced only once the file has been read and
// checked. On failure the caller's table becomes a new dictionary table, its former rows are
// dropped, and the reason goes to message when one is given.
bool LoadDictionary(const std::string &fileName, TMemTable &table, std::string *message) {
    std::string reason;
    try {
        TMemTable loaded = NewDictionaryTable();
        ReadTableFile(fileName, loaded);
        // Only the key and the first language are required; a missing column of another language
        // shows up later as marked keys.
        if (!IsTextColumn(loaded, "ident") || !IsTextColumn(loaded, "txt0"))
            throw Error(fileName + ": no text columns \"ident\" and \"txt0\"");
        table = std::move(loaded);
        if (message)
            message->clear();
        return true;
    } catch (const std::exception &e) {
        reason = e.what();
    }
    table = NewDictionaryTable();
    if (message)
        *message = "dico not loaded: " + reason;
    return false;
}

// Overwrites an existing, writable regular file and creates none: a missing file gives false. A
// failed write also gives false, without a reason, because the exception ends here.
bool SaveDictionary(const std::string &fileName, const TMemTable &table, bool saveDico) {
    if (!saveDico)
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec) || IsReadOnlyFile(fileName))
        return false;
    try {
        WriteTableFile(fileName, table);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool IsReadOnlyDictionaryFile(const std::string &fileName) {
    std::error_code ec;
    // A missing file does not count as read-only, hence the test for existence first.
    return fs::exists(fileName, ec) && IsReadOnlyFile(fileName);
}

// ---- key rules ------------------------------------------------------------------------------

std::string ComponentKeyOf(std::string_view componentName) {
    // The key is the part between the first "__" and the next one, or the end: "Label__Name__2"
    // gives "Name", "Label__Name" gives the same, and "Label1" gives an empty key, for which
    // ComponentTexts lists nothing. Components sharing the middle part share their texts.
    const auto first = componentName.find("__");
    if (first == std::string_view::npos)
        return {};
    std::string_view rest = componentName.substr(first + 2);
    const auto next = rest.find("__");
    if (next != std::string_view::npos)
        rest = rest.substr(0, next);
    return std::string(rest);
}

std::string ComponentPath(std::string_view ownerName, std::string_view componentName) {
    return std::string(ownerName) + "." + std::string(componentName);
}

TTextKey FormCaptionKey(std::string_view formName) {
    // In these pairs the first string is the dictionary key and the second tells where the text is
    // used. For a form "Main" they are "Main_caption" and "Main.caption".
    return {std::string(formName) + "_caption", std::string(formName) + ".caption"};
}

TTextKey CaptionKey(std::string_view key, std::string_view path) {
    return {std::string(key), std::string(path)};
}

TTextKey HintKey(std::string_view key, std::string_view path) {
    return {std::string(key) + "_hint", std::string(path) + ".hint"};
}

TTextKey ItemKey(std::string_view key, std::string_view path, int i) {
    const std::string n = std::to_string(i);
    // Item 2 of key "Size" at path "Main.List" gives "Size_items_2" and "Main.List.items[2]". The
    // number is part of the key, so reordering items attaches the existing translations to other
    // items.
    return {std::string(key) + "_items_" + n, std::string(path) + ".items[" + n + "]"};
}

TTextKey SimpleTextKey(std::string_view key, std::string_view path) {
    return {std::string(key) + "_SimpleText", std::string(path) + ".SimpleText"};
}

TTextKey PanelTextKey(std::string_view key, std::string_view path, int i) {
    const std::string n = std::to_string(i);
    return {std::string(key) + "_PanelText_" + n, std::string(path) + ".panels[" + n + "].text"};
}

TTextKey FieldLabelKey(std::string_view fieldName, std::string_view path) {
    // The key holds the field name without the path, so fields of the same name in different
    // tables share one translation.
    return {"fld_" + std::string(fieldName), std::string(path)};
}

std::string ManualKey(std::string_view key) {
    return "manual_" + std::string(key);
}

std::string ResourceKey(std::string_view name) {
    return "rsc" + std::string(name);
}

// Lists the texts of one component in a fixed order: hint, caption, then those of its class. A
// status bar with a hint, no caption and two panels gives four entries: hint, simple text, panel 0
// and panel 1.
std::vector<TComponentText> ComponentTexts(const TComponentShape &shape, std::string_view key,
                                           std::string_view path) {
    std::vector<TComponentText> texts;
    if (key.empty())
        return texts;
    if (shape.hasHint)
        texts.push_back({TTextSlot::Hint, 0, HintKey(key, path)});
    const bool listLike =
        shape.cls == TComponentClass::ListBox || shape.cls == TComponentClass::ComboBox;
    // List and combo boxes get their items but no caption, even when the shape reports one; a
    // radio group gets both.
    if (shape.hasCaption && !listLike)
        texts.push_back({TTextSlot::Caption, 0, CaptionKey(key, path)});
    switch (shape.cls) {
    case TComponentClass::ListBox:
    case TComponentClass::ComboBox:
    case TComponentClass::RadioGroup:
        for (int i = 0; i < shape.itemCount; ++i)
            texts.push_back({TTextSlot::Item, i, ItemKey(key, path, i)});
        break;
    case TComponentClass::StatusBar:
        texts.push_back({TTextSlot::SimpleText, 0, SimpleTextKey(key, path)});
        for (int i = 0; i < shape.panelCount; ++i)
            texts.push_back({TTextSlot::PanelText, i, PanelTextKey(key, path, i)});
        break;
    case TComponentClass::Other:
        break;
    }
    return texts;
}

// ---- standard dialog texts ------------------------------------------------------------------

const std::vector<TStandardString> &StandardDialogStrings() {
    // Some names stand in both groups. Registering one again finds the row made by the first, so
    // "Abort" keeps the default "&Abort" unless ForceRecreate is set, when the later entry
    // replaces it.
    static const std::vector<TStandardString> strings = {
        // message boxes
        {"OK", "OK"},
        {"Cancel", "Cancel"},
        {"Yes", "&Yes"},
        {"Warning", "Warning"},
        {"Error", "Error"},
        {"Information", "Information"},
        {"Confirm", "Confirm"},
        {"No", "&No"},
        {"Help", "&Help"},
        {"Nohelpavailable", "No help available"},
        {"HelpHelp", "Help"},
        {"Abort", "&Abort"},
        {"Retry", "&Retry"},
        {"All", "&All"},
        {"NoToAll", "N&o to All"},
        {"YesToAll", "Yes to &All"},
        // button captions
        {"OK", "OK"},
        {"Cancel", "Cancel"},
        {"No", "&No"},
        {"Yes", "&Yes"},
        {"Help", "&Help"},
        {"Ignore", "&Ignore"},
        {"Abort", "Abort"},
        {"Retry", "&Retry"},
        {"All", "&All"},
        {"Close", "&Close"},
        {"Open", "Open"},
    };
    return strings;
}

// ---- extension ------------------------------------------------------------------------------

TTranslaterExtension::TTranslaterExtension(TTranslater *translator, std::string keyPrefix)
    : m_translator(translator), m_keyPrefix(std::move(keyPrefix)) {}

void TTranslaterExtension::TranslateText(const std::string &key, const std::string &defaultText,
                                         std::string &text, bool &isRtf,
                                         const std::string &createInfo) {
    // Without a translator the default text is passed through and isRtf keeps the caller's value.
    if (!m_translator) {
        text = defaultText;
        return;
    }
    // The prefix keeps an extension's keys apart from others, and Marker in place of "[]" lets its
    // missing texts be recognised.
    m_translator->LookupText(m_keyPrefix + key, defaultText, text, Marker, isRtf,
                             m_translator->Language,
                             ClassName() + " : " + m_translator->CurrentPath + " " + createInfo);
}

std::string TTranslaterExtension::KeyOfComponentName(std::string_view componentName) const {
    return ComponentKeyOf(componentName);
}

bool TTranslaterExtension::TranslateComponent(const std::any &, const std::string &) {
    return false;
}

// ---- translator -------------------------------------------------------------------------------

TTranslater::TTranslater(TMemTable *dictionary, bool forceRecreate, int language)
    : Language(language), Dictionary(dictionary), Languages(StandardLanguages()),
      ForceRecreate(forceRecreate) {
    // This already performs lookups, so constructing a translator can add rows to the dictionary.
    // It belongs in the body, after Dictionary, Languages and Language are set.
    RegisterDialogStrings();
}

// Finds the row of a key regardless of case, through an index from lower-case key to row number.
// The number holds only until rows are deleted or moved, so use it at once.
std::optional<std::size_t> TTranslater::FindRow(const std::string &key) {
    if (!Dictionary)
        return std::nullopt;
    const auto identField = Dictionary->FindField("ident");
    if (!identField)
        return std::nullopt;
    // Another table or a changed revision makes the row numbers stale, so the whole index is
    // rebuilt.
    if (m_indexTable != Dictionary || m_indexRevision != Dictionary->Revision()) {
        m_index.clear();
        for (std::size_t r = 0; r < Dictionary->RowCount(); ++r) {
            const auto *ident = std::get_if<std::string>(&Dictionary->Value(r, *identField));
            // Rows whose key is null are left out, and try_emplace keeps the first of several rows
            // with equal keys.
            if (ident)
                m_index.try_emplace(LowerCase(*ident), r);
        }
        m_indexTable = Dictionary;
        m_indexRevision = Dictionary->Revision();
    }
    const auto it = m_index.find(LowerCase(key));
    if (it == m_index.end())
        return std::nullopt;
    return it->second;
}

// Joins key, first marker character, language code and second marker character: key "Size" with
// marker "[]" and language 1 gives "Size[de]". A shorter marker just leaves out its missing
// characters.
std::string TTranslater::MissingText(const std::string &key, std::string_view marker,
                                     int language) const {
    std::string text = key;
    if (!marker.empty())
        text += marker[0];
    text += LanguageCode(language);
    if (marker.size() > 1)
        text += marker[1];
    return text;
}

namespace {
// Shared by all translators of the process; atomic so that it can be exchanged while another
// thread looks up a text.
std::atomic<ITextKeyObserver *> keyObserver{nullptr};
} // namespace

ITextKeyObserver *SetTextKeyObserver(ITextKeyObserver *observer) {
    // Returns the previous observer, so a caller can put it back afterwards. The pointer is not
    // owned: the observer must outlive the lookups that use it.
    return keyObserver.exchange(observer);
}

// The central lookup behind the Translate methods. A found row gives its text and its RTF flag; a
// missing one is added with the default text in "txt0". In the cases without a found row isRtf
// stays as the caller set it, and that value is stored in the new row.
void TTranslater::LookupText(const std::string &key, const std::string &defaultText,
                             std::string &text, std::string_view marker, bool &isRtf, int language,
                             const std::string &createInfo) {
    // Told before any early return, so the observer also sees keys looked up without a dictionary.
    if (ITextKeyObserver *observer = keyObserver.load())
        observer->KeyLookedUp(key, defaultText);
    text = defaultText;
    if (!Dictionary)
        return;
    auto row = FindRow(key);
    if (!row || ForceRecreate) {
        const bool deleted = row.has_value();
        if (deleted)
            Dictionary->Delete(*row);
        // An empty default adds no row, so asking for an unknown key this way leaves no trace in
        // the dictionary.
        if (defaultText.empty()) {
            text.clear();
            return;
        }
        // A row without a key could never be found again: every call would add another.
        if (!key.empty() && Dictionary->HasField("ident")) {
            const std::size_t r = Dictionary->Append();
            // Optional columns take what they can hold; a dictionary of another layout still
            // gets its key and French text.
            auto set = [&](std::string_view field, FieldValue value) {
                const auto f = Dictionary->FindField(field);
                FieldValue converted;
                if (f && TMemTable::ConvertValue(Dictionary->Field(*f).type, value, converted))
                    Dictionary->SetValue(r, *f, std::move(converted));
            };
            set("isRTF", isRtf);
            set("ident", key);
            set("maj", Clock ? Clock() : NowDateTime());
            set("CreateInfo", createInfo);
            set("txt0", defaultText);
            // Rows after a deleted one moved: the index is rebuilt on the next lookup.
            if (!deleted && m_indexTable == Dictionary && !Dictionary->IsNull(r, "ident")) {
                // Entering the new row and taking over the revision spares a full rebuild after
                // each added key. This is right only if no row moved and the key was really
                // stored, which the conditions ensure.
                m_index.try_emplace(LowerCase(key), r);
                m_indexRevision = Dictionary->Revision();
            }
        }
        // A new row holds only the text of language 0, so other languages get the marked key until
        // someone translates it.
        if (language != 0)
            text = MissingText(key, marker, language);
        return;
    }
    const auto rtfField = Dictionary->FindField("isRTF");
    // A flag column that is missing or of another type counts as plain text.
    isRtf = rtfField && Dictionary->Field(*rtfField).type == FieldType::Boolean &&
            Dictionary->AsBoolean(*row, *rtfField);
    std::string found;
    if (const auto f = Dictionary->FindField(TextField(language)))
        found = Dictionary->AsString(*row, *f);
    // An empty column counts as untranslated, for language 0 too: the key comes back marked, not
    // the default text.
    text = found.empty() ? MissingText(key, marker, language) : found;
}

void TTranslater::TranslateEntry(const std::string &key, const std::string &defaultText,
                                 std::string &text, bool &isRtf, const std::string &createInfo) {
    LookupText(key, defaultText, text, "[]", isRtf, Language, createInfo);
}

std::string TTranslater::Translate(const std::string &key, const std::string &defaultText) {
    std::string text;
    bool isRtf = false;
    TranslateEntry(key, defaultText, text, isRtf, {});
    return text;
}

void TTranslater::TranslateKey(const std::string &key, const std::string &defaultText,
                               std::string &text, bool &isRtf, const std::string &createInfo) {
    // An empty key gives an empty text, not the default, and leaves the dictionary alone.
    if (key.empty()) {
        text.clear();
        return;
    }
    TranslateEntry(key, defaultText, text, isRtf, createInfo);
}

std::string TTranslater::TranslateKey(const std::string &key, const std::string &defaultText,
                                      const std::string &createInfo) {
    std::string text;
    bool isRtf = false;
    TranslateKey(key, defaultText, text, isRtf, createInfo);
    return text;
}

void TTranslater::TranslateManual(const std::string &key, const std::string &defaultText,
                                  std::string &text, bool &isRtf, const std::string &caller) {
    // Tested before the prefix is added; afterwards the key would be "manual_" and no longer
    // empty.
    if (key.empty()) {
        text.clear();
        return;
    }
    TranslateEntry(ManualKey(key), defaultText, text, isRtf, "Manual call from " + caller);
}

std::string TTranslater::TranslateManual(const std::string &key, const std::string &defaultText,
                                         const std::string &caller) {
    std::string text;
    bool isRtf = false;
    TranslateManual(key, defaultText, text, isRtf, caller);
    return text;
}

void TTranslater::TranslateField(TMemTable &table, std::size_t field) {
    const FieldDef &f = table.Field(field);
    const TTextKey k = FieldLabelKey(f.name, CurrentPath);
    std::string text;
    bool isRtf = false;
    // The field's present label serves as the default, and the current path is stored as the
    // origin of a new row.
    TranslateEntry(k.key, f.DisplayLabel(), text, isRtf, k.info);
    table.SetFieldLabel(field, text);
}

void TTranslater::TranslateDataSet(TMemTable &table) {
    for (std::size_t f = 0; f < table.FieldCount(); ++f)
        TranslateField(table, f);
}

std::string TTranslater::LanguageCode(int index) const {
    // Negative numbers are caught before the cast to an unsigned type. An unknown language shows
    // as its number, so a missing text reads like "Size[7]".
    if (index < 0 || static_cast<std::size_t>(index) >= Languages.size())
        return std::to_string(index);
    return Languages[static_cast<std::size_t>(index)].code;
}

std::string TTranslater::LanguageName(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Languages.size())
        return std::to_string(index);
    return Languages[static_cast<std::size_t>(index)].name;
}

std::string TTranslater::TextField(int index) const {
    // The number is not checked here; LookupText treats a column that does not exist like an
    // untranslated text.
    return "txt" + std::to_string(index);
}

std::string TTranslater::DictionaryField(int kind) const {
    static const char *const names[] = {"ident", "maj", "CreateInfo", "isRTF"};
    // The range test comes before the array access and relies on short-circuit evaluation. The
    // result is empty for an unknown kind, without a dictionary or when the column is absent.
    if (!Dictionary || kind < 0 || kind > 3 || !Dictionary->HasField(names[kind]))
        return {};
    return names[kind];
}

void TTranslater::AddExtension(std::unique_ptr<TTranslaterExtension> extension) {
    // Takes ownership; a null pointer is ignored, so the list holds no empty entries.
    if (extension)
        m_extensions.push_back(std::move(extension));
}

void TTranslater::RegisterDialogStrings() {
    for (const auto &s : StandardDialogStrings())
        RegisterResourceString(s.name, s.defaultText);
}

void TTranslater::RegisterResourceString(const std::string &name, const std::string &currentText) {
    std::string text;
    bool isRtf = false;
    TranslateEntry(ResourceKey(name), currentText, text, isRtf, {});
    // Recorded even when the name is already listed. StandardText stops at the first match, so
    // repeats do no harm there.
    m_registered.push_back({name, currentText});
}

// Answers only for registered names, compared with exact case; others give nullopt, which differs
// from an empty text.
std::optional<std::string> TTranslater::StandardText(std::string_view name) {
    for (const auto &s : m_registered)
        if (s.name == name) {
            std::string text;
            bool isRtf = false;
            // The empty default keeps this query from adding a row: if the row is missing, the
            // result is an empty text.
            LookupText(ResourceKey(name), {}, text, "[]", isRtf, Language, {});
            return text;
        }
    return std::nullopt;
}

} // namespace calv
