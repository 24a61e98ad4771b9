#include "core/sbem_io.h"

namespace calv {

// Out of line: the interfaces' type information lives in this one object file.
TSBEMDataWriterCustom::~TSBEMDataWriterCustom() = default;
TSBEMDataReaderCustom::~TSBEMDataReaderCustom() = default;

} // namespace calv
