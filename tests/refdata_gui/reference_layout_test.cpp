// The reference-data windows at their default size in the four languages: every page shows its
// controls whole, nothing drawn over something else, and no text the dictionary lacks in the
// language shown (the library's names and figures aside).
#include "refdata/gui/construction_editor.h"
#include "refdata/gui/glazing_windows.h"
#include "refdata/gui/material_windows.h"
#include "refdata/gui/meteo_window.h"
#include "refdata/material.h"
#include "refdata_gui/reference_fixture.h"
#include "ui/layout_check.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

#include <tuple>

namespace calv::refgui::test {

namespace {

class ReferenceLayout : public ReferenceFixture {
protected:
    // The window as the program opens it, in every language.
    void Check(QWidget &window, const std::string &what) {
        window.show();
        QApplication::processEvents();
        for (int language : {1, 2, 3, 0}) {
            gui::SwitchLanguage(dm->Translator(), language);
            calv::test::layout::Settle();
            EXPECT_TRUE(calv::test::LaysOutWell(
                window, what + " in " + dm->Translator().LanguageCode(language)));
        }
    }
};

} // namespace

TEST_F(ReferenceLayout, TheGlazingWindows) {
    TfmGlazings database(*dm, SettingsFile());
    Check(database, "glazings");
    TfmSearchGlazing search(*dm, nullptr, 0);
    Check(search, "glazing search");
}

TEST_F(ReferenceLayout, TheMaterialWindows) {
    TfmMaterials materials(*dm, SettingsFile());
    Check(materials, "materials");
    TfmMatComposite composites(*dm, SettingsFile(), true);
    Check(composites, "composites");
    // λ to the three decimals its column has: rock wool's 0.036 (not 0.04), the brick wall's
    // 0.0776… as 0.078; the table keeps the value as it is.
    for (const auto &[window, name, shown] :
         {std::tuple{static_cast<QDialog *>(&materials), "Laine de roche", "0.036"},
          std::tuple{static_cast<QDialog *>(&composites), "Mur en brique isolé", "0.078"}}) {
        SCOPED_TRACE(name);
        const QAbstractItemModel *model = window->findChild<QTableView *>()->model();
        int nameColumn = -1, lambdaColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString head = model->headerData(c, Qt::Horizontal).toString();
            if (head == QStringLiteral("Nom"))
                nameColumn = c;
            if (head.startsWith(QStringLiteral("Conductivit")))
                lambdaColumn = c;
        }
        ASSERT_GE(nameColumn, 0);
        ASSERT_GE(lambdaColumn, 0);
        bool found = false;
        for (int r = 0; r < model->rowCount() && !found; ++r)
            if (model->index(r, nameColumn).data().toString().startsWith(QString::fromUtf8(name))) {
                found = true;
                EXPECT_EQ(model->index(r, lambdaColumn).data().toString(), QLatin1String(shown));
            }
        EXPECT_TRUE(found);
    }
    // The library's reference follows the language while the windows are open.
    for (QDialog *window : std::initializer_list<QDialog *>{&materials, &composites}) {
        auto *reference = window->findChild<QLineEdit *>(QStringLiteral("edReference"));
        ASSERT_NE(reference, nullptr);
        for (const auto &[language, shown] :
             {std::pair{1, "Lehrbuchwert"}, std::pair{3, "Valore da manuale"},
              std::pair{0, "Valeur de manuel"}}) {
            gui::SwitchLanguage(dm->Translator(), language);
            EXPECT_EQ(reference->text(), QString::fromUtf8(shown))
                << window->objectName().toStdString();
        }
    }
    TfmMatComposite walls(*dm, SettingsFile(), false);
    Check(walls, "my walls");
}

TEST_F(ReferenceLayout, TheWeatherStations) {
    TfmMeteos window(*dm, SettingsFile());
    Check(window, "weather stations");
    // The month names heading the monthly table ("September", "Novembre") whole in every
    // language: each column as wide as its widest cell.
    auto *monthly = window.findChild<QTableWidget *>(QStringLiteral("grMonthly"));
    ASSERT_NE(monthly, nullptr);
    for (int language : {1, 2, 3, 0}) {
        gui::SwitchLanguage(dm->Translator(), language);
        calv::test::layout::Settle();
        for (int month = 1; month <= 12; ++month) {
            const QTableWidgetItem *head = monthly->item(0, month);
            ASSERT_NE(head, nullptr);
            SCOPED_TRACE(head->text().toStdString());
            EXPECT_GE(monthly->columnWidth(month),
                      monthly->fontMetrics().horizontalAdvance(head->text()) + 6);
        }
    }
}

TEST_F(ReferenceLayout, TheConstructionEditorAndItsDialogs) {
    TMaterialEditInfo wall;
    wall.Sections = {{{dm->Materials().Find("Enduit de plâtre"), 0.015L},
                      {dm->Materials().Find("Brique pleine en terre cuite"), 0.15L},
                      {dm->Materials().Find("Polystyrène expansé (EPS)"), 0.12L}}};
    TfmConstruction editor(*dm, SettingsFile(), "Mur nord", 0, SurfaceClassWall, 0, 0, 0, wall);
    Check(editor, "construction editor");
    TfmLayerMaterial layer(*dm, 0, dm->Materials().Find("Brique pleine en terre cuite"), 0.15L);
    Check(layer, "layer dialog");
}

} // namespace calv::refgui::test
