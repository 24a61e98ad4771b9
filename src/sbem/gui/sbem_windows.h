#pragma once
// The UK engine's run dialog as the data module opens it: modal over the program's window, with
// result tables of its own for the call.
#include "datamodule/datamodule.h"
#include "sbem/sbem_report.h"

#include <functional>

class QWidget;

namespace calv::gui {

class TSBEMWindows final : public ISBEMWindows {
public:
    // engine: the program to run, asked for at each run; owner: the window the dialog is modal
    // over (may give nullptr).
    TSBEMWindows(TdmCalvane &dm, TSBEMEngineSource engine, std::function<QWidget *()> owner)
        : m_dm(dm), m_engine(std::move(engine)), m_owner(std::move(owner)) {}

    // True when the engine gave its results; an error while the dialog exists gives false.
    bool RunSBEMDialog(const std::string &inputFile, int mode, bool run) override;

private:
    TdmCalvane &m_dm;
    TSBEMEngineSource m_engine;
    std::function<QWidget *()> m_owner;
};

} // namespace calv::gui
