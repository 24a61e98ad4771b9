/*
 * Provides the element tree and the wall class that other tests build on. The wall's property
 * table drives reading and writing, and keys outside the table go through overrides. A link to
 * another element travels as a name: ReadProperty parks it, AfterLoadResolve turns it into a
 * reference once the tree is complete, and WriteLinks writes it out under the same key. The
 * fixture installs the services and registers the wall class before any wall is created, which the
 * casts in its helpers depend on.
 */
#pragma once
// A fresh set of headless services per test, and a wall class with a property of every value
// type, registered for the wall kind the way a real class is registered.
#include "core/element.h"
#include "core/element_io.h"
#include "core/element_stubs.h"
#include "core/services.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calv::test {

class TTestWall : public TKind<TTestWall, TElement, eltElemEnvWalls> {
public:
    // The order counts: the block tests reach VeryLongPropertyKey2 as Property(9), its position
    // here counted from 0, so a property inserted before it shifts that index. ReadAlso gives
    // other names a value is read under, so "area" and "SURFACE" both land in Area_B.
    static constexpr PropDecl Decls[] = {
        Real("U_Value", "0.3").Fallback("9"),
        Int("Against_P", "0"),
        Int("Against_S", "0"),
        Text("Remark", "none").Norms(0b0100000),
        RealList("Widths", "0.1,0.2"),
        IntList("Codes", "1,2"),
        TextList("Layers", "brick,plaster"),
        Real("Area_B", "10").Uncertain().ReadAlso("area|surface"),
        Text("CommentOnly", "").NoCopy(),
        Int("VeryLongPropertyKey2", "7"), // 20 characters
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    // The ids are looked up by the declared name and value type, so a renamed or retyped
    // declaration must be changed here as well.
    static constexpr auto U_Value = Table.Id<Real>("U_Value");
    static constexpr auto Against_P = Table.Id<Int>("Against_P");
    static constexpr auto Against_S = Table.Id<Int>("Against_S");
    static constexpr auto Remark = Table.Id<Text>("Remark");
    static constexpr auto Widths = Table.Id<RealList>("Widths");
    static constexpr auto Codes = Table.Id<IntList>("Codes");
    static constexpr auto Layers = Table.Id<TextList>("Layers");
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto CommentOnly = Table.Id<Text>("CommentOnly");
    bool CanReference(const TElement &e) const override { return e.IsA(eltElemZone); }

    // The first reader that takes the key ends the search, the base class going first. The two
    // helpers fill the same pair of properties: "against = _Bat" gives 4 and 0, "periode = 10, 4"
    // gives 10 and 4.
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override {
        return TElement::ReadLegacyProperty(key, text) ||
               ReadAgainstLegacy(Prop(Against_P), Prop(Against_S), key, text) ||
               ReadPeriodLegacy(Prop(Against_P), Prop(Against_S), key, text);
    }
    // The base class has first claim on a key, so elem_adj is looked at only when it was not taken
    // there.
    bool ReadProperty(std::string_view key, std::string_view text) override {
        if (TElement::ReadProperty(key, text))
            return true;
        if (SameText(key, "elem_adj")) {
            // Only the name is kept, as the element it names may stand further down in the file
            // and not exist yet.
            SetPendingReference(std::string(text));
            return true;
        }
        return false;
    }
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override {
        TElement::WriteLinks(indent, file);
        // Without a reference no line is written at all, and reading the block back then leaves
        // the pending name empty.
        if (Reference())
            WriteKeyLine(file, "elem_adj", Reference()->Name(), indent);
    }
    void AfterLoadResolve() override {
        TElement::AfterLoadResolve();
        // With no pending name a reference already set stays as it is.
        if (!PendingReference().empty())
            SetReferenceByName(PendingReference());
    }
    bool CheckSelf(int normIndex, TMessageList *messages) const override {
        bool failed = false;
        // Zero counts as a failure as well as a negative value. When AddCheckMessage returns true
        // the check ends here and the area is not looked at.
        if (AddCheckMessage(Get(U_Value) <= 0, failed, messages, "UValue", "U nul"))
            return failed;
        AddCheckMessageFmt(Get(Area_B) <= 0, failed, messages, "Area", "Surface %s de %.1f",
                           {Variant(Name()), Variant(Get(Area_B))});
        (void)normIndex;
        return failed;
    }
    // Month number as b factor: averages are easy to work by hand.
    long double ReductionFactor(int month) const override { return month; }
};

// Building and heated zone classes of their own without properties: a tree of them passes the
// readiness checks, where the generic element of a kind without a class fails them.
class TPlainBuilding : public TKind<TPlainBuilding, TElement, eltElemBuilding> {
public:
    // An empty list of own declarations: the table holds what the base table brings and nothing
    // more.
    static constexpr PropTable Table{TElement::Table, std::span<const PropDecl>{}};
};
class TPlainZone : public TKind<TPlainZone, TElement, eltElemZoneHeated> {
public:
    static constexpr PropTable Table{TElement::Table, std::span<const PropDecl>{}};
};

// The wall is the one kind with a class registered here. The building and any zones or windows a
// test adds are generic elements, which keep the property lines they are given.
class ElementFixture : public ::testing::Test {
protected:
    ElementFixture() {
        services.Registry.Register<TTestWall>(eltElemEnvWalls);
        building = TElement::CreateRoot(eltElemBuilding, "Bâtiment");
        services.BuildingElement = building.get();
    }

    TElement &Add(TElementType kind, TElement &parent, const std::string &name) {
        return TElement::Create(kind, parent, name);
    }
    // The cast is valid because the constructor registered TTestWall for this kind.
    TTestWall &AddWall(TElement &parent, const std::string &name) {
        return static_cast<TTestWall &>(Add(eltElemEnvWalls, parent, name));
    }
    // The services own the model. The reference stays good when later models are added, since the
    // list holds pointers and the element itself does not move.
    TTestWall &AddWallModel(const std::string &name) {
        services.Models.push_back(TElement::CreateModel(eltElemEnvWalls, name));
        return static_cast<TTestWall &>(*services.Models.back());
    }

    // Declared before the tree so that the services, and the installer that puts them in place,
    // outlive it; members are destroyed from the last to the first.
    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> building;
};

} // namespace calv::test
