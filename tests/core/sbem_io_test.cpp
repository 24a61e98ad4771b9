/*
 * Takes a zone kind made for these tests through SBEM export and import, with a recording writer
 * and a scripted reader in place of real ones. On export, WriteSBEM walks from one element to
 * those below it, and the calls each WriteSBEMObject makes end up as lines in the writer's Log. On
 * import, the test hands ReadSBEMProperty one key and value at a time: the zone picks the
 * conversion, and the reader carries it out and collects the messages.
 */
#include "core/element_fixture.h"
#include "core/sbem_fakes.h"

#include <array>

using namespace calv;
using namespace calv::test;

namespace {

// The zone asks for index 1 as its default; "Z-LAB" in the import test matches neither row.
constexpr std::array<TSBEMRefName, 2> ZoneTypes{{{"Z-OFF", "Office"}, {"Z-SHOP", "Retail"}}};

// A zone kind that exports and imports through the SBEM interfaces the way real kinds do.
class TSbemZone : public TGenericElement {
public:
    TElementType ElementType() const override { return eltElemZoneHeated; }

    void WriteSBEMObject(TElement *, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override {
        // The construction is registered before the object that names it.
        std::string construction;
        // The writer makes up the name and hands it back through the last argument: for Bureau it
        // is "construction from Bureau", which the CONSTRUCTION line then quotes.
        writer.AddConstruction(*this, "", 0.25L, 120, 40, false, construction);
        // The suffix marks a hidden zone in the object's name: Local becomes "Local-H", while
        // Bureau, with an empty suffix, stays as it is.
        writer.BeginObject(17, *this, Hidden ? "H" : "");
        writer.WriteFloat("AREA", Area);
        writer.WriteInteger("MULTIPLIER", 2);
        writer.WriteBool("FLAT-ROOF", true);
        writer.WriteString("CONSTRUCTION", construction, true);
        writer.EndObject();
        // A hidden zone still writes its own object; only the elements below it are left out.
        continueWalk = !Hidden;
    }

    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override {
        if (SameText(key, "AREA"))
            Area = reader.ReadFloat(key, value, 0);
        else if (SameText(key, "TYPE"))
            Type = reader.ReadRefIndex(key, value, 1, ZoneTypes);
        else
            reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " +
                              value);
    }

    long double Area = 0;
    // Starts outside the table, so a default of 1 set by the reader can be told from a property
    // that was never read.
    int Type = -1;
    bool Hidden = false;
};

class SbemInterfaces : public ElementFixture {
protected:
    TSbemZone &Zone(TElement &parent, const std::string &name) {
        // The cast holds because the element was just made as a TSbemZone; the tree takes the
        // pointer, so callers get a reference they don't own.
        return static_cast<TSbemZone &>(
            TElement::Create(std::make_unique<TSbemZone>(), parent, name));
    }
};

TEST_F(SbemInterfaces, EachElementWritesWholeObjectsInWalkOrder) {
    TSbemZone &office = Zone(*building, "Bureau");
    office.Area = 12.5L;
    TSbemZone &hidden = Zone(office, "Local");
    hidden.Hidden = true;
    Zone(hidden, "Jamais"); // below a zone that stops the walk
    TRecordingSBEMWriter writer;
    office.WriteSBEM(nullptr, writer);
    // The whole log is compared: any line from Jamais, or Local's object opening before Bureau's
    // END, would fail here.
    EXPECT_EQ(writer.Log, (std::vector<std::string>{
                              "CONSTRUCTION construction from Bureau U=0.25 C1=120 C2=40",
                              "BEGIN 17 Bureau",
                              "  AREA = 12.5",
                              "  MULTIPLIER = 2",
                              "  FLAT-ROOF = YES",
                              "  CONSTRUCTION = \"construction from Bureau\"",
                              "END",
                              "CONSTRUCTION construction from Local U=0.25 C1=120 C2=40",
                              "BEGIN 17 Local-H",
                              "  AREA = 0",
                              "  MULTIPLIER = 2",
                              "  FLAT-ROOF = YES",
                              "  CONSTRUCTION = \"construction from Local\"",
                              "END",
                          }));
    int first = -1, second = -1;
    writer.WeatherIndex = 6;
    // The same call is refused for a zone and answered for the building, where the first index is
    // the WeatherIndex set above.
    EXPECT_FALSE(writer.ReadBuildingCompliance(office, first, second));
    EXPECT_TRUE(writer.ReadBuildingCompliance(*building, first, second));
    EXPECT_EQ(first, 6);
}

TEST_F(SbemInterfaces, ImportedKeysAreConvertedByTheReaderAndFailuresReported) {
    TSbemZone &zone = Zone(*building, "Zone 1");
    TScriptedSBEMReader reader;
    reader.Answer("area", 42.5L);
    reader.Fail("TYPE");
    zone.ReadSBEMProperty("AREA", "42.5", reader);
    zone.ReadSBEMProperty("TYPE", "Z-LAB", reader);
    zone.ReadSBEMProperty("COLOUR", "red", reader);
    EXPECT_EQ(zone.Area, 42.5L);
    EXPECT_EQ(zone.Type, 1); // the default
    EXPECT_EQ(reader.Messages, (TAString{"invalid value for TYPE : Z-LAB",
                                         "unknown property in element Zone 1 : COLOUR = red"}));
    // COLOUR is missing here because an unknown key goes straight to AddMessage, without a
    // conversion.
    EXPECT_EQ(reader.Calls, (TAString{"ReadFloat AREA=42.5", "ReadRefIndex TYPE=Z-LAB"}));

    TAString items;
    // Items may stand in double quotes, single quotes or none, and the blanks around them are
    // dropped.
    EXPECT_EQ(reader.ReadList("( {\"a\", 'b' , c} )", items, true), 3);
    EXPECT_EQ(items, (TAString{"a", "b", "c"}));
    EXPECT_EQ(reader.ReadList("no braces", items, false), 0);
}

} // namespace
