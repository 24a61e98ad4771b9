#pragma once
// The reference-data windows as the data module opens them: the pickers, the weather stations
// and the construction editor.
#include "datamodule/datamodule.h"

#include <functional>
#include <string>

class QWidget;

namespace calv::refgui {

class TReferenceWindows : public IReferenceDataUi {
public:
    // settingsFile: where the windows keep their placements (empty: nowhere); parent: the
    // window they open over (may give null).
    TReferenceWindows(TdmCalvane &dm, std::string settingsFile,
                      std::function<QWidget *()> parent = {});

    // The glazing, material or composite of the current row when the window is closed with
    // "&Fermer"; nullptr when it is dismissed otherwise.
    TGlazing *PickGlazing(const TGlazing *current, int mask) override;
    TGlazing *SearchGlazing(const TGlazing *current, int mask) override;
    TMaterial *PickMaterial(const TMaterial *current) override;
    TMaterial *PickComposite(const TMaterial *current, bool composites) override;
    void ShowClimates() override;
    bool EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                          int exteriorKind, int &ventilated, int &rsiNull,
                          TMaterialEditInfo &info) override;

private:
    QWidget *Parent() const { return m_parent ? m_parent() : nullptr; }

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    std::function<QWidget *()> m_parent;
};

} // namespace calv::refgui
