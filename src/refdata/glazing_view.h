#pragma once
// What the glazing windows show and take, without the widgets: the rows and the filter of the
// glazing search dialog, and the record the glazing database window edits and posts.
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "refdata/glazing.h"
#include "refdata/material.h"

#include <optional>
#include <string>
#include <vector>

namespace calv {

// ---- glazing search -----------------------------------------------------------------------------

// Name, U, Gg, Gp, TLum, Norme, Supplier, uqId (the glazing), TGLZ1, TGLZ2, TGLZ4.
std::vector<FieldDef> GlazingSearchFields();

struct TGlazingSearchData {
    TMemTable Table;
    // The distinct non-empty suppliers, sorted (ASCII case ignored).
    TAString Suppliers;
    bool HasUnknownSupplier = false;
};

// One row per glazing of the list sharing a kind with mask (every glazing for 0), in list order,
// named in the list's current language; the rows are then sorted by name.
TGlazingSearchData FillGlazingSearch(const TGlazingList &list, int mask);

enum class TSupplierChoice { All, Unknown, Named };

// The conditions of the search dialog, joined by "and".
struct TGlazingSearchFilter {
    // The checked type boxes (GlzWindow | GlzTranslucentInsulation | GlzCollectorCover). With
    // all three a row passes whatever its kinds; otherwise it needs one kind of a checked box,
    // so that with none checked no row passes.
    int Types = GlzWindow | GlzTranslucentInsulation | GlzCollectorCover;
    TSupplierChoice Supplier = TSupplierChoice::All;
    std::string SupplierName; // for Named: exactly this supplier
    // A row passes when its name contains the text, ASCII letter case ignored; empty: any name.
    std::string NameContains;

    // Empty when no condition applies (the table is then unfiltered).
    RowPredicate Predicate() const;
};

// The glazing kinds of the type boxes for a mask: the mask's bits when it is not 0, all three
// otherwise.
int SearchTypesOfMask(int mask);

// ---- glazing database ---------------------------------------------------------------------------

// The values of one glazing as the database window edits them.
struct TGlazingEdit {
    std::string uqId;
    int SrcType = GlzSrcUser;
    TAString Names; // one per language of the list
    long double U = 0, Gg = 0, Gp = 0, TLum = 0;
    std::string Supplier;
    int NbGlz = 0;
    std::string Gas;
    int Types = GlzWindow;
    int idNorme = 0;
};

// A new user glazing: values 0, a new identifier, empty names, the window kind unless kinds (a
// picker's mask) asks for others.
TGlazingEdit NewGlazingEdit(const TGlazingList &list, int kinds = GlzWindow);
TGlazingEdit GlazingEditOf(const TGlazing &glazing);

// Every name, without surrounding blanks, is not empty (and there is one per language).
bool GlazingNamesComplete(const TGlazingList &list, const TAString &names);

// The message refusing the first value outside its range (U 0 to 100, Gg, Gp and TLum 0 to 1);
// empty when every value fits.
std::string GlazingEditRangeError(const TGlazingEdit &edit, const TranslateFunc &translate);

// Posts the edit: into glazing, or into a new glazing of the list when it is null. The record
// is first written into the user file; when that write fails its error propagates and neither
// the list nor the table changes. Otherwise the glazing takes the values, a new one joins the
// list, and its row of the glazing table is written (appended for a new one) and the table
// sorted by name again. Returns the posted glazing.
TGlazing &PostGlazingEdit(TGlazingList &list, TMemTable &table, const TGlazingEdit &edit,
                          TGlazing *glazing);

// The row of the glazing table that holds the glazing; none when it is not there.
std::optional<std::size_t> GlazingTableRow(const TMemTable &table, const TGlazing &glazing);

} // namespace calv
