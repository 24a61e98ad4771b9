# Runs calvane-cli's reading commands on a project with a user folder of its own and lists the
# folder (every entry, every file's SHA-256) before and after: they never write to it.
#   cmake -DCLI=... -DPROJECT=... -DDATA=... -DUSER=... -P user_folder_untouched.cmake
file(REMOVE_RECURSE ${USER})
file(MAKE_DIRECTORY ${USER})
# A user who ran the program before: the language settings exist.
file(WRITE ${USER}/reqInfo.ini "[defaults]\r\nlangId=0\r\n")

function(list_folder out)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${USER} ${USER}/*)
    list(SORT entries)
    set(text "")
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${USER}/${entry})
            string(APPEND text "${entry}/\n")
        else()
            file(SHA256 ${USER}/${entry} hash)
            string(APPEND text "${entry} ${hash}\n")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

list_folder(before)
foreach(command calc check info)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env CALVANE_DATA=${DATA} CALVANE_USER=${USER}
                            ${CLI} ${command} ${PROJECT}
                    RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "calvane-cli ${command} failed: ${status}")
    endif()
endforeach()
list_folder(after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "the user folder changed\nbefore:\n${before}after:\n${after}")
endif()
