/*
 * Turns the glazing list into the rows of a search dialog and into detached copies for editing,
 * and posts an edited copy back. The search side copies matching glazings into a table of its own;
 * the filter then tests those rows by column name without going back to the records. The editing
 * side works on a TGlazingEdit, so the list stays as it is until PostGlazingEdit, which goes
 * through the user file, the list and the glazing table in that order. The checks of names and
 * ranges are separate functions that posting does not call, so they have to come before it.
 */
#include "refdata/glazing_view.h"

#include "core/toolbox/error.h"
#include "refdata/ref_files.h"

#include <algorithm>

namespace calv {

// ---- glazing search -----------------------------------------------------------------------------

std::vector<FieldDef> GlazingSearchFields() {
    using FT = FieldType;
    // FillGlazingSearch appends its values by position, so a field added or moved here needs the
    // same change there. The 38 characters of "uqId" are 36 plus the two braces.
    return {MakeField("Name", FT::String, 255),
            MakeField("U", FT::Float),
            MakeField("Gg", FT::Float),
            MakeField("Gp", FT::Float),
            MakeField("TLum", FT::Float),
            MakeField("Norme", FT::String, 50),
            MakeField("Supplier", FT::String, 50),
            MakeField("uqId", FT::String, 38),
            MakeField("TGLZ1", FT::Boolean, 0),
            MakeField("TGLZ2", FT::Boolean, 0),
            MakeField("TGLZ4", FT::Boolean, 0)};
}

TGlazingSearchData FillGlazingSearch(const TGlazingList &list, int mask) {
    TGlazingSearchData data;
    data.Table.SetFields(GlazingSearchFields());
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TGlazing &g = list.Item(i);
        // Mask 0 takes a glazing whatever its kinds, even with GlzType 0. Any other mask needs a
        // shared flag: GlzType 5 passes mask 4 and fails mask 2.
        if (mask != 0 && (g.GlzType & mask) == 0)
            continue;
        const auto &standards = list.Standards();
        // NormName answers "unk" for an unlisted id; asking first lets the column stay empty
        // instead.
        const bool listed = std::any_of(standards.begin(), standards.end(),
                                        [&](const auto &s) { return s.first == g.idNorme; });
        data.Table.AppendValues({g.Name(), static_cast<double>(g.U), static_cast<double>(g.Gg),
                                 static_cast<double>(g.Gp), static_cast<double>(g.TLum),
                                 listed ? list.NormName(g.idNorme) : std::string(), g.Supplier,
                                 g.uqId, (g.GlzType & GlzWindow) != 0,
                                 (g.GlzType & GlzTranslucentInsulation) != 0,
                                 (g.GlzType & GlzCollectorCover) != 0});
        // An empty supplier only raises the flag. The others are compared exactly, so two
        // spellings that differ in letter case are both listed.
        if (g.Supplier.empty())
            data.HasUnknownSupplier = true;
        else if (std::find(data.Suppliers.begin(), data.Suppliers.end(), g.Supplier) ==
                 data.Suppliers.end())
            data.Suppliers.push_back(g.Supplier);
    }
    // Such spellings compare equal here, and the stable sort leaves them in the order the list
    // gave.
    std::stable_sort(data.Suppliers.begin(), data.Suppliers.end(),
                     [](const std::string &a, const std::string &b) { return LessText(a, b); });
    data.Table.Sort("Name", true);
    return data;
}

namespace {

// Lowering both sides makes the search blind to letter case; an empty part is found in any text.
bool ContainsText(std::string_view text, std::string_view part) {
    return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

} // namespace

RowPredicate TGlazingSearchFilter::Predicate() const {
    constexpr int all = GlzWindow | GlzTranslucentInsulation | GlzCollectorCover;
    // Bits beyond the three kinds are dropped first, so 255 counts as all three boxes.
    const int types = Types & all;
    const bool byType = types != all;
    const bool bySupplier = Supplier != TSupplierChoice::All;
    const bool byName = !NameContains.empty();
    if (!byType && !bySupplier && !byName)
        return {};
    // The lambda holds copies of the locals and of the whole filter, so it may outlive the filter
    // object.
    return [=, *this](const TMemTable &t, std::size_t row) {
        if (byType) {
            // With types 5 a row needs TGLZ1 or TGLZ4. With types 0 no term can be true and the
            // row is refused.
            const bool kind = ((types & GlzWindow) && t.AsBoolean(row, "TGLZ1")) ||
                              ((types & GlzTranslucentInsulation) && t.AsBoolean(row, "TGLZ2")) ||
                              ((types & GlzCollectorCover) && t.AsBoolean(row, "TGLZ4"));
            if (!kind)
                return false;
        }
        if (Supplier == TSupplierChoice::Unknown && !t.AsString(row, "Supplier").empty())
            return false;
        // The supplier is compared with its letter case, unlike the name below.
        if (Supplier == TSupplierChoice::Named && t.AsString(row, "Supplier") != SupplierName)
            return false;
        return !byName || ContainsText(t.AsString(row, "Name"), NameContains);
    };
}

// Mask 0 or 255 gives 7 and mask 4 gives 4; a mask of foreign bits alone, such as 8, gives 0, for
// which no row passes.
int SearchTypesOfMask(int mask) {
    constexpr int all = GlzWindow | GlzTranslucentInsulation | GlzCollectorCover;
    return mask == 0 ? all : mask & all;
}

// ---- glazing database ---------------------------------------------------------------------------

TGlazingEdit NewGlazingEdit(const TGlazingList &list, int kinds) {
    TGlazingEdit edit;
    edit.uqId = TGlazing::NewId();
    edit.SrcType = GlzSrcUser;
    edit.Names.assign(static_cast<std::size_t>(list.LanguageCount()), std::string());
    constexpr int all = GlzWindow | GlzTranslucentInsulation | GlzCollectorCover;
    // Kinds 6 is kept as 6, while 0 or 8 holds none of the three and falls back to the window
    // kind.
    edit.Types = (kinds & all) != 0 ? kinds & all : GlzWindow;
    return edit;
}

// GlzType is copied unmasked here; bits outside the three kinds are dropped when CopyEditInto
// writes the edit back.
TGlazingEdit GlazingEditOf(const TGlazing &g) {
    TGlazingEdit edit;
    edit.uqId = g.uqId;
    edit.SrcType = g.SrcType;
    edit.Names = g.Names;
    edit.U = g.U;
    edit.Gg = g.Gg;
    edit.Gp = g.Gp;
    edit.TLum = g.TLum;
    edit.Supplier = g.Supplier;
    edit.NbGlz = g.NbGlz;
    edit.Gas = g.Gas;
    edit.Types = g.GlzType;
    edit.idNorme = g.idNorme;
    return edit;
}

bool GlazingNamesComplete(const TGlazingList &list, const TAString &names) {
    if (names.size() < static_cast<std::size_t>(list.LanguageCount()))
        return false;
    // Names beyond the language count are tested as well, so a blank surplus name also makes the
    // set incomplete.
    return std::all_of(names.begin(), names.end(),
                       [](const std::string &n) { return !TrimBlanks(n).empty(); });
}

std::string GlazingEditRangeError(const TGlazingEdit &edit, const TranslateFunc &translate) {
    const struct {
        const char *name;
        long double value, high;
    } values[] = {
        {"U", edit.U, 100}, {"Gg", edit.Gg, 1}, {"Gp", edit.Gp, 1}, {"TLum", edit.TLum, 1}};
    // The order of the array decides which value is reported when several are wrong. Both bounds
    // are allowed: U 100 passes, and U 120 is refused with the range 0 to 100.
    for (const auto &v : values) {
        // Written so that a value that is not a number is refused too.
        if (v.value >= 0 && v.value <= v.high)
            continue;
        const std::string pattern =
            translate ? translate("GlazingValueRange", "La valeur de %s doit être entre %s et %s.")
                      : "La valeur de %s doit être entre %s et %s.";
        return FormatPercentS(pattern, {v.name, "0", FloatToText(v.high)});
    }
    return {};
}

namespace {

void CopyEditInto(const TGlazingEdit &edit, TGlazing &g) {
    g.uqId = edit.uqId;
    g.SrcType = edit.SrcType;
    // Stops at the shorter of the two, so the record keeps its number of names and a name the edit
    // lacks keeps its old text.
    for (std::size_t i = 0; i < g.Names.size() && i < edit.Names.size(); ++i)
        g.Names[i] = edit.Names[i];
    g.U = edit.U;
    g.Gg = edit.Gg;
    g.Gp = edit.Gp;
    g.TLum = edit.TLum;
    g.Supplier = edit.Supplier;
    g.idNorme = edit.idNorme;
    g.NbGlz = edit.NbGlz;
    g.Gas = edit.Gas;
    g.GlzType = edit.Types & (GlzWindow | GlzTranslucentInsulation | GlzCollectorCover);
}

} // namespace

std::optional<std::size_t> GlazingTableRow(const TMemTable &table, const TGlazing &glazing) {
    if (!table.HasField("uqId"))
        return std::nullopt;
    return table.Locate("uqId", glazing.uqId, true);
}

TGlazing &PostGlazingEdit(TGlazingList &list, TMemTable &table, const TGlazingEdit &edit,
                          TGlazing *glazing) {
    // The file first: when it cannot be written, memory keeps what the file has.
    auto record = std::make_unique<TGlazing>(list);
    // The values go through a fresh record even when an existing glazing is edited, so that one is
    // untouched until SaveCustom has returned.
    CopyEditInto(edit, *record);
    list.SaveCustom(*record);

    TGlazing *posted = glazing;
    if (posted == nullptr) {
        // The pointer is taken before the move. Moving the unique_ptr does not move the record, so
        // it still points to the glazing the list now owns.
        posted = record.get();
        if (!list.Add(std::move(record)))
            throw Error("The glazing " + edit.uqId + " is already in the list");
    } else {
        CopyEditInto(edit, *posted);
    }
    // The row is deleted and built anew by AppendRow, then sorted into place; row numbers held
    // from before the call no longer apply.
    if (const auto row = GlazingTableRow(table, *posted))
        table.Delete(*row);
    list.AppendRow(table, GlzAllTypes, *posted);
    table.Sort("Name", true);
    return *posted;
}

} // namespace calv
