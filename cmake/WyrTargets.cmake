# Warning options per target, never in global flags.
function(wyr_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(WYR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Qt targets: text reaches widgets only through our Windows-1252 codec.
function(wyr_qt_target target)
    wyr_warnings(${target})
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# A test that runs its binary from a fresh temporary folder of its own, with the named data files
# copied beside it, so that ApplicationDir is that folder and nothing is written beside the build.
#   wyr_isolated_test(NAME name TARGET target [FILES file...] [ARGS arg...] [FOLDER name] [QT]
#                     [UNPRIVILEGED] [XVFB] [EACH] [POSTGRES] [LABELS label...] [TIMEOUT seconds])
# FOLDER names that folder, for a program whose path holds letters and blanks of its own.
# UNPRIVILEGED: when the suite runs as root, the binary runs as the user nobody (cases of write
# protection, which root passes); pick those cases with ARGS (a Qt Test function name, or
# --gtest_filter=...) and let them skip themselves as root in the ordinary run.
# XVFB: a Qt test run on a real X server (Xvfb) with the xcb platform, for what the offscreen
# platform does not show (the X clipboard).
# EACH: one ctest entry per test (NAME.function for Qt Test, NAME.Suite.Test for GoogleTest), each
# in a folder of its own, from the list the build writes beside the binary (cmake/ListTests.cmake),
# so that a failure names its test and a time-out stops only that test; without ARGS only.
# POSTGRES: on the throwaway PostgreSQL server that the fixture postgres_server starts (label
# "postgres"); each test process makes databases of its own there, so these run in parallel.
# TIMEOUT: seconds for each entry (default 120 for an entry of EACH, 600 for a whole binary).
function(wyr_isolated_test)
    cmake_parse_arguments(T "QT;UNPRIVILEGED;XVFB;EACH;POSTGRES" "NAME;TARGET;FOLDER;TIMEOUT"
                          "FILES;ARGS;LABELS" ${ARGN})
    set(env "")
    if(T_XVFB)
        set(env "QT_QPA_PLATFORM=xcb;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
    elseif(T_QT)
        set(env "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
    endif()
    set(labels ${T_LABELS})
    set(fixtures "")
    if(T_POSTGRES)
        list(APPEND env "WYR_TEST_SITE_ENGINE=postgresql"
             "WYR_TEST_PG_INFO=${CMAKE_BINARY_DIR}/pgtest/server.info")
        list(APPEND labels postgres)
        set(fixtures postgres_server)
    endif()
    list(REMOVE_DUPLICATES labels)
    set(each OFF)
    if(T_EACH AND NOT T_ARGS)
        set(each ON)
    endif()
    set(timeout ${T_TIMEOUT})
    if(NOT timeout)
        set(timeout 600)
        if(each)
            set(timeout 120)
        endif()
    endif()
    set(run ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${T_TARGET}> "-DFILES=${T_FILES}"
        -DUNPRIVILEGED=${T_UNPRIVILEGED} -DXVFB=${T_XVFB})
    set(script ${PROJECT_SOURCE_DIR}/cmake/RunIsolated.cmake)
    if(NOT each)
        set(work ${CMAKE_BINARY_DIR}/testrun/${T_NAME})
        if(T_FOLDER)
            set(work "${work}/${T_FOLDER}")
        endif()
        add_test(NAME ${T_NAME} COMMAND ${run} "-DARGS=${T_ARGS}" "-DWORK=${work}" -P ${script})
        set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${timeout})
        if(env)
            set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
        endif()
        if(labels)
            set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}")
        endif()
        if(fixtures)
            set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED ${fixtures})
        endif()
        return()
    endif()

    # The list of tests is written when the binary is built, once per binary.
    set(kind gtest)
    if(T_QT OR T_XVFB)
        set(kind qt)
    endif()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${T_TARGET}.tests)
    get_property(listed GLOBAL PROPERTY wyr_listed_${T_TARGET})
    if(NOT listed)
        set_property(GLOBAL PROPERTY wyr_listed_${T_TARGET} ON)
        add_custom_command(TARGET ${T_TARGET} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${T_TARGET}> -DKIND=${kind}
                -DOUT=${list_file} -P ${PROJECT_SOURCE_DIR}/cmake/ListTests.cmake
            VERBATIM)
    endif()
    # ctest reads the list when it runs, as GoogleTest's own discovery does.
    set(pick "\${test}")
    if(kind STREQUAL "gtest")
        set(pick "--gtest_filter=\${test}")
    endif()
    set(folder "")
    if(T_FOLDER)
        set(folder "/${T_FOLDER}")
    endif()
    set(command "\"${CMAKE_COMMAND}\" \"-DEXE=$<TARGET_FILE:${T_TARGET}>\" \"-DFILES=${T_FILES}\" \"-DUNPRIVILEGED=${T_UNPRIVILEGED}\" \"-DXVFB=${T_XVFB}\"")
    set(props "ENVIRONMENT \"${env}\" LABELS \"${labels}\" FIXTURES_REQUIRED \"${fixtures}\"")
    set(testrun ${CMAKE_BINARY_DIR}/testrun/${T_NAME})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_tests.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT "set(tests \"\")
if(EXISTS \"${list_file}\")
    file(STRINGS \"${list_file}\" tests)
endif()
if(NOT tests)
    add_test(\"${T_NAME}\" ${command} \"-DWORK=${testrun}${folder}\" -P \"${script}\")
    set_tests_properties(\"${T_NAME}\" PROPERTIES TIMEOUT 600 ${props})
endif()
foreach(test IN LISTS tests)
    string(MAKE_C_IDENTIFIER \"\${test}\" dir)
    add_test(\"${T_NAME}.\${test}\" ${command} \"-DARGS=${pick}\" \"-DWORK=${testrun}/\${dir}${folder}\" -P \"${script}\")
    set_tests_properties(\"${T_NAME}.\${test}\" PROPERTIES TIMEOUT ${timeout} ${props})
endforeach()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The libraries a target links, directly and through the libraries it links (targets of this
# project and imported ones alike; generator expressions are skipped).
function(wyr_linked_closure target out_var)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo t)
        if(NOT TARGET ${t})
            continue()
        endif()
        get_target_property(type ${t} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${t} LINK_LIBRARIES)
            if(direct)
                list(APPEND links ${direct})
            endif()
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND links ${iface})
        endif()
        foreach(l IN LISTS links)
            if(l MATCHES "^\\$<" OR l IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${l})
            list(APPEND todo ${l})
        endforeach()
    endwhile()
    set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()

# Keeps the layers: configuring fails when the target links (at any depth) one of the libraries
# named after FORBIDDEN, so that, say, the site database never comes to lean on widgets again.
function(wyr_forbid_links target)
    cmake_parse_arguments(F "" "" "FORBIDDEN" ${ARGN})
    wyr_linked_closure(${target} closure)
    foreach(f IN LISTS F_FORBIDDEN)
        if(f IN_LIST closure)
            message(FATAL_ERROR "${target} links ${f}, which its layer must not: ${closure}")
        endif()
    endforeach()
endfunction()
