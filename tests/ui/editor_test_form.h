/*
 * Defines a door kind with text, real, integer and list properties, and an editor form that edits
 * all of them but the list. The ids looked up in the property table join the two: the form's
 * constructor binds each id to a widget, and tests write values through the same ids. Opening a
 * door's editor needs the form registered first, under the name the kind returns from
 * EditorFormClass.
 */
#pragma once
// A small kind and its bound editor form, as a real form is written: a layout and one line
// per input.
#include "core/element.h"
#include "ui/editor/element_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <string_view>

namespace calv::test {

// A mask with only bit 6 set, 64, which still fits the eight-bit type.
inline constexpr std::uint8_t SbemOnly = 1 << 6;

class TTestDoor : public TKind<TTestDoor, TElement, eltElemItemDoor> {
public:
    static constexpr PropDecl Decls[] = {
        Text("Description", "Porte"), Real("Width", "0.9"), Int("Leaves", "1"),
        Int("Insulated", "1"),        Int("Frame", "1"),    Real("SbemFactor", "1").Norms(SbemOnly),
        RealList("Monthly", "1,2,3"),
    };
    // Builds on the base element's table. It must stay after Decls and before the ids, since each
    // constexpr initializer uses the one above it.
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto Description = Table.Id<Text>("Description");
    static constexpr auto Width = Table.Id<Real>("Width");
    static constexpr auto Leaves = Table.Id<Int>("Leaves");
    static constexpr auto Insulated = Table.Id<Int>("Insulated");
    static constexpr auto Frame = Table.Id<Int>("Frame");
    static constexpr auto SbemFactor = Table.Id<Real>("SbemFactor");
    std::string EditorFormClass() const override { return "TfmTestDoor"; }
};

// Runs parallel to FrameDefaults: index 1 is FrameMetal here and "Métal" there, so both lists
// change together.
inline constexpr std::array<std::string_view, 3> FrameNames{"FrameWood", "FrameMetal",
                                                            "FramePlastic"};
inline constexpr std::array<std::string_view, 3> FrameDefaults{"Bois", "Métal", "Plastique"};

class TfmTestDoor : public ui::TfmElement {
public:
    TfmTestDoor(ui::TEditorContext &context, QWidget *parent) : TfmElement(context, parent) {
        setObjectName(QStringLiteral("fmTestDoor"));
        auto *form = new QFormLayout(Body());
        // The object name is la__ plus a dictionary ident: la__TestWidth goes with the row
        // TestWidth.
        const auto label = [this](const char *name, const char *text) {
            auto *l = new QLabel(QString::fromUtf8(text), Body());
            l->setObjectName(QString::fromLatin1(name));
            return l;
        };
        laDescription = label("la__TestDescription", "Description");
        laWidth = label("la__TestWidth", "Largeur [m]");
        laLeaves = label("la__TestLeaves", "Vantaux");
        laFrame = label("la__TestFrame", "Cadre");
        laFactor = label("la__TestSbemFactor", "Facteur SBEM");
        edDescription = new QLineEdit(Body());
        neWidth = new ui::TNumericField(Body());
        neWidth->SetValueType(ui::TValueType::vtFloat);
        neLeaves = new ui::TNumericField(Body());
        // The check box shows its own text, so its row has a null label and its binding names
        // none.
        cbInsulated = new QCheckBox(QStringLiteral("Isolée"), Body());
        cbInsulated->setObjectName(QStringLiteral("cb__TestInsulated"));
        cbFrame = new QComboBox(Body());
        neFactor = new ui::TNumericField(Body());
        neFactor->SetValueType(ui::TValueType::vtFloat);
        form->addRow(laDescription, edDescription);
        form->addRow(laWidth, neWidth);
        form->addRow(laLeaves, neLeaves);
        form->addRow(nullptr, cbInsulated);
        form->addRow(laFrame, cbFrame);
        form->addRow(laFactor, neFactor);

        // Binding comes last because the widget pointers have no value until the lines above
        // assign them.
        Bind(TTestDoor::Description, edDescription).Label(laDescription);
        Bind(TTestDoor::Width, neWidth).Label(laWidth);
        Bind(TTestDoor::Leaves, neLeaves).Label(laLeaves);
        Bind(TTestDoor::Insulated, cbInsulated);
        Bind(TTestDoor::Frame, cbFrame).Label(laFrame);
        Bind(TTestDoor::SbemFactor, neFactor).Label(laFactor);
    }
    // The frame names are combo items, not a caption with an object name, so they are filled in
    // here after each translation.
    void AfterTranslate(int language) override {
        TfmElement::AfterTranslate(language);
        ui::FillComboFromEnum(*cbFrame, FrameNames, FrameDefaults, false);
    }
    // One action setting two values: the window's own handler.
    void SetStandardSize() {
        // Both writes share one SetProps call; 0.9 and 1 equal the declared defaults.
        SetProps([](TElement &e) {
            e.Set(TTestDoor::Width, 0.9L, UserChange);
            e.Set(TTestDoor::Leaves, 1, UserChange);
        });
    }
    void UpdateDependent() override {
        TfmElement::UpdateDependent();
        ++Dependents;
    }

    QLabel *laDescription, *laWidth, *laLeaves, *laFrame, *laFactor;
    QLineEdit *edDescription;
    ui::TNumericField *neWidth, *neLeaves, *neFactor;
    QCheckBox *cbInsulated;
    QComboBox *cbFrame;
    int Dependents = 0;
};

} // namespace calv::test
