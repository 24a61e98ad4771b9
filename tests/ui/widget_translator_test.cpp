/*
 * Runs the widget translation pass over small windows built in code and compares the texts they
 * show with a dictionary held in memory. The fixture fills the table and gives the translator a
 * pointer to it; a test then builds a window with French texts, picks a language, runs
 * TranslateForm or SwitchLanguage and reads the widgets back. Keys come from object names: the
 * part after the first double underscore, with endings for captions, hints, items and columns.
 * Further tests install a Qt translator for button and column texts, and the last one runs the
 * shared translation check against the shipped dictionary to see it fail.
 */
#include "core/gui/widget_translator.h"
#include "translation_check.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace calv;
using namespace calv::gui;

namespace {

struct TRow {
    // The key without the widget's prefix: "Print" serves an object named "bt__Print__2".
    const char *ident;
    // The order French, German, English, Italian is the order in which AddRows appends the texts,
    // so a row written in another order would put texts under the wrong language.
    const char *fr, *de, *en, *it;
};

// Replaces the row of the same key (the translator registers the "rsc" rows itself).
void AddRows(TMemTable &table, std::initializer_list<TRow> rows) {
    for (const TRow &r : rows) {
        // The old row goes first so that the key stays unique; with two rows of one key, a later
        // Locate could return the stale one.
        if (const auto old = table.Locate("ident", std::string(r.ident)))
            table.Delete(*old);
        // The values are positional and have to follow the column order of the dictionary table:
        // the key, three columns without content of their own here, then the four texts.
        table.AppendValues({std::string(r.ident), std::monostate{}, std::string(), false,
                            std::string(r.fr), std::string(r.de), std::string(r.en),
                            std::string(r.it)});
    }
}

// A frame with one labelled widget of its own.
class TSampleFrame : public QWidget, public ITranslatedFrame {
public:
    // The frame's own object name matters beyond lookup: a key found inside it is recorded under
    // "fr__Shadow" and not under the window's name.
    explicit TSampleFrame(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("fr__Shadow"));
        auto *label = new QLabel(QStringLiteral("Ombrage"), this);
        label->setObjectName(QStringLiteral("la__Shading"));
    }
};

// A small window with nested widgets of every kind the pass handles.
class TSampleWindow : public QMainWindow, public ITranslatedWindow {
public:
    // The French texts set here are the same as the French column of the fixture's rows, so a pass
    // in French has to leave the window looking unchanged. A widget added here with a key also
    // needs a row in the fixture, or the pass adds one itself.
    TSampleWindow() {
        setObjectName(QStringLiteral("fmSample"));
        setWindowTitle(QStringLiteral("Exemple"));
        auto *central = new QWidget(this);
        auto *layout = new QVBoxLayout(central);
        auto *group = new QGroupBox(QStringLiteral("Options"), central);
        group->setObjectName(QStringLiteral("gb__Options"));
        auto *inner = new QVBoxLayout(group);
        name = new QLabel(QStringLiteral("Nom:"), group);
        name->setObjectName(QStringLiteral("la__Name"));
        // The tool tip has a row of its own, "Name_hint", next to "Name" for the text.
        name->setToolTip(QStringLiteral("Le nom du projet"));
        inner->addWidget(name);
        reason = new QComboBox(group);
        reason->setObjectName(QStringLiteral("cb__Reason"));
        reason->addItems(
            {QStringLiteral("Commercial"), QStringLiteral("Bugs"), QStringLiteral("Autre")});
        // The selected item is not the first one, so a pass that refills the list and falls back
        // to index 0 is noticed.
        reason->setCurrentIndex(2);
        inner->addWidget(reason);
        fixed = new QLabel(QStringLiteral("Fixe"), group);
        // Without a double underscore the name gives no key, so this label has to read "Fixe" in
        // every language.
        fixed->setObjectName(QStringLiteral("Label1"));
        inner->addWidget(fixed);
        layout->addWidget(group);
        print = new QPushButton(QStringLiteral("Imprimer"), central);
        // The trailing "__2" is no part of the key: the button takes its text from the row
        // "Print".
        print->setObjectName(QStringLiteral("bt__Print__2"));
        layout->addWidget(print);
        missing = new QLabel(QStringLiteral("Seulement en français"), central);
        // The German text of this row is empty on purpose. Shown leaves this label out, because in
        // German it shows its key and not a translation.
        missing->setObjectName(QStringLiteral("la__OnlyFrench"));
        layout->addWidget(missing);
        layers = new QTableWidget(2, 2, central);
        layers->setObjectName(QStringLiteral("tw__Layers"));
        // Each header is looked up by its column index, here "Layers_cols_0" and "Layers_cols_1".
        layers->setHorizontalHeaderLabels({QStringLiteral("Couche"), QStringLiteral("Epaisseur")});
        layout->addWidget(layers);
        tree = new QTreeWidget(central);
        tree->setObjectName(QStringLiteral("tv__Elements"));
        tree->setHeaderLabels({QStringLiteral("Elément")});
        layout->addWidget(tree);
        tabs = new QTabWidget(central);
        tabs->setObjectName(QStringLiteral("pc__Pages"));
        // Made without a parent because addTab hands the page to the tab widget. The tab's text is
        // found through the page's object name, so "ts__General" leads to the row "General".
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("ts__General"));
        tabs->addTab(page, QStringLiteral("Général"));
        layout->addWidget(tabs);
        frame = new TSampleFrame(central);
        layout->addWidget(frame);
        setCentralWidget(central);
        // The ampersand marks the shortcut letter and belongs to the dictionary text, since each
        // language may put it on another letter: "&Quitter" becomes "&Beenden".
        file = menuBar()->addMenu(QStringLiteral("&Fichier"));
        file->setObjectName(QStringLiteral("mm__File"));
        fileNew = file->addAction(QStringLiteral("&Nouveau"));
        fileNew->setObjectName(QStringLiteral("me__FileNew"));
        fileNew->setToolTip(QStringLiteral("Nouveau projet"));
        fileQuit = file->addAction(QStringLiteral("&Quitter"));
        fileQuit->setObjectName(QStringLiteral("me__FileQuit"));
    }
    // The language is recorded before the throw, so a test can still see that the call took place.
    // The exception must not stop the pass: the widgets are translated and AfterTranslate is
    // called all the same.
    void BeforeTranslate(int language) override {
        before.push_back(language);
        throw std::runtime_error("ignored");
    }
    void AfterTranslate(int language) override { after.push_back(language); }

    // Plain pointers into the Qt object tree. The window deletes these objects through their
    // parents, so they are valid only as long as the window lives.
    QLabel *name, *fixed, *missing;
    QComboBox *reason;
    QPushButton *print;
    QTableWidget *layers;
    QTreeWidget *tree;
    QTabWidget *tabs;
    TSampleFrame *frame;
    QMenu *file;
    QAction *fileNew, *fileQuit;
    // One entry per call, in call order, which lets a test check both the number of passes and the
    // language of each.
    std::vector<int> before, after;
};

// GoogleTest builds a new fixture object for each test, so rows that one test adds or that a pass
// registers do not reach the next test through this table.
class WidgetTranslation : public ::testing::Test {
protected:
    // The key endings show what a row is for: "_caption" for a window title, "_hint" for a tool
    // tip, "_items_N" for the entries of a list and "_cols_N" for table or tree headers, with N
    // counted from 0.
    WidgetTranslation() {
        AddRows(
            dictionary,
            {{"fmSample_caption", "Exemple", "Beispiel", "Example", "Esempio"},
             {"Options", "Options", "Optionen", "Options", "Opzioni"},
             {"Name", "Nom:", "Name:", "Name:", "Nome:"},
             {"Name_hint", "Le nom du projet", "Der Projektname", "The project name",
              "Il nome del progetto"},
             {"Reason_items_0", "Commercial", "Kommerziell", "Sales", "Commerciale"},
             {"Reason_items_1", "Bugs", "Fehler", "Bugs", "Errori"},
             {"Reason_items_2", "Autre", "Andere", "Other", "Altro"},
             {"Print", "Imprimer", "Drucken", "Print", "Stampa"},
             {"OnlyFrench", "Seulement en français", "", "Only in French", "Solo in francese"},
             {"Layers_cols_0", "Couche", "Schicht", "Layer", "Strato"},
             {"Layers_cols_1", "Epaisseur", "Dicke", "Thickness", "Spessore"},
             {"Elements_cols_0", "Elément", "Element", "Element", "Elemento"},
             {"General", "Général", "Allgemein", "General", "Generale"},
             {"Shading", "Ombrage", "Beschattung", "Shading", "Ombreggiamento"},
             {"File", "&Fichier", "&Datei", "&File", "&File"},
             {"FileNew", "&Nouveau", "&Neu", "&New", "&Nuovo"},
             {"FileNew_hint", "Nouveau projet", "Neues Projekt", "New project", "Nuovo progetto"},
             {"FileQuit", "&Quitter", "&Beenden", "&Quit", "&Esci"}});
    }

    // What the window shows, in the order of the expectation tables below.
    static std::vector<QString> Shown(const TSampleWindow &w) {
        // The vectors are compared position by position, so a new entry here needs one at the same
        // place in each expectation table. The frame's text is read from the first label found in
        // it, which is enough while the frame has only one.
        return {w.windowTitle(),
                w.name->text(),
                w.name->toolTip(),
                w.reason->itemText(0),
                w.reason->itemText(1),
                w.reason->itemText(2),
                w.print->text(),
                w.layers->horizontalHeaderItem(0)->text(),
                w.layers->horizontalHeaderItem(1)->text(),
                w.tree->headerItem()->text(0),
                w.tabs->tabText(0),
                w.frame->findChild<QLabel *>()->text(),
                w.file->title(),
                w.fileNew->text(),
                w.fileNew->toolTip(),
                w.fileQuit->text(),
                w.fixed->text()};
    }

    static std::vector<QString> Texts(std::initializer_list<const char *> texts) {
        // The literals hold UTF-8 bytes, so they are decoded as such; accented texts like
        // "Général" depend on it.
        std::vector<QString> v;
        for (const char *t : texts)
            v.push_back(QString::fromUtf8(t));
        return v;
    }

    TMemTable dictionary = NewDictionaryTable();
    // Declared after the dictionary because it keeps a pointer to it: members are built in this
    // order and destroyed in reverse, so the table outlives the translator.
    TTranslater translator{&dictionary};
};

// French comes last although it is the language of the built window: the rows must give back the
// same texts, accents and shortcut marks included.
TEST_F(WidgetTranslation, TranslatesEveryKindOfTextIntoEachLanguage) {
    const std::vector<std::pair<int, std::vector<QString>>> cases = {
        {LanguageGerman,
         Texts({"Beispiel", "Name:", "Der Projektname", "Kommerziell", "Fehler", "Andere",
                "Drucken", "Schicht", "Dicke", "Element", "Allgemein", "Beschattung", "&Datei",
                "&Neu", "Neues Projekt", "&Beenden", "Fixe"})},
        {LanguageEnglish, Texts({"Example", "Name:", "The project name", "Sales", "Bugs", "Other",
                                 "Print", "Layer", "Thickness", "Element", "General", "Shading",
                                 "&File", "&New", "New project", "&Quit", "Fixe"})},
        {LanguageItalian,
         Texts({"Esempio", "Nome:", "Il nome del progetto", "Commerciale", "Errori", "Altro",
                "Stampa", "Strato", "Spessore", "Elemento", "Generale", "Ombreggiamento", "&File",
                "&Nuovo", "Nuovo progetto", "&Esci", "Fixe"})},
        {LanguageFrench,
         Texts({"Exemple", "Nom:", "Le nom du projet", "Commercial", "Bugs", "Autre", "Imprimer",
                "Couche", "Epaisseur", "Elément", "Général", "Ombrage", "&Fichier", "&Nouveau",
                "Nouveau projet", "&Quitter", "Fixe"})},
    };
    // A new window for each language starts from the French texts again, so no result can depend
    // on the language tested before it.
    for (const auto &[language, expected] : cases) {
        TSampleWindow window;
        translator.Language = language;
        TranslateForm(translator, window);
        EXPECT_EQ(Shown(window), expected) << "language " << language;
        // The items are replaced by translated ones, yet the third stays selected.
        EXPECT_EQ(window.reason->currentIndex(), 2) << "language " << language;
    }
}

// An empty text in a row that exists is treated as missing: the widget shows the key followed by
// the language code in brackets. Another language of the same row is not affected.
TEST_F(WidgetTranslation, MissingGermanTextShowsTheKeyWithTheCodeOnlyThere) {
    TSampleWindow window;
    translator.Language = LanguageGerman;
    TranslateForm(translator, window);
    EXPECT_EQ(window.missing->text(), QStringLiteral("OnlyFrench[de]"));
    const QStringList untranslated = test::UntranslatedTexts(window, translator);
    // An entry of the report is the object name, a colon and the text shown. Being the only entry,
    // it also proves that the other widgets, "Fixe" included, are not reported.
    EXPECT_EQ(untranslated, QStringList{QStringLiteral("la__OnlyFrench: OnlyFrench[de]")});
    // Counted after the first pass, so that the comparison at the end covers the second pass
    // alone.
    const std::size_t rows = dictionary.RowCount();
    // This window alone: a switch would translate every window on the screen, and a window of
    // another test would add its own rows to this dictionary.
    translator.Language = LanguageEnglish;
    // The label now shows "OnlyFrench[de]", and the pass still finds its row, so the lookup cannot
    // depend on the text on display.
    TranslateForm(translator, window);
    EXPECT_EQ(window.missing->text(), QStringLiteral("Only in French"));
    EXPECT_TRUE(test::UntranslatedTexts(window, translator).isEmpty());
    EXPECT_EQ(dictionary.RowCount(), rows) << "a found row with an empty text changes nothing";
}

// A switch has to reach open windows without a further TranslateForm by the caller, and a return
// to French must restore the first state exactly.
TEST_F(WidgetTranslation, RunTimeSwitchGoesBackAndForth) {
    TSampleWindow window;
    // This first pass is what makes the window follow later switches; a window that never had one
    // is left alone.
    TranslateForm(translator, window);
    window.show();
    const auto french = Shown(window);
    SwitchLanguage(translator, LanguageGerman);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Beispiel"));
    EXPECT_EQ(window.fileNew->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(window.reason->currentText(), QStringLiteral("Andere"));
    SwitchLanguage(translator, LanguageFrench);
    EXPECT_EQ(Shown(window), french);
    EXPECT_EQ(window.reason->currentIndex(), 2);
    // Three passes: 0 for the TranslateForm above, 1 for the switch to German and 0 for the way
    // back. The second list has the same entries although BeforeTranslate throws each time.
    EXPECT_EQ(window.before, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(window.after, (std::vector<int>{0, 1, 0}));
}

// Both windows are of the same class and alive at the same time; the only difference is that one
// went through TranslateForm before the switch.
TEST_F(WidgetTranslation, SwitchLeavesWindowsNeverTranslatedAlone) {
    TSampleWindow translated, untouched;
    TranslateForm(translator, translated);
    SwitchLanguage(translator, LanguageEnglish);
    EXPECT_EQ(translated.windowTitle(), QStringLiteral("Example"));
    EXPECT_EQ(untouched.windowTitle(), QStringLiteral("Exemple"));
    EXPECT_TRUE(untouched.after.empty());
}

// Radio buttons without an object name are items of their group and take keys by position, while
// one with a name uses its own key and is not counted. "Radiateurs" is the third button, yet it
// takes "Heating_items_1", because the named "Solaire" before it is skipped.
TEST_F(WidgetTranslation, RadioGroupItemsAreTranslatedAndTheCheckedOneStays) {
    AddRows(dictionary, {{"Heating", "Chauffage", "Heizung", "Heating", "Riscaldamento"},
                         {"Heating_items_0", "Aucun", "Keine", "None", "Nessuno"},
                         {"Heating_items_1", "Radiateurs", "Heizkörper", "Radiators", "Radiatori"},
                         {"Solar", "Solaire", "Solar", "Solar", "Solare"}});
    QWidget window;
    window.setObjectName(QStringLiteral("fmRadio"));
    auto *group = new QGroupBox(QStringLiteral("Chauffage"), &window);
    group->setObjectName(QStringLiteral("rg__Heating"));
    auto *none = new QRadioButton(QStringLiteral("Aucun"), group);
    auto *solar = new QRadioButton(QStringLiteral("Solaire"), group);
    solar->setObjectName(QStringLiteral("rb__Solar"));
    auto *radiators = new QRadioButton(QStringLiteral("Radiateurs"), group);
    // A button other than the first is checked, so a lost or reset selection would show.
    radiators->setChecked(true);
    translator.Language = LanguageGerman;
    TranslateForm(translator, window);
    EXPECT_EQ(group->title(), QStringLiteral("Heizung"));
    EXPECT_EQ(none->text(), QStringLiteral("Keine"));
    EXPECT_EQ(radiators->text(), QString::fromUtf8("Heizkörper"));
    EXPECT_EQ(solar->text(), QStringLiteral("Solar")) << "a radio button with its own key";
    EXPECT_TRUE(radiators->isChecked());
}

// A key the dictionary lacks is registered by the pass. The text on the widget, "Calculer", goes
// into the first text column, and since German has nothing yet the button shows "Compute[de]".
TEST_F(WidgetTranslation, NewKeysAreAddedWithTheCurrentTextAndWhereTheyWereFound) {
    TSampleWindow window;
    // Created after the window's constructor but before the pass, with a key for which the fixture
    // has no row.
    auto *extra = new QPushButton(QStringLiteral("Calculer"), window.centralWidget());
    extra->setObjectName(QStringLiteral("bt__Compute"));
    translator.Language = LanguageGerman;
    TranslateForm(translator, window);
    EXPECT_EQ(extra->text(), QStringLiteral("Compute[de]"));
    const auto row = dictionary.Locate("ident", std::string("Compute"));
    ASSERT_TRUE(row);
    EXPECT_EQ(dictionary.AsString(*row, "txt0"), "Calculer");
    // The place is the window's name, a dot and the widget's name; the central widget in between
    // does not appear.
    EXPECT_EQ(dictionary.AsString(*row, "CreateInfo"), "fmSample.bt__Compute");
    // No tool tip: no hint row; the unnamed label got no row either.
    EXPECT_FALSE(dictionary.Locate("ident", std::string("Compute_hint")));
    EXPECT_FALSE(dictionary.Locate("ident", std::string("Fixe")));
    // The path is working state of a pass and has to be empty again afterwards, or the next
    // window's new keys would be recorded under the wrong place.
    EXPECT_EQ(translator.CurrentPath, "");
}

// Inside a translated frame the recorded place starts at the frame, "fr__Shadow.la__InFrame",
// without the window around it.
TEST_F(WidgetTranslation, FrameWidgetsAreFoundUnderTheFrameName) {
    TSampleWindow window;
    auto *label = new QLabel(QStringLiteral("Neu im Rahmen"), window.frame);
    label->setObjectName(QStringLiteral("la__InFrame"));
    TranslateForm(translator, window);
    const auto row = dictionary.Locate("ident", std::string("InFrame"));
    ASSERT_TRUE(row);
    EXPECT_EQ(dictionary.AsString(*row, "CreateInfo"), "fr__Shadow.la__InFrame");
}

// Claims the print button: the pass leaves it to the extension.
class TClaimPrint : public TTranslaterExtension {
public:
    using TTranslaterExtension::TTranslaterExtension;
    // Returning true takes the component out of the normal rules, false hands it back to them. The
    // key arrives stripped of prefix and number, so "bt__Print__2" is compared as "Print".
    bool TranslateComponent(const std::any &component, const std::string &key) override {
        // The cast asks for exactly QObject *; std::any_cast throws if the value holds another
        // type, even a pointer to a derived class.
        auto *o = std::any_cast<QObject *>(component);
        if (key != "Print")
            return false;
        // The downcast relies on the key: in the sample window only a push button has "Print".
        static_cast<QPushButton *>(o)->setText(QStringLiteral("claimed"));
        return true;
    }
};

TEST_F(WidgetTranslation, ExtensionsClaimComponentsBeforeTheClassRules) {
    // Registered before the pass, as extensions are asked during it. The translator takes
    // ownership through the unique pointer.
    translator.AddExtension(std::make_unique<TClaimPrint>(&translator, "RPT_"));
    TSampleWindow window;
    translator.Language = LanguageGerman;
    TranslateForm(translator, window);
    EXPECT_EQ(window.print->text(), QStringLiteral("claimed"));
    // A widget the extension declined still goes through the usual rules.
    EXPECT_EQ(window.name->text(), QStringLiteral("Name:"));
}

// Qt asks the installed translators for its own button texts, and the dictionary answers for the
// standard ones through rows with the prefix "rsc". The Italian text of "rscOK" is empty, so that
// button shows "rscOK[it]", the same mark as for other missing texts.
TEST_F(WidgetTranslation, StandardButtonTextsComeFromTheDictionary) {
    AddRows(dictionary, {{"rscCancel", "Annuler", "Abbrechen", "Cancel", "Annulla"},
                         {"rscYes", "&Oui", "&Ja", "&Yes", "&Sì"},
                         {"rscOK", "OK", "OK", "OK", ""}});
    TStandardTextTranslator standard(translator);
    QCoreApplication::installTranslator(&standard);
    // One box is kept through all languages, so its buttons have to be renewed by the switch
    // itself, whereas the message box in the loop is built after it.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Cancel | QDialogButtonBox::Ok |
                         QDialogButtonBox::Save);
    const struct {
        int language;
        const char *yes, *cancel, *ok, *save;
    } cases[] = {{LanguageFrench, "&Oui", "Annuler", "OK", "Enregistrer"},
                 {LanguageGerman, "&Ja", "Abbrechen", "OK", "Speichern"},
                 {LanguageItalian, "&Sì", "Annulla", "rscOK[it]", "Salva"}};
    for (const auto &c : cases) {
        SwitchLanguage(translator, c.language);
        EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QString::fromUtf8(c.ok));
        // Not one of the standard texts: Qt's own translation of the language.
        EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8(c.save));
        // A message box made now.
        QMessageBox message(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"),
                            QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(message.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(message.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.cancel));
    }
    // An installed translator serves the whole application; left in place, it would change the
    // button texts seen by other tests.
    QCoreApplication::removeTranslator(&standard);
}

// The language is set directly, without a switch, because the model asks for its header text at
// each headerData call. Sections 0 and 3 are the name and the modification date.
TEST_F(WidgetTranslation, FileDialogColumnsComeFromTheDictionary) {
    AddRows(dictionary, {{"manual_FileColName", "Nom", "Name", "Name", "Nome"},
                         {"manual_FileColDate", "Modifié le", "Geändert am", "Date modified",
                          "Data modifica"}});
    TStandardTextTranslator standard(translator);
    QCoreApplication::installTranslator(&standard);
    QFileSystemModel model;
    const struct {
        int language;
        const char *name, *date;
    } cases[] = {{LanguageFrench, "Nom", "Modifié le"},
                 {LanguageGerman, "Name", "Geändert am"},
                 {LanguageItalian, "Nome", "Data modifica"}};
    for (const auto &c : cases) {
        translator.Language = c.language;
        EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.name));
        EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8(c.date));
    }
    QCoreApplication::removeTranslator(&standard);
}

// The shortcut mark is ignored wherever it stands, as in "N&o to All". A text outside the standard
// set gives an empty name, which is how "Save" ends up with Qt's own translation in the button
// test.
TEST(StandardTextNames, QtSourceTextsMapToTheDictionaryNames) {
    const std::pair<const char *, const char *> cases[] = {{"OK", "OK"},
                                                           {"&Yes", "Yes"},
                                                           {"&No", "No"},
                                                           {"Yes to &All", "YesToAll"},
                                                           {"N&o to All", "NoToAll"},
                                                           {"&Cancel", "Cancel"},
                                                           {"Save", ""},
                                                           {"Restore Defaults", ""}};
    for (const auto &[source, name] : cases)
        EXPECT_EQ(TStandardTextTranslator::StandardName(source), name) << source;
}

} // namespace

namespace {

// The check itself is under test, so its failure is the expected result and its message is what
// gets examined.
TEST(TranslationCheck, FailsOnATextTheShippedDictionaryLacks) {
    test::TShippedTranslator shipped;
    QWidget window;
    window.setObjectName(QStringLiteral("fmCheckSample"));
    window.setWindowTitle(QStringLiteral("Exemple"));
    auto *known = new QPushButton(QStringLiteral("Annuler"), &window);
    // This key is in the shipped dictionary, so the button must not show up in the message; it
    // proves that the check reports only what is missing.
    known->setObjectName(QStringLiteral("bt__ContactCancel"));
    auto *unknown = new QPushButton(QStringLiteral("Inconnu"), &window);
    unknown->setObjectName(QStringLiteral("bt__NoSuchKeyAnywhere"));
    const auto result = test::TranslatesInEveryLanguage(window, shipped.Translator());
    EXPECT_FALSE(result);
    const std::string message = result.message();
    // Each complaint holds the language code, the object name and the text shown. The last one
    // covers a window title, whose key is the window's name with "_caption".
    for (const char *expected : {"de bt__NoSuchKeyAnywhere: NoSuchKeyAnywhere[de]",
                                 "en bt__NoSuchKeyAnywhere: NoSuchKeyAnywhere[en]",
                                 "it bt__NoSuchKeyAnywhere: NoSuchKeyAnywhere[it]",
                                 "de fmCheckSample: fmCheckSample_caption[de]"})
        EXPECT_NE(message.find(expected), std::string::npos) << expected << "\n" << message;
    EXPECT_EQ(message.find("ContactCancel["), std::string::npos) << message;
    EXPECT_EQ(message.find("fr "), std::string::npos) << "French shows the defaults";
}

} // namespace
