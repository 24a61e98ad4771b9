# Calculates every example and every project of tests/data/projects with calvane-cli under the
# standards 0 to 5 (and the project's own), each with and without the monthly balance, and
# compares what it prints (output, messages, exit status) byte for byte with the texts kept in
# tests/data/calc_output, one file per project. With GENERATOR, the projects the benchmarks
# generate are written by it into the folder GENERATED and compared likewise.
#
# The kept texts detect a change; they are not a reference: they hold what the program printed
# when they were written, right or wrong. Figures that are right by the formulas are the cases
# of tests/data/cases, worked by hand. A change of the calculation's plumbing must leave every
# text as it is; a change of figures rewrites the texts on purpose, with the reason, which is
# kept in tests/data/calc_output/regenerated.log beside the texts' fingerprint, so that the
# commit says why and texts changed otherwise are refused:
#   cmake -DCLI=... -DDATA=... -DUSER=... -DSOURCE=... [-DGENERATOR=... -DGENERATED=...]
#         [-DWRITE=ON -DREASON="why the figures changed"] -P calc_output_unchanged.cmake
if(WRITE AND NOT REASON)
    message(FATAL_ERROR "Rewriting the kept texts needs -DREASON=\"why the figures changed\"")
endif()
file(REMOVE_RECURSE ${USER})
file(MAKE_DIRECTORY ${USER})
file(GLOB projects ${SOURCE}/examples/*.bld ${SOURCE}/tests/data/projects/*.bld)
list(SORT projects)
if(GENERATOR)
    file(REMOVE_RECURSE ${GENERATED})
    execute_process(COMMAND ${GENERATOR} ${DATA} ${GENERATED} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The projects could not be generated (${status})")
    endif()
    file(GLOB generated ${GENERATED}/*.bld)
    list(SORT generated)
    list(APPEND projects ${generated})
endif()
set(failed "")
foreach(project IN LISTS projects)
    get_filename_component(name ${project} NAME_WE)
    get_filename_component(folder ${project} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    # The generated buildings have more heated zones than the form E1 takes: they are
    # calculated without report options.
    set(report_options "")
    if(GENERATOR AND project MATCHES "^${GENERATED}/")
        set(folder generated)
        set(report_options --options " ")
    endif()
    set(text "")
    foreach(norm own 0 1 2 3 4 5)
        foreach(months off on)
            set(args calc ${project} ${report_options})
            if(NOT norm STREQUAL "own")
                list(APPEND args --norm ${norm})
            endif()
            if(months STREQUAL "on")
                list(APPEND args --months)
            endif()
            execute_process(COMMAND ${CMAKE_COMMAND} -E env CALVANE_DATA=${DATA}
                                    CALVANE_USER=${USER} LC_ALL=C ${CLI} ${args}
                            RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
            if(GENERATOR)
                string(REPLACE "${GENERATED}/" "" err "${err}")
            endif()
            string(REPLACE "${SOURCE}/" "" err "${err}")
            string(APPEND text "==== norm ${norm}, months ${months}: status ${status}\n"
                               "${out}---- messages\n${err}")
        endforeach()
    endforeach()
    set(expected_file ${SOURCE}/tests/data/calc_output/${folder}_${name}.txt)
    if(WRITE)
        file(WRITE ${expected_file} "${text}")
    elseif(NOT EXISTS ${expected_file})
        list(APPEND failed "${folder}/${name}.bld (no expected text)")
    else()
        file(READ ${expected_file} expected)
        if(NOT expected STREQUAL text)
            file(WRITE ${USER}/${folder}_${name}.now.txt "${text}")
            list(APPEND failed "${folder}/${name}.bld (now in ${USER}/${folder}_${name}.now.txt)")
        endif()
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "calc prints otherwise than before:\n${failed}")
endif()

# The fingerprint of every kept text, and the last one the log gives a reason for.
file(GLOB kept ${SOURCE}/tests/data/calc_output/*.txt)
list(SORT kept)
set(fingerprints "")
foreach(f IN LISTS kept)
    get_filename_component(name ${f} NAME)
    file(SHA256 ${f} sum)
    string(APPEND fingerprints "${name} ${sum}\n")
endforeach()
string(SHA256 fingerprint "${fingerprints}")
set(log ${SOURCE}/tests/data/calc_output/regenerated.log)
if(WRITE)
    string(REPLACE "\n" " " reason "${REASON}")
    file(APPEND ${log} "${fingerprint} ${reason}\n")
else()
    file(STRINGS ${log} entries)
    list(GET entries -1 last)
    string(REGEX MATCH "^[0-9a-f]+" logged "${last}")
    if(NOT logged STREQUAL fingerprint)
        message(FATAL_ERROR "The kept texts of tests/data/calc_output changed without a reason in "
                            "regenerated.log: rewrite them with -DWRITE=ON -DREASON=\"...\"")
    endif()
endif()
