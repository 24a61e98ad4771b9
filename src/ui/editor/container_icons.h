#pragma once
// The pictures of the element kinds: one tile per kind, coloured by its family (building, zone,
// envelope, component, system), with an alternate form (dashed frame) for an element listed
// because it refers to the container.
#include "core/kinds.h"

#include <QIcon>

namespace calv::ui {

inline constexpr int LargeKindIconSize = 32;
inline constexpr int SmallKindIconSize = 16;

QIcon KindPicture(TElementType kind, bool alternate = false);

} // namespace calv::ui
