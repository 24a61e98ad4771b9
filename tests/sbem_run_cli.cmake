# calvane-cli sbem-run as a program: the stand-in engine's results printed as worked by hand,
# the same bytes under a German locale, the exit statuses of a failing engine and of none, and
# of engines that hang, are killed or leave result files that cannot be read.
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
                            CALVANE_STANDIN_BEHAVIOUR=${behaviour}
                            CALVANE_STANDIN_PIDS=${WORK}/${behaviour}.pids ${CLI} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${status_var} "${status}" PARENT_SCOPE)
    set(${out_var} "${out}" PARENT_SCOPE)
    set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

# Each "@name@" of the expected text is the ElemRef the reading gave the element so named: the
# number the zone and HVAC lists print before its name.
string(REGEX MATCHALL "@[^@\n]+@" named "${expected}")
list(REMOVE_DUPLICATES named)

foreach(locale C de_DE.UTF-8)
    run(${locale} ok status out err sbem-run ${project} ${WORK}/${locale} --engine ${engine})
    set(worked "${expected}")
    foreach(mark IN LISTS named)
        string(REGEX REPLACE "^@(.*)@$" "\\1" name "${mark}")
        if(NOT out MATCHES "\n([0-9]+)\t${name}\n")
            message(FATAL_ERROR "under ${locale}: no ElemRef for ${name}\n${out}")
        endif()
        string(REPLACE "${mark}" "${CMAKE_MATCH_1}" worked "${worked}")
    endforeach()
    if(NOT status EQUAL 0 OR NOT out STREQUAL worked)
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

foreach(timeout -1 0 0.5 604801 1e10 nan)
    run(C ok status out err sbem-run ${project} ${WORK}/bad --engine ${engine} --timeout ${timeout})
    if(NOT status EQUAL 2)
        message(FATAL_ERROR "a time-out of ${timeout}: status ${status}\n${err}")
    endif()
endforeach()

# Forty lines of results, then a hang: stopped at the time-out, nothing printed, soon after the
# time-out (two seconds on a quiet machine; the margin is for a busy one); killed by its own
# signal 9: the same.
string(TIMESTAMP before "%s")
run(C results-hang status out err sbem-run ${project} ${WORK}/hang --engine ${engine}
    --timeout 3)
string(TIMESTAMP after "%s")
math(EXPR took "${after} - ${before}")
if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "no answer within 3 s"
   OR took GREATER 8)
    message(FATAL_ERROR "a hanging engine: status ${status} in ${took} s\n${err}\n${out}")
endif()
run(C results-killed status out err sbem-run ${project} ${WORK}/killed --engine ${engine})
if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "signal 9")
    message(FATAL_ERROR "a killed engine: status ${status}\n${err}\n${out}")
endif()

# A pipe or a device for the CO2 check: refused at once, with a run and without.
foreach(behaviour fifo device)
    foreach(no_run "" --no-run)
        string(TIMESTAMP before "%s")
        run(C ${behaviour} status out err sbem-run ${project} ${WORK}/${behaviour} --engine
            ${engine} --timeout 3 ${no_run})
        string(TIMESTAMP after "%s")
        math(EXPR took "${after} - ${before}")
        if(NOT status EQUAL 1 OR NOT err MATCHES "uk_office_sim.csv\" cannot be read"
           OR took GREATER 8)
            message(FATAL_ERROR "${behaviour} ${no_run}: status ${status} in ${took} s\n${err}")
        endif()
    endforeach()
endforeach()

# An engine that leaves a child sleeping: done, and the child gone with the command.
run(C orphan status out err sbem-run ${project} ${WORK}/orphan --engine ${engine})
file(READ ${WORK}/orphan.pids pids)
string(REGEX MATCH "[0-9]+\n$" child "${pids}")
string(STRIP "${child}" child)
# Killed as the engine ended; the kernel may take a moment. A zombie left for a parent that is
# not ours to reap it is gone too.
set(left TRUE)
foreach(try RANGE 50)
    execute_process(COMMAND cat /proc/${child}/stat OUTPUT_VARIABLE stat ERROR_QUIET)
    if(stat STREQUAL "" OR stat MATCHES "\\) Z ")
        set(left FALSE)
        break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()
if(NOT status EQUAL 0 OR child STREQUAL "" OR left)
    message(FATAL_ERROR "an engine's child: status ${status}, child ${child} left\n${err}")
endif()
