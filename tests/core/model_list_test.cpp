/*
 * Exercises TModelList, the library of models that elements can link to and inherit values from.
 * Most tests write a small models file with ModelFile, read it into the library and look at the
 * entries, which are appended after those already there. A name that clashes is changed and its
 * former form kept as an alias, which lookups fall back on. Other tests link walls of the
 * fixture's building to models with SetModel and follow the values when a model is created from a
 * wall or deleted. The last group covers the file format, GUIDs, refused files and the references
 * collected from models.
 */
#include "core/element_fixture.h"
#include "core/element_stubs.h"
#include "core/model_list.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <set>

using namespace calv;
using namespace calv::test;

namespace {

class ModelLibrary : public ElementFixture {
protected:
    ModelLibrary() : zone(Add(eltElemZoneHeated, *building, "Zone")) {}

    // The unchecked cast holds because the fixture registers TTestWall for eltElemEnvWalls;
    // another kind would need its own helper.
    TTestWall &WallModel(const std::string &name) {
        return static_cast<TTestWall &>(library.NewModel(eltElemEnvWalls, name).Model());
    }
    // A models file holding the given lines, written as Windows-1252 with CR LF.
    std::string ModelFile(const std::string &name, const std::vector<std::string> &lines) {
        TextFileWriter w;
        for (const auto &l : lines)
            w.WriteLine(l);
        w.Commit(folder.File(name));
        return folder.File(name);
    }

    // Destroyed before the fixture's building, since members of the derived class go first, so
    // walls may still be linked to its models at that moment.
    TModelList library;
    TElement &zone;
    TempFolder folder{"models"};
};

// ---- names and lookups -------------------------------------------------------------------

TEST_F(ModelLibrary, ClashingModelFromFileGetsASuffixAndItsFormerNameAsAlias) {
    // The door's name equals the window's ignoring ASCII case: the window must give way.
    TElement &door = library.NewModel(eltElemItemDoor, "fenêtre").Model();
    const std::string file = ModelFile("f.mdl", {"  BEGIN WINDOW", "    Name             = Fenêtre",
                                                 "    glz_type         = {X}", "  END"});
    library.ReadModelFile(file);

    ASSERT_EQ(library.Count(), 2);
    TElement &window = library.GetEntry(1)->Model();
    // Names are unique across classes, not just within one: a door is enough to push a window to
    // the suffix .1.
    EXPECT_EQ(window.Name(), "Fenêtre.1");
    ASSERT_EQ(library.ModelAliases().size(), 1u);
    // The alias carries the class name as well as the old name, which is what keeps it from
    // answering for doors or walls.
    EXPECT_EQ(library.ModelAliases()[0].Text, "\\MODEL\\TElemItemWindow\\Fenêtre");

    // By name first, within the class; the alias answers only for the window class.
    EXPECT_EQ(library.FindModelByName(" Fenêtre ", eltElemItemWindow), &window);
    // The door is found by its own name ignoring case, without the alias. The lookups below also
    // trim blanks around a name or GUID, and an empty GUID finds nothing.
    EXPECT_EQ(library.FindModelByName("Fenêtre", eltElemItemDoor), &door);
    EXPECT_EQ(library.FindModelByName("Fenêtre", eltElemEnvWalls), nullptr);
    EXPECT_EQ(library.FindModelByName(" fenêtre.1", eltElemItemWindow), &window);
    EXPECT_EQ(library.FindModelByGuid(" " + LowerCase(window.Guid()) + " "), &window);
    EXPECT_EQ(library.FindModelByGuid(""), nullptr);
}

TEST_F(ModelLibrary, ModelsReadFromOneFileAreMadeUniqueAmongThemselves) {
    // The plain name Mur is free here, yet the model read does not keep it: the new number is one
    // above the highest suffix in use for that name, so 2 gives 3. MUR counts as the same name and
    // gets 4.
    library.NewModel(eltElemItemWindow, "Mur.2");
    const std::string file = ModelFile("m.mdl", {"  BEGIN WINDOW", "    Name = Mur", "  END",
                                                 "  BEGIN DOOR", "    Name = MUR", "  END"});
    library.ReadModelFile(file);
    ASSERT_EQ(library.Count(), 3);
    // Mur is raised above the library's Mur.2, then MUR above the Mur.3 just read.
    EXPECT_EQ(library.GetEntry(1)->Model().Name(), "Mur.3");
    EXPECT_EQ(library.GetEntry(2)->Model().Name(), "MUR.4");
    EXPECT_EQ(library.ModelAliases().size(), 2u);
}

TEST_F(ModelLibrary, VersionTwoBlockFindsARenamedModelThroughItsAlias) {
    // A window model already holds the name, so the wall model read after it is renamed.
    library.NewModel(eltElemItemWindow, "Mur");
    // The wall becomes Mur.1 because the window holds Mur. A later search for a wall called Mur
    // passes over the window, which has the wrong class, and reaches Mur.1 by the alias.
    library.ReadModelFile(ModelFile("w.mdl", {"BEGIN ENVELOPPE_WALL", "  Name = Mur", "END"}));
    TElement &wallModel = library.GetEntry(1)->Model();
    ASSERT_EQ(wallModel.Name(), "Mur.1");

    // The data module's lookups, as a project read sees them.
    TReadScope scope(library, 2);
    // The three END lines close the wall, the zone and the building. The building has no BEGIN
    // here, because CreateRootFromText starts inside the root's block.
    TLineSource source({"BEGIN ZHABIT", "Name = Z", "BEGIN ENVELOPPE_WALL = Mur", "Name = Façade",
                        "END", "END", "END"},
                       "old.bld");
    auto read = CreateRootFromText(eltElemBuilding, source, nullptr, 2);
    TElement &wall = *read->GetChild(0)->GetChild(0);
    EXPECT_EQ(wall.Model(), &wallModel);
}

// Concrete kinds such as windows, heated zones and linear bridges are accepted. Refused are base
// kinds like eltElemItem and eltElemZoneOther, but also the building and the solar stock. An empty
// optional gives false.
TEST_F(ModelLibrary, KindsThatMayBeModels) {
    struct Case {
        std::optional<TElementClass> elementClass;
        bool accepted;
    } cases[] = {
        {eltElemItemWindow, true}, {eltElemItemDoor, true},     {eltElemEnvWalls, true},
        {eltElemZoneHeated, true}, {eltElemSolarCaptor, true},  {eltElemSolarStock, false},
        {eltElemBuilding, false},  {eltElemItem, false},        {eltElemItemThermBridge, false},
        {eltElemZoneOther, false}, {eltElemItemThermLin, true}, {std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TModelList::AcceptsClass(c.elementClass), c.accepted)
            << (c.elementClass ? KindInfo(*c.elementClass).ClassName : "none");
}

// ---- adding and deleting -----------------------------------------------------------------

TEST_F(ModelLibrary, AddedModelsGetUniqueNamesAndAreAnnounced) {
    std::vector<std::string> added;
    // The callback runs once the name is settled: the second entry arrives as mur.1, not as the
    // mur that was asked for.
    library.OnModelAdded = [&](TModelElement &e) { added.push_back(e.Model().Name()); };
    WallModel("Mur");
    TTestWall &second = WallModel("mur");
    EXPECT_EQ(second.Name(), "mur.1");
    EXPECT_TRUE(second.Modified());
    EXPECT_EQ(added, (std::vector<std::string>{"Mur", "mur.1"}));
    // Renaming a model keeps it clear of the others, not of itself.
    library.MakeUniqueName(second, "mur.1");
    EXPECT_EQ(second.Name(), "mur.1");
    // Only the other model's Mur counts, which gives MUR.1. Had the model's own mur.1 been counted
    // too, the result would be MUR.2.
    library.MakeUniqueName(second, "MUR");
    EXPECT_EQ(second.Name(), "MUR.1");
    // An element made with CreateRoot is not a model, even if its kind may be one, and is refused
    // with an Error.
    EXPECT_THROW(library.AddModel(TElement::CreateRoot(eltElemEnvWalls, "Libre")), Error);
}

TEST_F(ModelLibrary, AddModelFromMovesALinkedElementToTheNewModel) {
    TTestWall &oldModel = WallModel("Ancien");
    oldModel.Set(TTestWall::U_Value, 0.5L);
    TTestWall &wall = AddWall(zone, "Mur");
    ASSERT_TRUE(wall.SetModel(&oldModel));
    // Set after linking, so the remark is the wall's own value while U_Value still comes from the
    // old model. The new model has to gather both.
    wall.Set(TTestWall::Remark, std::string("propre"));

    TModelElement &entry = library.AddModelFrom(wall);
    auto &newModel = static_cast<TTestWall &>(entry.Model());
    // The new model holds what the wall showed: the old model's U and the wall's own remark.
    EXPECT_EQ(newModel.Get(TTestWall::U_Value), 0.5L);
    EXPECT_EQ(newModel.Get(TTestWall::Remark), "propre");
    // The new model does not take over the wall's name Mur.
    EXPECT_EQ(newModel.Name(), "Façade");
    EXPECT_EQ(wall.Model(), &newModel);
    // The link is kept on both sides, so the wall must leave the old model's derived list as it
    // enters the new one's.
    EXPECT_TRUE(oldModel.Derived().empty());
    EXPECT_EQ(newModel.Derived(), (TElementList{&wall}));
    EXPECT_TRUE(wall.Prop(TTestWall::U_Value).Inherited);
    // Changing the model afterwards shows that the wall reads through the link and holds no copy
    // of 0.5.
    newModel.Set(TTestWall::U_Value, 0.2L);
    EXPECT_EQ(wall.Get(TTestWall::U_Value), 0.2L);
}

TEST_F(ModelLibrary, AddModelFromKeepsWhatTheElementShowedEvenWhereCopiesStop) {
    // CommentOnly is kept out of copies; now inherited, the wall must still show its note.
    TTestWall &wall = AddWall(zone, "Mur");
    wall.Set(TTestWall::CommentOnly, "note propre");
    auto &model = static_cast<TTestWall &>(library.AddModelFrom(wall).Model());
    EXPECT_EQ(model.Get(TTestWall::CommentOnly), "note propre");
    EXPECT_TRUE(wall.Prop(TTestWall::CommentOnly).Inherited);
    EXPECT_EQ(wall.Get(TTestWall::CommentOnly), "note propre");
}

TEST_F(ModelLibrary, DeletingAModelLeavesItsValuesWithTheDerivedElements) {
    TTestWall &model = WallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.7L);
    TTestWall &a = AddWall(zone, "A");
    TTestWall &b = AddWall(zone, "B");
    a.SetModel(&model);
    b.SetModel(&model);
    // Cleared so that the flag checked after the deletion can only come from DeleteModel.
    a.SetModified(false);
    b.SetModified(false);
    // Reads a second wall model of the same name. It is renamed and leaves an alias, which must
    // survive the deletion of the first model.
    library.ReadModelFile(ModelFile("c.mdl", {"BEGIN ENVELOPPE_WALL", "Name = Modèle", "END"}));
    ASSERT_EQ(library.ModelAliases().size(), 1u);
    TElement &renamed = library.GetEntry(1)->Model();
    std::vector<TElement *> removed;
    // Keeps only the address, which is compared after the deletion without reading the model.
    library.OnModelRemoved = [&](TModelElement &e) { removed.push_back(&e.Model()); };

    library.DeleteModel(model);
    EXPECT_EQ(removed, (std::vector<TElement *>{&model}));
    ASSERT_EQ(library.Count(), 1);
    for (TTestWall *w : {&a, &b}) {
        EXPECT_EQ(w->Model(), nullptr);
        EXPECT_TRUE(w->Modified());
        EXPECT_FALSE(w->Prop(TTestWall::U_Value).Inherited);
        EXPECT_EQ(w->Get(TTestWall::U_Value), 0.7L);
    }
    // The alias belongs to the model that stays.
    EXPECT_EQ(library.FindModelByName("Modèle", eltElemEnvWalls), &renamed);
    // An alias goes with the model it points to; left behind, it would lead a lookup to a model
    // that is gone.
    library.DeleteModel(renamed);
    EXPECT_TRUE(library.ModelAliases().empty());
    EXPECT_EQ(library.FindModelByName("Modèle", eltElemEnvWalls), nullptr);
}

// ---- models files ------------------------------------------------------------------------

TEST_F(ModelLibrary, ModelsFileIsUnescapedEvenBeforeAnyProject) {
    // 0: no project was ever opened; a version below 2 would keep the escapes.
    services.FileVersionValue = 0;
    library.ReadModelFile(
        ModelFile("e.mdl", {"  BEGIN ENVELOPPE_WALL", "    Remark           = 50%% %x22net%x22%tok",
                            "  END"}));
    ASSERT_EQ(library.Count(), 1);
    // The escapes resolve in one pass: %% gives a percent sign, %x22 a double quote and %t a tab,
    // so %tok becomes a tab followed by ok.
    EXPECT_EQ(static_cast<TTestWall &>(library.GetEntry(0)->Model()).Get(TTestWall::Remark),
              "50% \"net\"\tok");
}

TEST_F(ModelLibrary, SavedModelFileReadsBackAndTheModelStaysUnsaved) {
    TTestWall &model = WallModel("Mur; \"spécial\"");
    // The percent sign starts an escape in these files, so this value comes back intact only if
    // writing and reading treat it alike. The semicolon and quotes put the same strain on the
    // name.
    model.Set(TTestWall::Remark, std::string("a,b%c"), TSet::Modified);
    const std::string path = (folder / "mur.mdl").string();
    library.SaveModelFile(path, model);
    // The project holding the model still has to be saved.
    EXPECT_TRUE(model.Modified());

    TModelList other;
    other.ReadModelFile(path);
    ASSERT_EQ(other.Count(), 1);
    auto &copy = static_cast<TTestWall &>(other.GetEntry(0)->Model());
    EXPECT_EQ(copy.Name(), model.Name());
    // The GUID is kept because the other library has no model with it. Reading the file back into
    // the same library would give the copy a new one.
    EXPECT_EQ(copy.Guid(), model.Guid());
    EXPECT_EQ(copy.Get(TTestWall::Remark), "a,b%c");

    // This model is owned by the services, not by the library. WriteModel answers false for it and
    // leaves the writer empty, without throwing.
    TTestWall &stranger = static_cast<TTestWall &>(
        *services.Models.emplace_back(TElement::CreateModel(eltElemEnvWalls, "Hors bibliothèque")));
    TextFileWriter w;
    EXPECT_FALSE(library.WriteModel(w, stranger));
    EXPECT_TRUE(w.Text().empty());
}

TEST_F(ModelLibrary, ModelReadAgainGetsItsOwnGuid) {
    // A model saved to a file and read back into the same library: begin lines name models by
    // GUID, so the copy must not answer to the original's.
    TElement &original = WallModel("Mur");
    const std::string path = (folder / "mur.mdl").string();
    library.SaveModelFile(path, original);
    library.ReadModelFile(path);
    // Two blocks of one file sharing a GUID: the second gives way too.
    library.ReadModelFile(
        ModelFile("twice.mdl", {"BEGIN WINDOW", "guid = " + original.Guid(), "END", "BEGIN WINDOW",
                                "guid = " + LowerCase(original.Guid()), "END"}));
    // The original, its copy and the two windows. Neither window can keep the GUID written in the
    // file, since the original already holds it.
    ASSERT_EQ(library.Count(), 4);
    std::set<std::string> guids;
    for (int i = 0; i < library.Count(); ++i) {
        TElement &m = library.GetEntry(i)->Model();
        // Upper case makes the set count GUIDs as the lookup compares them, so two that differ
        // only in case would show up as one.
        guids.insert(UpperCase(m.Guid()));
        EXPECT_EQ(library.FindModelByGuid(m.Guid()), &m) << m.Name();
    }
    EXPECT_EQ(guids.size(), 4u);
    EXPECT_EQ(library.GetEntry(1)->Model().Name(), "Mur.1");
}

TEST_F(ModelLibrary, DamagedModelsFileAddsNothingAndNamesTheLine) {
    WallModel("Existant");
    struct Case {
        std::vector<std::string> lines;
        std::string expected; // in the message
    } cases[] = {
        // The second model's keyword is unknown: the first, read fine, must not stay.
        {{"BEGIN WINDOW", "Name = F", "END", "BEGIN FENETRE", "Name = X", "END"}, "ligne 4)"},
        // The first block lacks its END: the next BEGIN shows it.
        {{"BEGIN WINDOW", "Name = F", "BEGIN DOOR", "Name = P", "END"}, "ligne 1)"},
        {{"BEGIN WINDOW", "Name = F"}, "ligne 1)"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string path = ModelFile("bad" + std::to_string(n++) + ".mdl", c.lines);
        try {
            library.ReadModelFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error &e) {
            // The line named is the BEGIN of the faulty block, counted from 1. An unclosed block
            // is thus reported where it opens, not where the next BEGIN or the end of the file
            // reveals it.
            EXPECT_NE(std::string(e.what()).find(path + ", " + c.expected), std::string::npos)
                << e.what();
        }
        // A read is all or nothing: only Existant remains, even where a sound block came before
        // the damage.
        EXPECT_EQ(library.Count(), 1) << path;
        EXPECT_TRUE(library.ModelAliases().empty());
    }
}

TEST_F(ModelLibrary, TooManyModelsInOneFileAreRefusedBeforeAnyIsNamed) {
    std::vector<std::string> lines;
    // The bound is inclusive, which makes one block more than the limit: 2001 blocks of two lines
    // each.
    for (int i = 0; i <= MaxModelsPerRead; ++i)
        lines.insert(lines.end(), {"BEGIN WINDOW", "END"});
    const std::string path = ModelFile("many.mdl", lines);
    try {
        library.ReadModelFile(path);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        // The first refused block begins on line 2 x 2000 + 1.
        EXPECT_NE(std::string(e.what()).find("Plus de 2000 éléments"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(path + ", ligne 4001)"), std::string::npos)
            << e.what();
    }
    // The 2000 blocks within the limit are dropped as well.
    EXPECT_EQ(library.Count(), 0);
}

TEST_F(ModelLibrary, SectionWritesModelsAtLevelOneOnlyWhenThereAreAny) {
    TextFileWriter empty;
    // Without models not even the BEGIN MODELS and END lines are written.
    library.WriteSection(empty);
    EXPECT_EQ(empty.Text(), "");

    TTestWall &model = WallModel("M");
    // Replaces the GUID given by NewModel, so that the written line can be compared as fixed text.
    model.SetGuid("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    TextFileWriter w;
    library.WriteSection(w);
    const auto lines = SplitLines(w.Text());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "BEGIN MODELS");
    EXPECT_EQ(lines[1], "  BEGIN ENVELOPPE_WALL");
    EXPECT_EQ(lines[2], "    guid             = AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    // Counted from the end, because the number of property lines between the GUID and END is left
    // open.
    EXPECT_EQ(lines[lines.size() - 2], "  END");
    EXPECT_EQ(lines.back(), "END");
    // Writing the section marks the models as saved, unlike SaveModelFile, which leaves the flag
    // set.
    EXPECT_FALSE(library.AnyModified());
}

// The single dot in glz_type names no glazing, so the third block reports only {G2} from its
// second property. The empty piece in M1,,M2 is skipped and does not become a material without a
// name.
TEST_F(ModelLibrary, StubModelsReportTheGlazingsAndMaterialsTheyName) {
    library.ReadModelFile(
        ModelFile("g.mdl", {"BEGIN WINDOW", "glz_type = {G1}", "END", "BEGIN ENVELOPPE_ROOF",
                            "U_Element_Type = M1,,M2", "END", "BEGIN WCOLL", "glz_type = .",
                            "glz_type2 = {G2}", "END"}));
    TGlazingRefs glazings;
    library.CollectGlazings(glazings);
    TMaterialRefs materials;
    library.CollectMaterials(materials);
    std::vector<std::string> g, m;
    for (const auto &r : glazings)
        g.push_back(r.first);
    for (const auto &r : materials)
        m.push_back(r.first);
    EXPECT_EQ(g, (std::vector<std::string>{"{G1}", "{G2}"}));
    EXPECT_EQ(m, (std::vector<std::string>{"M1", "M2"}));
}

} // namespace
