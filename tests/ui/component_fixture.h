#pragma once
// The editors of the envelopes and their components over copies of the shipped examples: a
// copy opened at a standard, an element's editor of a given class, typing into a number field
// as a person does, and the file texts the form-and-file comparisons write.
#include "cli_calc.h"
#include "editor_fixture.h"

#include "ui/editor/numeric_field.h"

#include <QTest>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace calv::test {

inline std::string ReadAll(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with key's value replaced in the first element block after the line nameLine.
inline std::string WithValueOf(const std::string &text, const std::string &nameLine,
                               const std::string &key, const std::string &value) {
    const std::size_t block = text.find(nameLine);
    EXPECT_NE(block, std::string::npos) << nameLine;
    const std::size_t eq = text.find('=', text.find(key, block));
    return text.substr(0, eq + 1) + " " + value + text.substr(text.find_first_of("\r\n", eq));
}

// Every element of the kind below root (root included), in tree order.
inline void ForEachOfKind(TElement &root, TElementType kind,
                          const std::function<void(TElement &)> &f) {
    if (root.IsA(kind))
        f(root);
    for (const auto &c : root.Children())
        ForEachOfKind(*c, kind, f);
}

class ComponentEditorTest : public EditorTest {
protected:
    // A copy of the example, open, at the norm (-1: as it is); the copy's path.
    std::string OpenCopy(const std::string &example, int norm = -1) {
        const std::string copy = tmp.File("copy_" + std::to_string(++m_copies) + "_" + example);
        std::filesystem::copy_file(ExamplesFolder() + "/" + example, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        OpenFile(copy);
        if (norm >= 0)
            dm->SetNorm(norm);
        return copy;
    }
    // The project before, changed or not, goes without a question.
    void OpenFile(const std::string &file) {
        dm->CloseAllEditors();
        ui.ProcessMessages();
        EXPECT_TRUE(dm->CloseProject(false));
        Open(file);
        EXPECT_EQ(dm->ProjectPath(), file);
    }
    TElement *Find(const std::string &name) {
        return TElement::FindByName(Building(), name, false);
    }
    // The element's editor, opened; it must be of the class.
    template <class TForm> TForm &EditorOf(TElement &element) {
        element.OpenEditor();
        auto *form = dynamic_cast<TForm *>(Form(element));
        EXPECT_NE(form, nullptr) << element.Name();
        return *form;
    }
    void CloseAll() {
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
    static void Type(ui::TNumericField &field, const QString &text) {
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, text);
        field.Validate();
    }

    // Every enabled number field below page fed texts that are no fit number: each keeps a
    // finite number within its range; then 1 is typed.
    static void FeedBadTexts(QWidget &page) {
        const char *bad[] = {"abc", "1..2", "1e999", "-5",
                             "1234567890123456789012345678901234567890"};
        for (ui::TNumericField *field : page.findChildren<ui::TNumericField *>()) {
            if (field->isReadOnly() || !field->isEnabled())
                continue;
            for (const char *text : bad) {
                SCOPED_TRACE(field->objectName().toStdString() + " " + text);
                Type(*field, QString::fromLatin1(text));
                const long double v = field->Value();
                EXPECT_TRUE(std::isfinite(static_cast<double>(v)));
                if (field->ValueRange() != ui::TValueRange::vrAll) {
                    EXPECT_GE(v, 0);
                }
            }
            Type(*field, QStringLiteral("1"));
        }
    }
    // The project saved and calculated by the command-line tool: it calculates.
    void ExpectTheProjectCalculates() {
        const std::string file = tmp.File("calculated.bld");
        ASSERT_TRUE(dm->SaveProject(file));
        int code = -1;
        const std::string printed = CliCalc(file, tmp.File("cli"), code);
        EXPECT_EQ(code, 0) << printed.substr(0, 2000);
    }

private:
    int m_copies = 0;
};

} // namespace calv::test
