#include "datamodule/project_import.h"

#include "refdata/glazing.h"

namespace calv {

// Out of line: the glazings are complete here.
TImportedProject::TImportedProject() = default;
TImportedProject::~TImportedProject() {
    // The building first: its windows point at the planned glazings and models.
    Building.reset();
    Models.reset();
}
TImportedProject::TImportedProject(TImportedProject &&) noexcept = default;

} // namespace calv
