# Writes the examples again with the generator and compares them with examples/, the date line
# and the element GUIDs (new ones at each run) left out: the checked-in files must be what the
# program writes today.
#   cmake -DGENERATOR=... -DEXAMPLES=... -DOUT=... -P examples_current.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed: ${status}")
endif()
foreach(name house.bld solar_house.bld two_zones.bld uk_office.bld)
    file(STRINGS ${EXAMPLES}/${name} expected)
    file(STRINGS ${OUT}/${name} actual)
    list(FILTER expected EXCLUDE REGEX "^WRITEN_DATE=| guid +=")
    list(FILTER actual EXCLUDE REGEX "^WRITEN_DATE=| guid +=")
    if(NOT expected STREQUAL actual)
        message(FATAL_ERROR "examples/${name} is not what calv-make-examples writes today")
    endif()
endforeach()
