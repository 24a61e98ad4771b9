/*
 * Links the form-class names that elements give to the code that makes their editor windows.
 * Registration fills the table with factories, and creation looks a name up, runs its factory and
 * binds the new form to the element. The table must be filled before the first form is created,
 * because a missing name raises no error and simply opens the property grid.
 */
#include "ui/editor/form_classes.h"

#include "core/element.h"
#include "ui/editor/building/building_form.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/element_form.h"
#include "ui/editor/envelope/bridge_forms.h"
#include "ui/editor/envelope/envelope_form.h"
#include "ui/editor/envelope/glazed_item_forms.h"
#include "ui/editor/envelope/opaque_form.h"
#include "ui/editor/envelope/window_form.h"
#include "ui/editor/property_grid_form.h"
#include "ui/editor/systems/hot_water_form.h"
#include "ui/editor/systems/hvac_form.h"
#include "ui/editor/systems/solar_forms.h"
#include "ui/editor/systems/uk_system_forms.h"
#include "ui/editor/zone/heated_zone_form.h"
#include "ui/editor/zone/zone_form.h"

namespace calv::ui {

// An empty std::function tests as false, which turns the call into a removal; removing an unknown
// name does nothing.
void TFormClassTable::Register(const std::string &formClass, TEditorFormFactory factory) {
    if (factory)
        m_factories[formClass] = std::move(factory);
    else
        m_factories.erase(formClass);
}

// The map's std::less<> comparator lets a string_view be searched without building a std::string.
// The pointer leads into the map and stays valid until that name is removed.
const TEditorFormFactory *TFormClassTable::Find(std::string_view formClass) const {
    const auto it = m_factories.find(formClass);
    return it == m_factories.end() ? nullptr : &it->second;
}

// Lookup is by exact text, so a misspelt name here would quietly open the property grid. Calling
// this again only replaces the same entries.
void RegisterEditorForms(TFormClassTable &table) {
    // Every kind without a form of its own opens the property grid alone.
    table.Register<TfmEnveloppe>("TfmEnveloppe");
    table.Register<TfmItemWindow>("TfmItemWindow");
    table.Register<TfmItemThermLin>("TfmItemThermLin");
    table.Register<TfmItemThermPt>("TfmItemThermPt");
    table.Register<TfmItemIsolatedWall>("TfmItemIsolatedWall");
    table.Register<TfmItemWinColl>("TfmItemWinColl");
    // These three names share one form class whose constructor also takes a kind, so the one-line
    // template registration does not fit them.
    for (const auto &entry : {std::pair{"TfmItemPartSurf", TOpaqueKind::PartSurf},
                              std::pair{"TfmItemDoor", TOpaqueKind::Door},
                              std::pair{"TfmItemStoreBox", TOpaqueKind::StoreBox}}) {
        // The kind is copied into the factory because the loop's list is gone by the time the
        // factory runs.
        const TOpaqueKind kind = entry.second;
        table.Register(entry.first,
                       [kind](TEditorContext &context, QWidget *parent) -> TfmElement * {
                           return new TfmItemOpaque(context, kind, parent);
                       });
    }
    table.Register<TfmBuilding>("TfmBuilding");
    table.Register<TfmZone>("TfmZone");
    table.Register<TfmZoneOther>("TfmZoneOther");
    table.Register<TfmZoneHeated>("TfmZoneHeated");
    table.Register<TfmSysHVAC>("TfmSysHVAC");
    table.Register<TfmSysHotWater>("TfmSysHotWater");
    table.Register<TfmItemSolarStock>("TfmItemSolarStock");
    table.Register<TfmItemSolarCaptor>("TfmItemSolarCaptor");
    table.Register<TfmSysCHP>("TfmSysCHP");
    table.Register<TfmSysPhotoV>("TfmSysPhotoV");
    table.Register<TfmSysWind>("TfmSysWind");
}

IEditorForm *CreateEditorForm(TEditorContext &context, const std::string &formClass,
                              TElement &element) {
    QWidget *parent = context.MainWindow;
    TfmElement *form = nullptr;
    if (const TEditorFormFactory *factory = context.FormClasses.Find(formClass))
        form = (*factory)(context, parent);
    // Catches both an unregistered name and a factory that returned null.
    if (!form)
        form = new TfmPropertyGrid(context, parent);
    form->Translate();
    form->SetElement(element);
    return form;
}

} // namespace calv::ui
