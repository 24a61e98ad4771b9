/*
 * Shares the reference lists between threads and revisions, lays a project's entries over them and
 * answers look-ups through one view. With makes a new revision by sharing pointers, so no list is
 * copied. A view chooses between the overlay's lists and the library's once, in its constructor,
 * and look-ups then follow plain pointers. Installers push a view's address on a per-thread stack
 * whose top RefData returns. The municipalities are filled after construction, behind a once-flag
 * that revisions made by With share.
 */
#include "refdata/ref_data.h"

#include "refdata/comuni.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"

#include <algorithm>
#include <vector>

namespace calv {

// ---- library ------------------------------------------------------------------------------------

TReferenceLibrary::TReferenceLibrary(std::shared_ptr<const TMeteoList> stations,
                                     std::shared_ptr<const TGlazingList> glazings,
                                     std::shared_ptr<const TMaterialList> materials,
                                     std::shared_ptr<const TMemTable> materialRows,
                                     std::string townsFile)
    : m_stations(stations ? std::move(stations) : std::make_shared<const TMeteoList>()),
      m_glazings(glazings ? std::move(glazings) : std::make_shared<const TGlazingList>("", "")),
      m_materials(materials ? std::move(materials) : std::make_shared<const TMaterialList>()),
      m_materialRows(std::move(materialRows)), m_townsFile(std::move(townsFile)),
      m_towns(std::make_shared<TTowns>()) {}

const TMemTable &TReferenceLibrary::ItalianTowns() const {
    ItalianTownsLoaded();
    return m_towns->Table;
}

bool TReferenceLibrary::ItalianTownsLoaded() const {
    // Threads asking together wait here until one of them has filled the table. The method is
    // const, yet it may fill the table, since that lies behind the pointer m_towns. Without a file
    // name the table gets its columns but no rows, and Loaded stays false. Should the load throw,
    // the flag stays unset and the next call tries again.
    std::call_once(m_towns->Read, [this] {
        if (m_townsFile.empty())
            m_towns->Table.SetFields(ItalianTownFields());
        else
            m_towns->Loaded = LoadItalianTowns(m_townsFile, m_towns->Table);
    });
    return m_towns->Loaded;
}

std::shared_ptr<const TReferenceLibrary>
TReferenceLibrary::With(std::shared_ptr<const TMeteoList> stations,
                        std::shared_ptr<const TGlazingList> glazings,
                        std::shared_ptr<const TMaterialList> materials,
                        std::shared_ptr<const TMemTable> materialRows) const {
    // Noted before the call below, where materials may already be moved from when the rows are
    // chosen. Materials and rows change together: new materials without rows leave the rows null,
    // and rows given without materials are ignored.
    const bool newMaterials = static_cast<bool>(materials);
    auto next = std::make_shared<TReferenceLibrary>(
        stations ? std::move(stations) : m_stations, glazings ? std::move(glazings) : m_glazings,
        newMaterials ? std::move(materials) : m_materials,
        newMaterials ? std::move(materialRows) : m_materialRows, m_townsFile);
    // Replaces the fresh table the constructor made, so a read through either revision serves
    // both. It must happen before next is handed out.
    next->m_towns = m_towns;
    return next;
}

// ---- overlay ------------------------------------------------------------------------------------

TReferenceOverlay::TReferenceOverlay(std::shared_ptr<const TReferenceLibrary> library)
    : m_library(std::move(library)),
      m_stations(std::make_unique<TMeteoList>(m_library->StationList())),
      m_glazings(std::make_unique<TGlazingList>(m_library->GlazingList())),
      m_materials(std::make_unique<TMaterialList>(m_library->MaterialList())) {}

std::unique_ptr<TReferenceOverlay>
TReferenceOverlay::RebasedOn(std::shared_ptr<const TReferenceLibrary> library) const {
    // The default constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<TReferenceOverlay> overlay(new TReferenceOverlay());
    overlay->m_stations = m_stations->RebasedOn(library->StationList());
    overlay->m_glazings = m_glazings->RebasedOn(library->GlazingList());
    overlay->m_materials = m_materials->RebasedOn(library->MaterialList());
    // Moved last, because the three calls above still read library, which must not be null.
    overlay->m_library = std::move(library);
    return overlay;
}

bool TReferenceOverlay::Empty() const {
    return m_stations->OwnCount() == 0 && m_glazings->OwnCount() == 0 &&
           m_materials->OwnCount() == 0;
}

// ---- view ---------------------------------------------------------------------------------------

TReferenceView::TReferenceView(std::shared_ptr<const TReferenceLibrary> library,
                               std::shared_ptr<const TReferenceOverlay> overlay)
    : m_library(std::move(library)), m_overlay(std::move(overlay)) {
    // The raw pointers stay good in copies of the view too, since each copy shares ownership of
    // the objects holding the lists.
    if (m_overlay) {
        m_stationList = &m_overlay->Stations();
        m_glazingList = &m_overlay->Glazings();
        m_materialList = &m_overlay->Materials();
    } else if (m_library) {
        m_stationList = &m_library->Stations();
        m_glazingList = &m_library->Glazings();
        m_materialList = &m_library->Materials();
    }
}

// Library() and Overlay() stay null for such a view; it owns nothing.
TReferenceView::TReferenceView(const TMeteoList *stations, const TGlazingList *glazings,
                               const TMaterialList *materials)
    : m_stationList(stations), m_glazingList(glazings), m_materialList(materials) {}

const TMeteo *TReferenceView::FindStation(std::string_view name) const {
    return m_stationList ? m_stationList->Find(name) : nullptr;
}

const TGlazing *TReferenceView::FindGlazing(std::string_view text) const {
    return m_glazingList ? m_glazingList->Find(text) : nullptr;
}

const TMaterial *TReferenceView::FindMaterial(std::string_view text) const {
    return m_materialList ? m_materialList->Find(text) : nullptr;
}

// ---- installed view -----------------------------------------------------------------------------

namespace {
// Lets RefData return a reference even with nothing installed, so callers need no null test.
const TReferenceView g_none;
// The installed views, the last one answering. An installer may go before one installed after
// it (a data module freed before a test's own lists): it takes out only its own entry. Each
// thread has its own, like the element services.
std::vector<const TReferenceView *> &Installed() {
    thread_local std::vector<const TReferenceView *> installed;
    return installed;
}
} // namespace

// The reference is to the installed object itself, not a copy, so it must not be kept beyond that
// view's life.
const TReferenceView &RefData() {
    const auto &installed = Installed();
    return installed.empty() ? g_none : *installed.back();
}

// Stores the address alone: the view must outlive the installer, which has to be destroyed on the
// thread that made it, as the stack is per thread.
TRefDataInstaller::TRefDataInstaller(const TReferenceView &view) : m_view(&view) {
    Installed().push_back(m_view);
}

TRefDataInstaller::~TRefDataInstaller() {
    auto &installed = Installed();
    // Searched from the top, so a view installed twice loses its latest entry first. With A then B
    // installed, destroying A's installer leaves B answering.
    const auto it = std::find(installed.rbegin(), installed.rend(), m_view);
    if (it != installed.rend())
        installed.erase(std::next(it).base());
}

} // namespace calv
