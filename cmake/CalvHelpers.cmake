# calv_engine_library(NAME DIR <folder under src> [DEPS <targets>...] [PCH <headers>...])
# An engine library takes every .cpp of its folder (not its gui/ subfolder) and must stay free
# of Qt: a Qt target in its link list stops the configure step. PCH: headers most of its files
# include, parsed once for the library (written <dir/file.h>).
function(calv_engine_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;PCH" ${ARGN})
    foreach(dep IN LISTS ARG_DEPS)
        if(dep MATCHES "^Qt" OR dep MATCHES "^calv_.*_gui$" OR dep STREQUAL "calv_ui")
            message(FATAL_ERROR "${name} is an engine library and may not link ${dep}")
        endif()
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${ARG_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${ARG_DIR}/*.h)
    if(NOT sources)
        # A folder not yet holding code still gives a target, so dependants link unchanged.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE calv_warnings calv_engine_warnings)
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# calv_gui_library(NAME DIRS <folders under src>... [DEPS <targets>...] [PCH <headers>...])
# Every .cpp of the given folders (not their subfolders), with Qt's code generators on.
function(calv_gui_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PCH" ${ARGN})
    set(sources)
    set(headers)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
        file(GLOB dir_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
        list(APPEND sources ${dir_sources})
        list(APPEND headers ${dir_headers})
    endforeach()
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
    target_compile_definitions(${name} PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE calv_warnings)
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# calv_add_gtest(NAME DIR <folder under tests> [OWN_MAIN] [RECORD_KEYS] [LABEL <label>]
#                DEPS <targets>... [PCH <headers>...])
# One test executable per library: every *_test.cpp of the folder. OWN_MAIN: a *_support.cpp
# of the folder holds main() instead of GoogleTest's. PCH: with GoogleTest, headers parsed once
# for the executable. RECORD_KEYS: under ctest its tests record the dictionary keys the
# translators look up into CALV_KEY_RECORD_DIR, for the dictionary check that runs after them.
# LABEL: the CTest label of its tests (default: the program's name).
function(calv_add_gtest name)
    cmake_parse_arguments(ARG "OWN_MAIN;RECORD_KEYS" "DIR;LABEL" "DEPS;PCH" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*_test.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*_support.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest calv_warnings)
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> ${ARG_PCH})
    endif()
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${name} PRIVATE
        CALV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        CALV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(NOT ARG_LABEL)
        set(ARG_LABEL ${name})
    endif()
    # CMake 3.25's discovery splits a list-valued test property into words: each property
    # carries one variable. The tests find the source tree's data folder without CALVANE_DATA.
    set(properties LABELS ${ARG_LABEL} ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
    if(ARG_RECORD_KEYS)
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/key_recorder.cpp)
        # After the records of an earlier run are cleared, before the check reads them.
        list(APPEND properties ENVIRONMENT "CALV_KEY_RECORD_DIR=${CALV_KEY_RECORD_DIR}"
             FIXTURES_REQUIRED calv_keys_cleared FIXTURES_SETUP calv_keys_recorded)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
