#include "core/element_io.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

namespace calv {

// ---- line source -----------------------------------------------------------------------------

TLineSource::TLineSource(std::vector<std::string> lines, std::string fileName)
    : m_own(std::move(lines)), m_lines(m_own), m_fileName(std::move(fileName)) {}

TLineSource::TLineSource(std::span<const std::string> lines, std::string fileName)
    : m_lines(lines), m_fileName(std::move(fileName)) {}

TLineSource TLineSource::Over(const std::vector<std::string> &lines, std::string fileName) {
    return TLineSource(std::span<const std::string>(lines), std::move(fileName));
}

const std::string &TLineSource::Next() {
    static const std::string empty;
    if (AtEnd())
        return empty;
    return m_lines[m_next++];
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

namespace {

// The first token of a trimmed line (up to a blank or a tab) and the rest after it.
std::string FirstToken(const std::string &line, std::string &rest) {
    const auto p = line.find_first_of(" \t");
    if (p == std::string::npos) {
        rest.clear();
        return line;
    }
    rest = line.substr(p + 1);
    return line.substr(0, p);
}

} // namespace

bool ParseBeginLine(const std::string &line, TBeginLine &out) {
    std::string rest;
    if (UpperCase(FirstToken(TrimBlanks(line), rest)) != "BEGIN")
        return false;
    const auto eq = rest.find('=');
    out.Keyword = TrimBlanks(rest.substr(0, eq));
    out.ModelRef = eq == std::string::npos ? std::string() : TrimBlanks(rest.substr(eq + 1));
    return true;
}

TElementType KindOfKeyword(const std::string &keyword, const TLineSource &file) {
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
        if (e.m_guid.empty() || m_registry.Contains(e.m_guid))
            e.m_guid = NewGuidText();
        m_registry.Add(e.m_guid);
        m_added.push_back(e.m_guid);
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

    void Undo() {
        for (const auto &guid : m_added)
            m_registry.Remove(guid);
        m_added.clear();
    }

    static TElement &Attach(TElementType kind, TElement &parent) {
        return TElement::Adopt(Services().Kinds().NewObject(kind), parent);
    }

    // Takes a failed block out of its parent, wherever its status put it.
    static std::unique_ptr<TElement> Detach(TElement &e, TElement &parent) {
        auto self = e.TakeFrom(parent.m_children);
        return self ? std::move(self) : e.TakeFrom(parent.m_trash);
    }

private:
    // Each line is looked at through views into the file's text; only the key and value are
    // copied, into buffers that serve every line of the block.
    void ReadBlock(TElement &e, int depth, bool modelBlock) {
        std::string key, value;
        while (!m_file.AtEnd()) {
            const std::string_view line = TrimBlanksView(m_file.Next());
            std::size_t tokenEnd = 0;
            while (tokenEnd < line.size() && line[tokenEnd] != ' ' && line[tokenEnd] != '\t')
                ++tokenEnd;
            const std::string_view token = line.substr(0, tokenEnd);
            if (SameText(token, "END"))
                return;
            // A model block holds no nested blocks: there such a line is a key line.
            if (!modelBlock && SameText(token, "BEGIN")) {
                ReadChild(e, std::string(line), depth + 1);
                continue;
            }
            const auto eq = line.find('=');
            if (eq == std::string_view::npos)
                continue;
            key.assign(TrimBlanksView(line.substr(0, eq)));
            value.assign(TrimBlanksView(line.substr(eq + 1)));
            if (m_version >= 2 && value.find('%') != std::string::npos)
                value = Unescape(value, '%');
            e.ReadProperty(key, value);
        }
    }

    void ReadChild(TElement &parent, const std::string &line, int depth) {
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
        TBeginLine begin;
        ParseBeginLine(line, begin);
        const TElementType kind = KindOfKeyword(begin.Keyword, m_file);
        TElement *model = FindBeginLineModel(begin.ModelRef, kind, m_version);
        TElement &child = Attach(kind, parent);
        ReadElement(child, &parent, model, depth);
    }

    TLineSource &m_file;
    int m_version;
    TGuidRegistry &m_registry;
    std::vector<std::string> m_added;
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
