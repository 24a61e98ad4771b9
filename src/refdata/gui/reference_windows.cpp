/*
 * Opens the reference-data windows modally for the data module and turns the way they close into a
 * result. A picker is built on the stack, put on the current entry, run with exec() and read
 * before it goes out of scope. Parent() is evaluated at each opening, so a window lies over
 * whatever the callback names at that moment.
 */
#include "refdata/gui/reference_windows.h"

#include "refdata/gui/construction_editor.h"
#include "refdata/gui/glazing_windows.h"
#include "refdata/gui/material_windows.h"
#include "refdata/gui/meteo_window.h"

namespace calv::refgui {

TReferenceWindows::TReferenceWindows(TdmCalvane &dm, std::string settingsFile,
                                     std::function<QWidget *()> parent)
    : m_dm(dm), m_settingsFile(std::move(settingsFile)), m_parent(std::move(parent)) {}

TGlazing *TReferenceWindows::PickGlazing(const TGlazing *current, int mask) {
    TfmGlazings window(m_dm, m_settingsFile, mask, Parent());
    window.SetCurrentGlazing(current);
    window.exec();
    // The window object is still alive after exec(), which lets the choice be read once the dialog
    // has closed.
    return window.ClosedByCloseButton() ? window.GetCurrentGlazing() : nullptr;
}

TGlazing *TReferenceWindows::SearchGlazing(const TGlazing *current, int mask) {
    return TfmSearchGlazing::Execute(m_dm, current, mask, Parent());
}

TMaterial *TReferenceWindows::PickMaterial(const TMaterial *current) {
    TfmMaterials window(m_dm, m_settingsFile, Parent());
    window.SetCurrentMaterial(current);
    window.exec();
    return window.ClosedByCloseButton() ? window.GetCurrentMaterial() : nullptr;
}

TMaterial *TReferenceWindows::PickComposite(const TMaterial *current, bool composites) {
    TfmMatComposite window(m_dm, m_settingsFile, composites, Parent());
    window.SetCurrentMaterial(current);
    window.exec();
    return window.ClosedByCloseButton() ? window.GetCurrentMaterial() : nullptr;
}

void TReferenceWindows::ShowClimates() {
    TfmMeteos window(m_dm, m_settingsFile, Parent());
    window.exec();
}

bool TReferenceWindows::EditConstruction(const std::string &title, int searchFlags,
                                         int surfaceClass, int exteriorKind, int &ventilated,
                                         int &rsiNull, TMaterialEditInfo &info) {
    // ventilated, rsiNull and info are passed on by reference, so whatever the editor writes into
    // them reaches the caller directly.
    return TfmConstruction::EditConstruction(m_dm, m_settingsFile, title, searchFlags, surfaceClass,
                                             exteriorKind, ventilated, rsiNull, info, Parent());
}

} // namespace calv::refgui
