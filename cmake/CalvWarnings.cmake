# One warning set for every target of the project.
add_library(calv_warnings INTERFACE)
target_compile_options(calv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${CALV_WERROR}>:-Werror>)
