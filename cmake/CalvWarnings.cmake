# One warning set for every target of the project.
add_library(calv_warnings INTERFACE)
target_compile_options(calv_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${CALV_WERROR}>:-Werror>
    # GCC 12 reports std::string's own inlined copies as out of bounds once the standard headers
    # come from a precompiled header (known false reports of that release); the sanitizer build
    # still catches real out-of-bounds accesses.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds
    -Wno-stringop-overread -Wno-stringop-overflow>)

# Engine code also refuses silent narrowing: physics values and file numbers pass through many
# integer and floating types, and a lost digit there is a wrong result, not a crash.
add_library(calv_engine_warnings INTERFACE)
# clang's -Wconversion also takes in -Wsign-conversion, which GCC's does not in C++: the same
# set under both compilers (the fuzz targets build with clang).
target_compile_options(calv_engine_warnings INTERFACE -Wconversion
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
