#pragma once
// The reference data the calculation reads: weather stations, glazings, materials with their
// constructions, the Italian municipalities (the UK NCM tables are compiled in and shared as
// they are).
//
// A library is loaded once and never changes afterwards: every thread and worker shares it
// read-only. What a project brings that the library lacks is the project's overlay on it. An
// edit of the reference data makes a new library revision; whoever holds the old one (a worker,
// a calculation under way) reads it, whole and alive, until it takes the new one. Look-ups go
// through a view of a library and an overlay: passed explicitly, or installed on the thread like
// the element services.
#include "core/toolbox/mem_table.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace calv {

class TGlazing;
class TGlazingList;
class TMaterial;
class TMaterialList;
class TMeteo;
class TMeteoList;

class TReferenceLibrary {
public:
    // A list not given is an empty one. materialRows: the material table as the materials' load
    // left it (filled by a load on first use once it ran), what the material windows start
    // from; none for a library not loaded from files. townsFile: the municipalities' file, read
    // when first asked for.
    TReferenceLibrary(std::shared_ptr<const TMeteoList> stations,
                      std::shared_ptr<const TGlazingList> glazings,
                      std::shared_ptr<const TMaterialList> materials,
                      std::shared_ptr<const TMemTable> materialRows = {},
                      std::string townsFile = {});
    TReferenceLibrary(const TReferenceLibrary &) = delete;
    TReferenceLibrary &operator=(const TReferenceLibrary &) = delete;

    const TMeteoList &Stations() const { return *m_stations; }
    const TGlazingList &Glazings() const { return *m_glazings; }
    const TMaterialList &Materials() const { return *m_materials; }
    const std::shared_ptr<const TMeteoList> &StationList() const { return m_stations; }
    const std::shared_ptr<const TGlazingList> &GlazingList() const { return m_glazings; }
    const std::shared_ptr<const TMaterialList> &MaterialList() const { return m_materials; }
    // Null when the library was not loaded from the material files.
    const std::shared_ptr<const TMemTable> &MaterialRows() const { return m_materialRows; }

    // The municipalities sorted by name, read once, by whichever thread asks first; an empty
    // table with the standard columns when the file is missing or damaged.
    const TMemTable &ItalianTowns() const;
    // Whether the file was read whole (read first when it was not yet).
    bool ItalianTownsLoaded() const;

    // A revision sharing everything with this one but the lists given (null: this one's). The
    // municipalities, once read, are shared too.
    std::shared_ptr<const TReferenceLibrary>
    With(std::shared_ptr<const TMeteoList> stations, std::shared_ptr<const TGlazingList> glazings,
         std::shared_ptr<const TMaterialList> materials,
         std::shared_ptr<const TMemTable> materialRows = {}) const;

private:
    struct TTowns {
        std::once_flag Read;
        TMemTable Table;
        bool Loaded = false;
    };

    std::shared_ptr<const TMeteoList> m_stations;
    std::shared_ptr<const TGlazingList> m_glazings;
    std::shared_ptr<const TMaterialList> m_materials;
    std::shared_ptr<const TMemTable> m_materialRows;
    std::string m_townsFile;
    std::shared_ptr<TTowns> m_towns;
};

// What a project brings that a library lacks: its station, glazings and materials, in lists
// that are overlays on the library's, so that they answer for both.
class TReferenceOverlay {
public:
    explicit TReferenceOverlay(std::shared_ptr<const TReferenceLibrary> library);
    TReferenceOverlay(const TReferenceOverlay &) = delete;
    TReferenceOverlay &operator=(const TReferenceOverlay &) = delete;

    // The project's entries on another revision: those the new one knows are its own now, and
    // a composite's layers name the materials the new one answers for them.
    std::unique_ptr<TReferenceOverlay>
    RebasedOn(std::shared_ptr<const TReferenceLibrary> library) const;

    const std::shared_ptr<const TReferenceLibrary> &Library() const { return m_library; }
    TMeteoList &Stations() { return *m_stations; }
    TGlazingList &Glazings() { return *m_glazings; }
    TMaterialList &Materials() { return *m_materials; }
    const TMeteoList &Stations() const { return *m_stations; }
    const TGlazingList &Glazings() const { return *m_glazings; }
    const TMaterialList &Materials() const { return *m_materials; }
    // Holds no entry of its own.
    bool Empty() const;

private:
    TReferenceOverlay() = default;

    std::shared_ptr<const TReferenceLibrary> m_library;
    std::unique_ptr<TMeteoList> m_stations;
    std::unique_ptr<TGlazingList> m_glazings;
    std::unique_ptr<TMaterialList> m_materials;
};

// A library revision and a project's overlay on it, as look-ups see them; it keeps both alive,
// so a view handed to another thread reads them whatever its giver does meanwhile.
class TReferenceView {
public:
    // No lists: every look-up finds nothing.
    TReferenceView() = default;
    // The overlay, when given, lies on library.
    explicit TReferenceView(std::shared_ptr<const TReferenceLibrary> library,
                            std::shared_ptr<const TReferenceOverlay> overlay = {});
    // Lists the caller keeps alive as long as the view is used (any may be null).
    TReferenceView(const TMeteoList *stations, const TGlazingList *glazings,
                   const TMaterialList *materials);

    // The lists look-ups go through: the overlay's when there is one (they answer for the
    // library's entries too), else the library's; null when the view has none.
    const TMeteoList *Stations() const { return m_stationList; }
    const TGlazingList *Glazings() const { return m_glazingList; }
    const TMaterialList *Materials() const { return m_materialList; }
    const std::shared_ptr<const TReferenceLibrary> &Library() const { return m_library; }
    const std::shared_ptr<const TReferenceOverlay> &Overlay() const { return m_overlay; }

    // nullptr for an unknown name or when there is no station list: a building may name a
    // station this machine lacks.
    const TMeteo *FindStation(std::string_view name) const;
    // By identifier, else by a name; nullptr when neither or without the list.
    const TGlazing *FindGlazing(std::string_view text) const;
    const TMaterial *FindMaterial(std::string_view text) const;

private:
    std::shared_ptr<const TReferenceLibrary> m_library;
    std::shared_ptr<const TReferenceOverlay> m_overlay;
    const TMeteoList *m_stationList = nullptr;
    const TGlazingList *m_glazingList = nullptr;
    const TMaterialList *m_materialList = nullptr;
};

// The view installed on this thread; a view without lists when none is installed.
const TReferenceView &RefData();

// Installs the view for its lifetime; the view installed last answers. When it goes, the views
// installed before it answer again, also when it goes before an installer made after it. The
// view is read where it stands: its owner may replace it (a new revision) while installed.
class TRefDataInstaller {
public:
    explicit TRefDataInstaller(const TReferenceView &view);
    ~TRefDataInstaller();
    TRefDataInstaller(const TRefDataInstaller &) = delete;
    TRefDataInstaller &operator=(const TRefDataInstaller &) = delete;

private:
    const TReferenceView *m_view;
};

} // namespace calv
