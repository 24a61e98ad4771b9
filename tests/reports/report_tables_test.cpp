// The report tables' columns as the batch file and the templates read them, the cutting of texts
// to their width, the orientation columns and the text form of the command line.
#include "core/toolbox/error.h"
#include "reports/report_tables.h"
#include "reports/sia_report.h"
#include "reports/table_text.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace calv {
namespace {

// Pins down the report tables column by column and checks the small functions that fill, cut,
// judge and print their values. The schema test compares each entry of a constant list with the
// text ColumnsText makes of the live table, and the wider tables are checked by field count and
// spot positions instead. The filling tests append rows by column name and read them back,
// covering cutting, nulls, row numbering, clearing and the derived verdict text. The remaining
// tests run tables of cases through functions for orientation columns, limits, regulation texts
// and tab-separated output. Each test builds its own objects, so the tests can run in any order.
struct TSchemaCase {
    TReportTable Table;
    // The exact text expected from ColumnsText: one Name[Type;size] per column, in column order,
    // joined by commas without blanks. Renaming, moving, widening or retyping a column therefore
    // breaks the match.
    const char *Columns;
};

// Written from the list of each table's fields: a text its width + 1, integers 4, reals 8,
// Booleans 2, pictures 0.
const TSchemaCase SchemaCases[] = {
    {TReportTable::SolarInfo, "T_min[Float;8],T_max[Float;8],Volume[Float;8],Surface[Float;8]"},
    {TReportTable::ZoneArea,
     "idHeatedZone[Integer;4],ZoneName[String;21],Category[String;65],NbCategory[Integer;4],"
     "SRE0[Float;8],SRE[Float;8],ASRE[Float;8],CH[Float;8],Volume_Net[Float;8],"
     "SurfWinDoor[Float;8],DebitVentila[Float;8],ReducHeatLux[Float;8],VolumeLux[Float;8],"
     "AVeLux[Float;8]"},
    {TReportTable::EnveloppeArea,
     "idEnvArea[AutoInc;4],idHeatedZone[Integer;4],Name[String;201],Contreext[Float;8],"
     "ContreNonChauSans[Float;8],ContreNonChauAvec[Float;8],TerSans[Float;8],TerAvec[Float;8],"
     "Chauffee[Float;8],TotalSans[Float;8],TotalAvec[Float;8]"},
    {TReportTable::EnveloppeElements,
     "idEnveloppe[AutoInc;4],Level[Integer;4],NameItem[String;51],Code[String;21],"
     "UValue[Float;8],GValue[Float;8],Area[Float;8],B[Float;8],AbU[Float;8],Models[String;21],"
     "Adjacient[String;51],Orientation[Float;8],Inclinaison[Float;8],NbElem[Integer;4],"
     "Pertes[Float;8],GpValue[Float;8]"},
    {TReportTable::ThermaLinearbridge,
     "idElement[AutoInc;4],Designation[String;51],Code[String;3],Value[Float;8],Length[Float;8],"
     "mphi[Float;8],b[Float;8],ParentName[String;101],pertes[Float;8],NbElem[Integer;4]"},
    {TReportTable::ThermalPonctuelBridge,
     "idElement[AutoInc;4],Designation[String;51],Code[String;3],Value[Float;8],"
     "Numbers[Integer;4],mchi[Float;8],b[Float;8],ParentName[String;101],pertes[Float;8]"},
    {TReportTable::MonthThermalBalance,
     "idMonth[AutoInc;4],monthNo[Integer;4],idHeatedZone[Integer;4],Month[String;31],"
     "Qt[Float;8],Qv[Float;8],Qi[Float;8],Qs[Float;8],Qtot[Float;8],Qg[Float;8],Qh[Float;8]"},
    {TReportTable::SurfaceHeight,
     "idSurfHei[AutoInc;4],idHeatedZone[Integer;4],Name[String;201],SRE0[Float;8],SRE[Float;8],"
     "Volume_Brut[Float;8],Height[Float;8]"},
    {TReportTable::SpecialEntry,
     "idHeatedZone[AutoInc;4],ThermalName[String;129],Cap_Therm[Float;8],Fg[Float;8],"
     "MaxTetah[Float;8],Tetah[Float;8],iFG[Integer;4],VEBF[Float;8],Area[Float;8],"
     "ReducHeatLux[Float;8]"},
    {TReportTable::Comparaison,
     "idHeatedZone[AutoInc;4],NameHeatedZone[String;129],SRE[Float;8],TInt[Float;8],"
     "PArea[Float;8],Qp[Float;8],PPresence[Float;8],Qe[Float;8],fe[Float;8],VSRE0[Float;8],"
     "PowerNeeds[Float;8],PowerNeedsECS[Float;8]"},
    {TReportTable::MinergieP,
     "idHeatedZone[AutoInc;4],AreaB[Float;8],AreaE[Float;8],Qmp[Float;8],Qeff[Float;8],"
     "Power[Float;8],Airmp[Float;8],AirEff[Float;8],ZoneName[String;21]"},
    {TReportTable::MinergieValLimite,
     "CatOuv[String;21],NameCatOuvr[String;41],Area[Float;8],Moins1990[Float;8],"
     "More1990[Float;8]"},
    {TReportTable::Intermittent,
     "idZoneHeated[AutoInc;4],ZoneName[String;21],IntNone[Boolean;2],IntCutOff[Boolean;2],"
     "IntRedPower[Boolean;2],IntSetBack[Boolean;2],Hics[Float;8],OptRel[Boolean;2],"
     "ElecHeat[Boolean;2],DayMin[Float;8],WeMin[Float;8],DayTo[Float;8],WeTo[Float;8],"
     "DayTemp[Float;8],WeTemp[Float;8],Power[Float;8]"},
    {TReportTable::E1,
     "Altitude[Float;8],Non[Boolean;2],Oui[Boolean;2],SurfFenPPortes[Float;8],"
     "Nouvelle[Boolean;2],Transformation[Boolean;2],Agrandissement[Boolean;2],"
     "Changementdaff[Boolean;2],SRE1[Integer;4],SRE2[Integer;4],SRE3[Integer;4],"
     "SRE4[Integer;4],SRETOT[Integer;4],Rapport[Float;8],scat1[String;51],scat2[String;51],"
     "scat3[String;51],scat4[String;51],Regul1[Boolean;2],Regul2[Boolean;2],"
     "Regul3[Boolean;2],totalSurface[Float;8]"},
    {TReportTable::ModelsWall,
     "idModel[Integer;4],UValueWith[Float;8],UValueWithout[Float;8],LengthThermal[Float;8],"
     "UvalueThermal[Float;8],TypeThermal[Integer;4],IntT[Float;8],ExtT[Float;8],IntHR[Float;8],"
     "ExtHR[Float;8],VentilatedWall[Boolean;2]"},
    {TReportTable::ModelWallsCouches,
     "idElem[AutoInc;4],idModel[Integer;4],NameMat[String;101],UMat[Float;8],"
     "LenghtMat[Float;8],Temp[Float;8],PH2O[Float;8],PSat[Float;8],EpaissTot[Float;8]"},
    {TReportTable::ModelsWindow,
     "idModel[AutoInc;4],GlzName[String;101],GlzGg[Float;8],GlzGp[Float;8],GlzU[Float;8],"
     "Crtn_Fraction[Float;8],Frm_Fraction[Float;8],Frm_U_Value1[Float;8],Lenght1[Float;8],"
     "UValueLin1[Float;8],Shd_Factor[Float;8],LongGauche[Float;8],LongDroite[Float;8],"
     "DistGauche[Float;8],DistDroite[Float;8],LargFene[Float;8],Distsur[Float;8],"
     "Longsur[Float;8],HautFen[Float;8],Angle[Float;8],norme[String;21],producteur[String;26],"
     "Fs1[Float;8],Fs2[Float;8],Fs3[Float;8]"},
    {TReportTable::MinergiePInformation,
     "1[Float;8],2[Float;8],3[Float;8],4[Float;8],5[Float;8],6[Float;8],7[Float;8],8[Float;8],"
     "9[Float;8]"},
};

// The comparison covers the whole string, so the order of the columns counts as much as their
// names. A mismatch prints the table's name, because the loop goes on through the other tables
// after a failure.
TEST(ReportTables, ColumnsAsTheBatchFileWritesThem) {
    const TReportTables tables;
    for (const TSchemaCase &c : SchemaCases)
        EXPECT_EQ(ColumnsText(tables[c.Table]), c.Columns) << ReportTableName(c.Table);
}

TEST(ReportTables, LongTablesHaveTheirFieldsInOrder) {
    const TReportTables tables;
    const TMemTable &sheet = tables[TReportTable::InformationSheet];
    // A fatal check, because the indices read below reach up to 70 and need all 71 fields to
    // exist.
    ASSERT_EQ(sheet.FieldCount(), 71u);
    // Spot checks along the row: the verdict, the misspelt month, the picture, the last field.
    EXPECT_EQ(sheet.Field(27).name, "28");
    // The field itself keeps the plain width of 20; the extra 1 appears only in the text of
    // ColumnsText, where a width of 20 reads String;21.
    EXPECT_EQ(sheet.Field(27).size, 20); // a text without width holds 20
    EXPECT_EQ(sheet.Field(31).name, "txt28");
    EXPECT_EQ(sheet.Field(40).name, "imLogo");
    EXPECT_EQ(sheet.Field(40).type, FieldType::Blob);
    EXPECT_EQ(sheet.Field(52).name, "sFirrst");
    EXPECT_EQ(sheet.Field(67).name, "RegulationName");
    EXPECT_EQ(sheet.Field(67).size, 400);
    EXPECT_EQ(sheet.Field(68).name, "28b");
    EXPECT_EQ(sheet.Field(70).name, "bLux");

    const TMemTable &orientation = tables[TReportTable::BFactor];
    // Two leading fields, then 8 groups of 11 columns, then two more: 2 + 8 × 11 + 2 = 92. Group n
    // starts at index 2 + 11 × (n − 1), so R2 sits at 13 and Total8, the last of its group, at 2 +
    // 88 − 1 = 89.
    ASSERT_EQ(orientation.FieldCount(), 92u);
    EXPECT_EQ(orientation.Field(2).name, "R1");
    EXPECT_EQ(orientation.Field(12).name, "Total1");
    EXPECT_EQ(orientation.Field(13).name, "R2");
    EXPECT_EQ(orientation.Field(89).name, "Total8");
    EXPECT_EQ(orientation.Field(90).name, "RTransSRE");

    const TMemTable &balance = tables[TReportTable::ThermalBalance];
    EXPECT_EQ(balance.FieldCount(), 28u);
    // The two balance tables must keep identical columns, so a change to one has to be made to the
    // other as well.
    EXPECT_EQ(ColumnsText(balance), ColumnsText(tables[TReportTable::ThermalBalanceMinergie]));
    EXPECT_EQ(balance.Field(27).name, "CHMinergie");

    const TMemTable &minergie = tables[TReportTable::Minergie];
    // The number in a field's name is one more than its index in the places checked here: a70 is
    // at 69, a81 at 80, b82 at 81 and b111 at 110. Inserting a field in the middle would shift all
    // those after it.
    ASSERT_EQ(minergie.FieldCount(), 114u);
    EXPECT_EQ(minergie.Field(0).size, 200);
    EXPECT_EQ(minergie.Field(69).size, 100); // a70
    EXPECT_EQ(minergie.Field(80).name, "a81");
    EXPECT_EQ(minergie.Field(81).name, "b82");
    // Adds 1 for each Boolean column, as a true comparison converts to 1. The ranges listed below
    // give 3 + 4 + 4 + 4 + 3 + 2 = 20.
    int booleans = 0;
    for (const FieldDef &f : minergie.Fields())
        booleans += f.type == FieldType::Boolean;
    EXPECT_EQ(booleans, 20); // a34-a36, a47-a50, a53-a56, a59-a62, a71-a73, b111, b112
    EXPECT_EQ(minergie.Field(110).type, FieldType::Boolean); // b111

    const TMemTable &solar = tables[TReportTable::ActifSolar_1];
    // Only the first 30 characters are compared, which ends in the middle of the third column's
    // type; the field count guards the rest of the row.
    EXPECT_EQ(ColumnsText(solar).substr(0, 30), "C0[Integer;4],C1[Float;8],C2[F");
    EXPECT_EQ(solar.FieldCount(), 12u);
}

TEST(ReportTables, BatchOrderHoldsEveryTableButTheStoreys) {
    // A set drops repeated entries, so its size counts the distinct tables in the order. A table
    // listed twice in place of another would lower it below 24.
    std::set<TReportTable> seen(BatchTableOrder.begin(), BatchTableOrder.end());
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_EQ(seen.count(TReportTable::SurfaceHeight), 0u);
    EXPECT_EQ(BatchTableOrder.front(), TReportTable::InformationSheet);
    EXPECT_EQ(BatchTableOrder.back(), TReportTable::E1);
    EXPECT_EQ(ReportTableName(TReportTable::ThermaLinearbridge), "kbmThermaLinearbridge");
}

TEST(ReportTables, TextsAreCutToTheirColumnWhenWritten) {
    TReportTables tables;
    // The ZoneName column of ZoneArea holds 20 characters, so even this shorter name would lose
    // its last three. The 25-character one fits whole in ThermalBalance, which shows that the
    // width belongs to the column of each table and not to the field name.
    const std::string name = "Appartements rez-de-cha"; // 23 characters
    const std::string longName = name + "ss";           // 25
    tables.Append(TReportTable::ZoneArea, {{"ZoneName", longName}});
    tables.Append(TReportTable::ThermalBalance, {{"ZoneName", longName}});
    EXPECT_EQ(tables[TReportTable::ZoneArea].AsString(0, "ZoneName"), "Appartements rez-de-");
    EXPECT_EQ(tables[TReportTable::ThermalBalance].AsString(0, "ZoneName"), longName);
    // The auto-increment ids count the rows; a given id is kept.
    tables.Append(TReportTable::MinergieP, {{"idHeatedZone", std::int64_t{7}}});
    EXPECT_EQ(tables[TReportTable::MinergieP].AsInteger(0, "idHeatedZone"), 7);
    EXPECT_EQ(tables[TReportTable::ThermalBalance].AsInteger(0, "idHeatedZone"), 1);
}

TEST(ReportTables, ValuesGoToTheirNamedColumnsInAnyOrder) {
    TReportTables tables;
    // Out of the declared order, a name in another letter case, a column named twice (the
    // last value holds), an empty text (null) and a whole number in a real column.
    tables.Append(TReportTable::ZoneArea,
                  {{"SRE", 2.5},
                   {"ZoneName", std::string("Appartements rez-de-chaussée")},
                   {"nbcategory", std::int64_t{3}},
                   {"SRE0", 1.0},
                   {"SRE0", 4.0},
                   {"Category", std::string()},
                   {"CH", std::int64_t{6}}});
    // The reference is taken once and read again after the failed Append further down, so the
    // final row count is that of the live table and not of a copy.
    const TMemTable &t = tables[TReportTable::ZoneArea];
    EXPECT_EQ(t.AsString(0, "ZoneName"), "Appartements rez-de-");
    // Given as nbcategory, so this read proves that names match without regard to case when a row
    // is appended.
    EXPECT_EQ(t.AsInteger(0, "NbCategory"), 3);
    EXPECT_EQ(t.AsFloat(0, "SRE0"), 4.0);
    EXPECT_EQ(t.AsFloat(0, "SRE"), 2.5);
    EXPECT_EQ(t.AsFloat(0, "CH"), 6.0);
    EXPECT_TRUE(t.IsNull(0, "Category"));
    // ASRE was not among the values given: a column left out stays null and does not become 0.
    EXPECT_TRUE(t.IsNull(0, "ASRE"));
    // A value its column cannot take names the column and appends nothing.
    try {
        // ZoneName comes first and is valid, while the text "trois" cannot go into the integer
        // column NbCategory. The row must be refused as a whole, without leaving one that holds
        // only the name.
        tables.Append(TReportTable::ZoneArea,
                      {{"ZoneName", std::string("b")}, {"NbCategory", std::string("trois")}});
        // Reached only when Append accepts the bad value; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("NbCategory"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.RowCount(), 1u);
}

TEST(ReportTables, CuttingNeverSplitsACharacter) {
    const struct {
        const char *In;
        // Counts characters, not bytes. In UTF-8 the ç takes two bytes, so "Façades" cut to 3
        // gives "Faç", which is 4 bytes long; a cut by bytes would leave half of the ç. A size of
        // 0 gives an empty text and does not mean unlimited.
        std::size_t Size;
        const char *Out;
    } cases[] = {
        {"Façades", 3, "Faç"}, {"Façades", 2, "Fa"}, {"Façades", 20, "Façades"},
        {"écoles", 1, "é"},    {"", 5, ""},          {"abc", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutText(c.In, c.Size), c.Out) << c.In << " " << c.Size;
}

TEST(ReportTables, ClearingKeepsTheMinergiePassTables) {
    // One row goes into each of five tables. The first clearing must empty the ordinary two and
    // leave the three of the Minergie pass, which have their own clearing, so results of that pass
    // survive a refill of the others.
    TReportTables tables;
    for (TReportTable t :
         {TReportTable::ThermalBalance, TReportTable::ThermalBalanceMinergie,
          TReportTable::MinergieP, TReportTable::MinergiePInformation, TReportTable::ZoneArea})
        tables.Append(t, {});
    tables.ClearForFilling();
    EXPECT_TRUE(tables[TReportTable::ThermalBalance].Empty());
    EXPECT_TRUE(tables[TReportTable::ZoneArea].Empty());
    EXPECT_EQ(tables[TReportTable::ThermalBalanceMinergie].RowCount(), 1u);
    EXPECT_EQ(tables[TReportTable::MinergieP].RowCount(), 1u);
    EXPECT_EQ(tables[TReportTable::MinergiePInformation].RowCount(), 1u);
    tables.ClearMinergie();
    EXPECT_TRUE(tables[TReportTable::MinergieP].Empty());
    // Numbering starts again after a clearing.
    tables.Append(TReportTable::ThermalBalance, {});
    // The row appended before the clearing already had the number 1, so a counter that ran on
    // would give 2 here.
    EXPECT_EQ(tables[TReportTable::ThermalBalance].AsInteger(0, "idHeatedZone"), 1);
}

TEST(ReportTables, VerdictTextFollowsTheVerdictWhenRead) {
    TReportTables tables;
    // Sets the wording for a met and for a failed verdict. RefreshDerived then writes one of the
    // two into txt28, according to the text in column 28.
    tables.SetVerdictTexts("ok", "pas ok");
    const std::size_t row = tables.Append(TReportTable::InformationSheet, {{"28", "T"}});
    tables.RefreshDerived();
    EXPECT_EQ(tables[TReportTable::InformationSheet].AsString(row, "txt28"), "ok");
    // Every value not recognised as a yes counts as a failure, the empty text and the unknown "x"
    // included. The same row is overwritten each time, so txt28 also has to change on a later
    // refresh and not just on the first one.
    for (const char *verdict : {"F", "n", "", "x"}) {
        tables.Set(TReportTable::InformationSheet, row, "28", std::string(verdict));
        tables.RefreshDerived();
        EXPECT_EQ(tables[TReportTable::InformationSheet].AsString(row, "txt28"), "pas ok")
            << verdict;
    }
    // Upper and lower case both count, and a whole word is accepted as well as a single letter.
    for (const char *verdict : {"t", "Y", "yes"}) {
        tables.Set(TReportTable::InformationSheet, row, "28", std::string(verdict));
        tables.RefreshDerived();
        EXPECT_EQ(tables[TReportTable::InformationSheet].AsString(row, "txt28"), "ok") << verdict;
    }
}

TEST(ReportOrientation, ColumnBounds) {
    // Eight sectors of 45° centred on 0, 45, 90 and so on. A bound belongs to the sector above it,
    // as 67.5 goes to column 3, except 22.5, which stays in column 1; plain rounding by (22.5 +
    // 22.5) ÷ 45 = 1 would move it to column 2. Angles outside the circle wrap round: −90 is 270,
    // between 247.5 and 292.5, hence column 7.
    const struct {
        long double Degrees;
        int Column;
    } cases[] = {
        {0, 1},      {22.5L, 1},  {22.6L, 2},  {67.4L, 2},  {67.5L, 3},
        {112.5L, 4}, {157.5L, 5}, {180, 5},    {202.5L, 6}, {247.5L, 7},
        {292.5L, 8}, {337.4L, 8}, {337.5L, 1}, {360, 1},    {-90, 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrientationColumn(c.Degrees), c.Column) << static_cast<double>(c.Degrees);
}

TEST(ReportVerdict, LimitAgainstDemand) {
    // The rule is demand ≤ limit, but a limit of 0 must be caught before that comparison, or 500
    // against 0 would count as a failed requirement.
    const struct {
        long double Limit, Demand;
        bool Respected;
    } cases[] = {
        {0, 500, true},   // no limit: respected whatever the demand
        {120, 120, true}, // equal: respected
        {120, 121, false},
        {120, 80, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RequirementRespected(c.Limit, c.Demand), c.Respected)
            << static_cast<double>(c.Limit) << " " << static_cast<double>(c.Demand);
}

TEST(ReportVerdict, RegulationTextByKindAndFloorTemperature) {
    // For kind 1 the temperature chooses the text: up to and including 30 it is Fg10, and 30.1
    // already gives the other wording. A temperature of 0 falls on the Fg10 side too.
    EXPECT_EQ(RegulationText(1, 30.0L).Key, "Fg10");
    // The text carries RTF control words as they stand; each backslash is doubled only for the C++
    // literal.
    EXPECT_EQ(RegulationText(1, 30.0L).French,
              " max \\nosupersub\\i0\\up0\\f2\\'a1\\'c2\\f3  \\f0 30\\'b0C");
    EXPECT_EQ(RegulationText(1, 30.1L).French, "régulation par pièce");
    EXPECT_EQ(RegulationText(1, 0).Key, "Fg10");
    EXPECT_EQ(RegulationText(2, 45).French, "par pièce de référence");
    EXPECT_EQ(RegulationText(2, 45).Supplement, 1);
    EXPECT_EQ(RegulationText(3, 0).French, "autre");
    EXPECT_EQ(RegulationText(3, 0).Supplement, 2);
    // Kinds outside 1 to 3 give an empty key instead of an error, so a caller can recognise them
    // by that.
    EXPECT_TRUE(RegulationText(0, 0).Key.empty());
    EXPECT_TRUE(RegulationText(4, 0).Key.empty());
}

TEST(ReportTableText, ValuesAsTheCommandLinePrintsThem) {
    const FieldDef real = MakeField("x", FieldType::Float);
    const FieldDef text = MakeField("t", FieldType::String, 20);
    const FieldDef flag = MakeField("b", FieldType::Boolean);
    const FieldDef picture = MakeField("p", FieldType::Blob);
    const FieldDef whole = MakeField("i", FieldType::Integer);
    const struct {
        // A reference, so the field definitions above must outlive the array of cases; as locals
        // declared before it, they do.
        const FieldDef &Field;
        // The monostate alternative stands for null and prints as an empty text. Reals are rounded
        // to 15 significant digits, so 0.1 does not show its binary remainder, and negative zero
        // loses its sign. Tabs and line ends inside a text become \t and \n written out, with \r\n
        // giving a single \n, because a raw one would split the row or shift its columns.
        FieldValue Value;
        const char *Text;
    } cases[] = {
        {real, 0.1, "0.1"},
        {real, 2.0 / 3.0, "0.666666666666667"}, // 15 significant digits
        {real, 175.0, "175"},
        {real, -0.0, "0"},
        {real, 1e20, "1e+20"},
        {real, std::monostate{}, ""},
        {flag, true, "True"},
        {flag, false, "False"},
        {picture, std::string("\x89PNG"), "binary"},
        {whole, std::int64_t{-3}, "-3"},
        {text, std::string("a\tb\nc"), "a\\tb\\nc"},
        {text, std::string("a\r\nb\rc"), "a\\nb\\nc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableValueText(c.Field, c.Value), c.Text) << c.Text;
}

TEST(ReportTableText, HeadingFieldsAndRows) {
    TMemTable table({MakeField("A", FieldType::AutoInc), MakeField("Name", FieldType::String, 5),
                     MakeField("V", FieldType::Float)});
    // A null passed for the auto-increment column asks for the next number, which is why the
    // output shows 1 and 2.
    table.AppendValues({std::monostate{}, std::string("x"), 1.5});
    table.AppendValues({std::monostate{}, std::monostate{}, std::monostate{}});
    std::ostringstream out;
    WriteTableText("Small", table, out);
    // Table name in brackets, then the column names, then one line per row. The second row keeps
    // both tabs although Name and V are null, so each line has the same number of fields.
    EXPECT_EQ(out.str(), "[Small]\nA\tName\tV\n1\tx\t1.5\n2\t\t\n");
}

} // namespace
} // namespace calv
