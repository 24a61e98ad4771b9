#include "core/element_io.h"

#include "core/table_cache.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <utility>

namespace calv {

// ---- line source -----------------------------------------------------------------------------

TLineSource::TLineSource(std::vector<std::string> lines, std::string fileName)
    : m_own(std::move(lines)), m_lines(m_own), m_fileName(std::move(fileName)) {}

TLineSource::TLineSource(std::span<const std::string> lines, std::string fileName)
    : m_lines(lines), m_fileName(std::move(fileName)) {}

TLineSource TLineSource::Over(const std::vector<std::string> &lines, std::string fileName) {
    return TLineSource(std::span<const std::string>(lines), std::move(fileName));
}

TLineSource TLineSource::Over(const TBlockText &text, std::string fileName) {
    TLineSource source(std::span<const std::string>(), std::move(fileName));
    source.m_text = &text;
    return source;
}

std::string_view TLineSource::Next() {
    if (AtEnd())
        return {};
    const std::size_t i = m_next++;
    return m_text ? (*m_text)[i] : std::string_view(m_lines[i]);
}

std::string TLineSource::Location() const {
    std::string where = " (";
    if (!m_fileName.empty())
        where += m_fileName + ", ";
    return where + TElement::Translate("line", "ligne") + " " + std::to_string(LineNumber()) + ")";
}

// ---- writing ---------------------------------------------------------------------------------

void WriteKeyLine(TextFileWriter &file, std::string_view key, std::string_view value,
                  const std::string &indent) {
    file.WriteLine(indent + PadRight(key, 17) + "= " + Escape(value, '%', ",;"));
}

void WriteElement(TElement &element, TextFileWriter &file, int level, bool inTrash) {
    const std::string indent(static_cast<std::size_t>(2 * level), ' ');
    std::string begin = indent + "BEGIN " + KeywordOfClass(element.ElementType());
    if (element.Model())
        begin += " = " + element.Model()->Guid();
    file.WriteLine(begin);
    const std::string keyIndent = indent + "  ";
    WriteKeyLine(file, "guid", element.Guid(), keyIndent);
    WriteKeyLine(file, "status", inTrash ? "-1" : "0", keyIndent);
    WriteKeyLine(file, "WindowState", element.EditorForm() ? "1" : "-1", keyIndent);
    WriteKeyLine(file, "Name", element.Name(), keyIndent);
    element.WriteLinks(keyIndent, file);
    element.WriteProperties(keyIndent, file);
    for (const auto &c : element.Children())
        WriteElement(*c, file, level + 1, false);
    for (const auto &c : element.Trash())
        WriteElement(*c, file, level + 1, true);
    file.WriteLine(indent + "END");
    element.SetModified(false);
}

// ---- begin lines -----------------------------------------------------------------------------

void SplitBeginLine(const TLineToken &begin, std::string_view &keyword,
                    std::string_view &modelRef) {
    const std::string_view rest = begin.Rest();
    const auto eq = rest.find('=');
    keyword = TrimBlanksView(rest.substr(0, eq));
    modelRef =
        eq == std::string_view::npos ? std::string_view() : TrimBlanksView(rest.substr(eq + 1));
}

bool ParseBeginLine(std::string_view line, TBeginLine &out) {
    const TLineToken token = TokenizeLine(line);
    if (token.Kind != TLineKind::Begin)
        return false;
    std::string_view keyword, modelRef;
    SplitBeginLine(token, keyword, modelRef);
    out.Keyword = keyword;
    out.ModelRef = modelRef;
    return true;
}

TElementType KindOfKeyword(std::string_view keyword, const TLineSource &file) {
    const auto kind = ClassByKeyword(keyword);
    if (!kind)
        throw Error(FormatText(TElement::Translate("unkElement", "Elément \"%s\" inconu"),
                               {Variant(QuoteForMessage(keyword))}) +
                    file.Location());
    return *kind;
}

TElement *FindBeginLineModel(const std::string &ref, TElementType kind, int fileVersion) {
    if (ref.empty())
        return nullptr;
    IElementServices &s = Services();
    return fileVersion <= 2 ? s.FindModelByName(ref, kind) : s.FindModelByGuid(ref);
}

// ---- reading ---------------------------------------------------------------------------------

// Whether a value holds the escape character. Values are short (six bytes on average): a plain
// loop costs less than a call to the library's search.
inline bool HasEscape(std::string_view value) {
    for (const char c : value)
        if (c == '%')
            return true;
    return false;
}

namespace {

// The keys of a table as the reader tries them in turn, by the written key of each property:
// empty where the table's key look-up does not answer that property for that text (a derived
// declaration hides it) or where the element reads the key itself. Built once per table.
using TReaderKeys = std::vector<std::string_view>;

const TReaderKeys &ReaderKeys(const PropTable &table) {
    return TPerTable<TReaderKeys>::Get(table, [](const PropTable &t) {
        TReaderKeys keys(static_cast<std::size_t>(t.Count()));
        for (int i = 0; i < t.Count(); ++i) {
            const std::string_view key = t.At(i).Key;
            if (!key.empty() && !IsBlockHeaderKey(key) && t.IndexOfKey(key) == i)
                keys[static_cast<std::size_t>(i)] = key;
        }
        return keys;
    });
}

// The key look-up of one element's block: files list an element's keys in the order of its
// table, so the property after the last one found is tried first, by the bytes of its key;
// any other key takes TElement::ReadProperty's way. The answer is the property that
// ReadProperty would store the value into, or -1 where it would do anything else.
class TKeyRun {
public:
    explicit TKeyRun(const TElement &e)
        : m_table(e.Props()), m_keys(ReaderKeys(m_table).data()),
          m_count(std::min(m_table.Count(), e.PropertyCount())) {}

    int IndexOf(std::string_view key) {
        const int next = m_last + 1;
        if (next < m_count) {
            const std::string_view k = m_keys[next];
            if (k.size() == key.size() && !k.empty() &&
                detail::SameKeyBytes(k.data(), key.data(), k.size()))
                return m_last = next;
        }
        return Find(key);
    }

private:
    int Find(std::string_view key) {
        if (IsBlockHeaderKey(key))
            return -1;
        const int i = m_table.IndexOfKey(key);
        if (i < 0 || i >= m_count)
            return -1;
        return m_last = i;
    }

    const PropTable &m_table;
    const std::string_view *m_keys;
    int m_count;
    int m_last = -1;
};

} // namespace

// Reads element blocks; remembers the GUIDs it registered so that a failed read can take them
// back.
class TElementReader {
public:
    TElementReader(TLineSource &file, std::optional<int> fileVersion)
        : m_file(file), m_version(fileVersion.value_or(Services().FileVersion())),
          m_registry(Services().GuidRegistry()) {}

    void ReadElement(TElement &e, TElement *parent, TElement *model, int depth) {
        e.Init(parent);
        if (model && e.AcceptsModel(*model))
            model->AddDerived(e);
        const bool linked = e.m_model != nullptr;
        e.InitProperties(linked);
        e.InitExtra(linked);
        ReadBlock(e, depth, false);
        // One look-up: a GUID already registered is not added again.
        if (e.m_guid.empty() || !m_registry.Insert(e.m_guid, &m_added)) {
            e.m_guid = NewGuidText();
            m_registry.Insert(e.m_guid, &m_added);
        }
        e.AfterRead(false);
        e.m_modified = false;
    }

    void ReadModel(TElement &e) {
        e.Init(nullptr);
        e.m_isModel = true;
        e.InitProperties(false);
        e.InitExtra(false);
        ReadBlock(e, 0, true);
        if (e.m_guid.empty())
            e.m_guid = NewGuidText();
        e.AfterRead(true);
        e.m_modified = false;
    }

    void Undo() { m_registry.Remove(m_added); }

    static TElement &Attach(TElementType kind, TElement &parent) {
        return TElement::Adopt(Services().Kinds().NewObject(kind), parent);
    }

    // Takes a failed block out of its parent, wherever its status put it.
    static std::unique_ptr<TElement> Detach(TElement &e, TElement &parent) {
        auto self = e.TakeFrom(parent.m_children);
        return self ? std::move(self) : e.TakeFrom(parent.m_trash);
    }

private:
    // Each line comes tokenized, key and value views into the file's text; only a value with
    // escapes is copied, unescaped.
    void ReadBlock(TElement &e, int depth, bool modelBlock) {
        TKeyRun keys(e);
        while (!m_file.AtEnd()) {
            m_file.ReadKeyLines([&](std::string_view key, std::string_view value, bool percent) {
                ReadKeyLine(e, keys, key, value, percent);
            });
            if (m_file.AtEnd())
                return;
            const TLineToken line = m_file.NextToken();
            if (line.Kind == TLineKind::End)
                return;
            // A model block holds no nested blocks: there such a line is a key line.
            if (!modelBlock && line.Kind == TLineKind::Begin) {
                ReadChild(e, line, depth + 1);
                continue;
            }
            if (line.HasEq)
                ReadKeyLine(e, keys, line.Key, line.Value, HasEscape(line.Value));
        }
    }

    // percent: the value holds the escape character. A key of the element's table is stored
    // here as TElement::ReadProperty would store it; ReadProperty reads the others (the kinds
    // that extend it, the generic stubs, extend it for keys outside their table only).
    void ReadKeyLine(TElement &e, TKeyRun &keys, std::string_view key, std::string_view value,
                     bool percent) {
        if (m_version >= 2 && percent) {
            m_unescaped = Unescape(value, '%');
            value = m_unescaped;
        }
        if (const int i = keys.IndexOf(key); i >= 0)
            e.SetPropertyFromText(e.m_props[static_cast<std::size_t>(i)], value);
        else
            e.ReadProperty(key, value);
    }

    void ReadChild(TElement &parent, const TLineToken &line, int depth) {
        if (depth > MaxElementDepth)
            throw Error(FormatText(TElement::Translate("tooDeepBlocks",
                                                       "Plus de %s niveaux de blocs imbriqués"),
                                   {Variant(static_cast<std::int32_t>(MaxElementDepth))}) +
                        m_file.Location());
        if (++m_created > MaxElementsPerRead)
            throw Error(FormatText(TElement::Translate("tooManyElements",
                                                       "Plus de %s éléments dans le fichier"),
                                   {Variant(static_cast<std::int32_t>(MaxElementsPerRead))}) +
                        m_file.Location());
        std::string_view keyword, modelRef;
        SplitBeginLine(line, keyword, modelRef);
        const TElementType kind = KindOf(keyword);
        TElement *model =
            modelRef.empty() ? nullptr : FindBeginLineModel(std::string(modelRef), kind, m_version);
        TElement &child = Attach(kind, parent);
        ReadElement(child, &parent, model, depth);
    }

    // The kinds of the keywords met last, by their text in the file (which outlives the read):
    // a file repeats a few keywords in any case, and the kind table is searched ignoring case.
    TElementType KindOf(std::string_view keyword) {
        for (const auto &[text, kind] : m_kinds)
            if (text.size() == keyword.size() && !text.empty() && text == keyword)
                return kind;
        const TElementType kind = KindOfKeyword(keyword, m_file);
        m_kinds[m_nextKind] = {keyword, kind};
        m_nextKind = (m_nextKind + 1) % m_kinds.size();
        return kind;
    }

    TLineSource &m_file;
    std::array<std::pair<std::string_view, TElementType>, 8> m_kinds{};
    std::size_t m_nextKind = 0;
    int m_version;
    TGuidRegistry &m_registry;
    TGuidRegistry::TAdded m_added;
    std::string m_unescaped;
    int m_created = 0;
};

TElement &CreateFromText(TElementType kind, TElement &parent, TLineSource &file, TElement *model,
                         std::optional<int> fileVersion) {
    TElementReader reader(file, fileVersion);
    TElement &e = TElementReader::Attach(kind, parent);
    try {
        reader.ReadElement(e, &parent, model, 0);
    } catch (...) {
        reader.Undo();
        TElementReader::Detach(e, parent);
        throw;
    }
    return e;
}

std::unique_ptr<TElement> CreateRootFromText(TElementType kind, TLineSource &file, TElement *model,
                                             std::optional<int> fileVersion) {
    TElementReader reader(file, fileVersion);
    auto e = Services().Kinds().NewObject(kind);
    try {
        reader.ReadElement(*e, nullptr, model, 0);
    } catch (...) {
        reader.Undo();
        throw;
    }
    return e;
}

std::unique_ptr<TElement> CreateModelFromText(TElementType kind, TLineSource &file,
                                              std::optional<int> fileVersion) {
    TElementReader reader(file, fileVersion);
    auto e = Services().Kinds().NewObject(kind);
    reader.ReadModel(*e);
    return e;
}

} // namespace calv
