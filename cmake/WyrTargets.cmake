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
#                     [UNPRIVILEGED] [XVFB])
# FOLDER names that folder, for a program whose path holds letters and blanks of its own.
# UNPRIVILEGED: when the suite runs as root, the binary runs as the user nobody (cases of write
# protection, which root passes); pick those cases with ARGS (a Qt Test function name, or
# --gtest_filter=...) and let them skip themselves as root in the ordinary run.
# XVFB: a Qt test run on a real X server (Xvfb) with the xcb platform, for what the offscreen
# platform does not show (the X clipboard).
function(wyr_isolated_test)
    cmake_parse_arguments(T "QT;UNPRIVILEGED;XVFB" "NAME;TARGET;FOLDER" "FILES;ARGS" ${ARGN})
    set(work ${CMAKE_BINARY_DIR}/testrun/${T_NAME})
    if(T_FOLDER)
        set(work "${work}/${T_FOLDER}")
    endif()
    add_test(NAME ${T_NAME}
        COMMAND ${CMAKE_COMMAND}
            -DEXE=$<TARGET_FILE:${T_TARGET}>
            "-DFILES=${T_FILES}"
            "-DARGS=${T_ARGS}"
            -DUNPRIVILEGED=${T_UNPRIVILEGED}
            -DXVFB=${T_XVFB}
            "-DWORK=${work}"
            -P ${PROJECT_SOURCE_DIR}/cmake/RunIsolated.cmake)
    if(T_XVFB)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=xcb;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
    elseif(T_QT)
        set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime")
    endif()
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
