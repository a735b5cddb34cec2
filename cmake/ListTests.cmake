# Lists the tests of a test program, one name a line, into OUT, at build time: the test functions
# of a Qt Test program (KIND qt, from -functions) or the tests of a GoogleTest program (KIND
# gtest, from --gtest_list_tests, as Suite.Name). A program that cannot list its tests leaves an
# empty list, and the whole program then runs as one test, so that nothing goes unrun.
# Arguments: EXE, KIND, OUT.
if(KIND STREQUAL "qt")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(COMMAND "${EXE}" -functions RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_QUIET TIMEOUT 60)
else()
    execute_process(COMMAND "${EXE}" --gtest_list_tests RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_QUIET TIMEOUT 60)
endif()
set(names "")
if(rc EQUAL 0)
    string(REPLACE ";" "\\;" out "${out}")
    string(REPLACE "\n" ";" lines "${out}")
    set(suite "")
    foreach(line IN LISTS lines)
        if(KIND STREQUAL "qt")
            if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
                string(APPEND names "${CMAKE_MATCH_1}\n")
            endif()
        elseif(line MATCHES "^([^ #]+\\.)")
            set(suite "${CMAKE_MATCH_1}")
        elseif(suite AND line MATCHES "^  ([^ #]+)")
            string(APPEND names "${suite}${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
endif()
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
    if(old STREQUAL names)
        return()
    endif()
endif()
file(WRITE "${OUT}" "${names}")
