// The weather-station window over the shipped climate files and a project's station.
#include "refdata/gui/meteo_window.h"
#include "refdata_gui/reference_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

#include <fstream>

namespace calv::refgui::test {

using StationWindow = ReferenceFixture;

namespace {

// A project's station with a year entry of its own (index 0) in every monthly array.
std::vector<std::string> ProjectStation(const std::string &name) {
    std::vector<std::string> lines{"  station=" + name, "  Pays=ZZ", "  Canton=QQ",
                                   "  Altitude=1234.5", "  Te_min=-12.25"};
    for (const char *key : {"Te_Mth", "GH_Mth", "GS_Mth", "GE_Mth", "GN_Mth", "GW_Mth", "JC10",
                            "JC12", "JC14", "DJ18_10", "DJ20_12", "DJ22_14"})
        lines.push_back(std::string("  ") + key + "=7.125,1.004,2,3,4,5,6,7,8,9,10,11,12.345");
    lines.push_back("END");
    return lines;
}

int RowOf(const TfmMeteos &window, const std::string &name) {
    const auto *view = window.List()->model();
    for (int r = 0; r < view->rowCount(); ++r)
        if (view->index(r, 2).data().toString().toStdString() == name)
            return r;
    return -1;
}

} // namespace

TEST_F(StationWindow, ListsEveryStationSortedAndShowsTheFirst) {
    ASSERT_GT(dm->Stations().Count(), 2u);
    TfmMeteos window(*dm, SettingsFile());
    const auto *view = window.List()->model();
    ASSERT_EQ(static_cast<std::size_t>(view->rowCount()), dm->Stations().Count());
    for (int r = 1; r < view->rowCount(); ++r) {
        const std::string a = view->index(r - 1, 0).data().toString().toStdString() + "\t" +
                              view->index(r - 1, 1).data().toString().toStdString();
        const std::string b = view->index(r, 0).data().toString().toStdString() + "\t" +
                              view->index(r, 1).data().toString().toStdString();
        EXPECT_FALSE(LessText(b, a)) << a << " / " << b;
    }
    ASSERT_NE(window.CurrentStation(), nullptr);
    EXPECT_EQ(window.List()->currentIndex().row(), 0);
    EXPECT_FALSE(window.Monthly()->item(1, 1)->text().isEmpty());
    // Climate files carry no year entry: column 13 shows 0.
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(window.Monthly()->item(r, 13)->text(), QStringLiteral("0")) << r;
    EXPECT_TRUE(window.Directions()->isHidden());
    EXPECT_TRUE(window.Value("TeSum") == nullptr || window.Value("TeSum")->isHidden());
}

TEST_F(StationWindow, ProjectStationAndLongReference) {
    // A project that carries its station, whose reference has 60 characters, the last ten of
    // them after the 50th.
    auto lines = ProjectStation("Zzz-Projet");
    lines.insert(lines.begin() + 1, "  Référence=" + std::string(50, 'r') + "0123456789");
    std::string text = "\xEF\xBB\xBF" // UTF-8
                       "FILE_VERSION=3\nBEGIN METEO\n";
    for (const auto &line : lines)
        text += line + "\n";
    text += "BEGIN BUILDING\n  Name = Projet\nEND\n";
    const std::string file = (tmp.Path() / "projet.bld").string();
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_TRUE(dm->OpenProject(file, 0));
    ASSERT_NE(dm->Stations().Find("Zzz-Projet"), nullptr);

    TfmMeteos window(*dm, SettingsFile());
    const int row = RowOf(window, "Zzz-Projet");
    ASSERT_GE(row, 0);
    window.List()->selectRow(row);
    // The list shows the first 50 characters of the reference.
    EXPECT_EQ(window.List()->model()->index(row, 3).data().toString(),
              QString::fromStdString(std::string(50, 'r')));
    // Months rounded to 2 decimals (1.004 -> 1; 12.345 -> 12.35 half away from zero), the year
    // entry 7.125 -> 7.13 in column 13.
    EXPECT_EQ(window.Monthly()->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(window.Monthly()->item(1, 12)->text(), QStringLiteral("12.35"));
    EXPECT_EQ(window.Monthly()->item(12, 13)->text(), QStringLiteral("7.13"));
    EXPECT_EQ(window.Value("MinTemp")->text(), QStringLiteral("-12.25"));
    EXPECT_EQ(window.Value("Altitude")->text(), QStringLiteral("1234.5"));

    const auto &table = window.Table();
    bool seen = false;
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        if (table.AsString(r, "name") == "Zzz-Projet") {
            EXPECT_EQ(table.AsString(r, "reference"), std::string(50, 'r'));
            seen = true;
        }
    EXPECT_TRUE(seen);
}

// At the window's opening size the list shows its four columns whole, titles and texts, in
// every language.
TEST_F(StationWindow, TheListShowsEveryColumnWhole) {
    TfmMeteos window(*dm, SettingsFile());
    window.show();
    QApplication::processEvents();
    QTableView &list = *window.List();
    const QHeaderView &header = *list.horizontalHeader();
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        QApplication::processEvents();
        int shown = 0, right = 0;
        for (int c = 0; c < header.count(); ++c) {
            if (header.isSectionHidden(c))
                continue;
            ++shown;
            right = std::max(right, header.sectionViewportPosition(c) + header.sectionSize(c));
            // The contents' width, asked as any item view answers it (public there).
            const int needed = std::max(static_cast<QAbstractItemView &>(list).sizeHintForColumn(c),
                                        header.sectionSizeHint(c));
            EXPECT_GE(header.sectionSize(c), needed)
                << list.model()->headerData(c, Qt::Horizontal).toString().toStdString()
                << " in language " << language;
        }
        EXPECT_EQ(shown, 4);
        // No room left over beside the last column: it takes the rest of the list.
        EXPECT_GE(right, list.viewport()->width() - 1) << language;
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

TEST_F(StationWindow, TranslatesAndIsPhotographedInEveryLanguage) {
    TfmMeteos window(*dm, SettingsFile());
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(window, dm->Translator()));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        WriteScreenshot(window, "stations_" + dm->Translator().LanguageCode(language));
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace calv::refgui::test
