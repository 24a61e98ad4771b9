# calvane-cli calc over three projects, the second missing: the third still calculates, the
# missing one is named on the error output, the exit status is 1; the same projects from a list
# file on two threads print the same bytes.
#   cmake -DCLI=... -DDATA=... -DUSER=... -DSOURCE=... -P many_projects_cli.cmake
file(REMOVE_RECURSE ${USER})
file(MAKE_DIRECTORY ${USER})
set(house ${SOURCE}/examples/house.bld)
set(missing ${USER}/no-such-project.bld)
set(flats ${SOURCE}/examples/two_zones.bld)
set(env ${CMAKE_COMMAND} -E env CALVANE_DATA=${DATA} CALVANE_USER=${USER} LC_ALL=C)
execute_process(COMMAND ${env} ${CLI} calc ${house} ${missing} ${flats} --months
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "status ${status}, not 1:\n${out}${err}")
endif()
string(FIND "${out}" "${flats}\tTotal\t" flatsTotal)
string(FIND "${out}" "Project\tZone\tAE [m2]" header)
string(FIND "${err}" "${missing}\tcalvane-cli: " named)
if(flatsTotal LESS 0 OR header LESS 0 OR named LESS 0)
    message(FATAL_ERROR "the path column or the message is missing:\n${out}---\n${err}")
endif()
file(WRITE ${USER}/list.txt "${house}\n${missing}\n\n${flats}\n")
execute_process(COMMAND ${env} ${CLI} calc --list ${USER}/list.txt --jobs 2 --months
                RESULT_VARIABLE listStatus OUTPUT_VARIABLE listOut ERROR_VARIABLE listErr)
if(NOT listStatus EQUAL 1 OR NOT listOut STREQUAL out OR NOT listErr STREQUAL err)
    message(FATAL_ERROR "--list with --jobs 2 printed otherwise (status ${listStatus}):\n"
                        "${listOut}---\n${listErr}")
endif()
