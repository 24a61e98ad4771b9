# A fuzz target run for a few seconds on a copy of its seeds, with the system's temporary folder
# pointed at an empty one: once it has ended, nothing of it is left there.
#   cmake -DTARGET=<fuzz program> -DSEEDS=<folder> -DWORK=<scratch> -P fuzz_leaves_nothing.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp ${WORK}/corpus ${WORK}/findings)
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${WORK}/corpus)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp ${TARGET} -max_total_time=3
                        -seed=1 ${WORK}/corpus
                WORKING_DIRECTORY ${WORK}/findings RESULT_VARIABLE status OUTPUT_QUIET
                ERROR_VARIABLE log)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} ended with ${status}:\n${log}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${WORK}/tmp/*)
if(left)
    message(FATAL_ERROR "${TARGET} left behind in its temporary folder: ${left}")
endif()
file(REMOVE_RECURSE ${WORK})
