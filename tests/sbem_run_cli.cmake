# calvane-cli sbem-run as a program: the stand-in engine's results printed as worked by hand,
# the same bytes under a German locale, and the exit statuses of a failing engine and of none.
#   cmake -DCLI=... -DSOURCE=... -DDATA=... -DWORK=... -P sbem_run_cli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(project ${SOURCE}/examples/uk_office.bld)
set(engine ${SOURCE}/tests/data/sbem/stand-in-engine)
file(READ ${SOURCE}/tests/data/sbem/expected/uk_office.txt expected)

# run(<locale> <behaviour> <out status> <out stdout> <out stderr> args...)
function(run locale behaviour status_var out_var err_var)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CALVANE_SBEM_ENGINE
                            CALVANE_DATA=${DATA} CALVANE_USER=${WORK}/user LC_ALL=${locale}
                            CALVANE_STANDIN_BEHAVIOUR=${behaviour} ${CLI} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${status_var} "${status}" PARENT_SCOPE)
    set(${out_var} "${out}" PARENT_SCOPE)
    set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

foreach(locale C de_DE.UTF-8)
    run(${locale} ok status out err sbem-run ${project} ${WORK}/${locale} --engine ${engine})
    if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
        message(FATAL_ERROR "under ${locale}: status ${status}\n${err}\n${out}")
    endif()
endforeach()

run(C errors status out err sbem-run ${project} ${WORK}/errors --engine ${engine})
if(NOT status EQUAL 1 OR NOT err MATCHES "errors 2, warnings 5, cwarnings ---\n")
    message(FATAL_ERROR "an engine with errors: status ${status}\n${err}")
endif()

run(C ok status out err sbem-run ${project} ${WORK}/none)
if(NOT status EQUAL 2 OR NOT err MATCHES "no SBEM engine")
    message(FATAL_ERROR "without an engine: status ${status}\n${err}")
endif()

run(C ok status out err sbem-run ${project} ${WORK}/bad --engine ${engine} --timeout -1)
if(NOT status EQUAL 2)
    message(FATAL_ERROR "a negative time-out: status ${status}\n${err}")
endif()
