# Runs EXE copied into a fresh folder WORK, with FILES (a ;-list of files or folders) beside it,
# passing it ARGS (a ;-list). With XVFB set it runs on a server of its own that xvfb-run starts.
# With UNPRIVILEGED set and run by root, the program runs as the user nobody instead, from a folder
# of that user under the temporary folder, with HOME, TMPDIR and XDG_RUNTIME_DIR inside it: tests
# of write protection then bind, as root passes any permission. Run by anyone else it runs as usual.
set(run_as "")
if(UNPRIVILEGED)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(uid STREQUAL "0")
        # A new folder of root's, so nobody else can have placed anything on the path; every user
        # may pass through it to the work folder below, which belongs to nobody.
        execute_process(COMMAND mktemp -d /tmp/wyr-unprivileged.XXXXXX
                        OUTPUT_VARIABLE holder OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "cannot make a folder for the unprivileged run")
        endif()
        file(CHMOD "${holder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_EXECUTE WORLD_EXECUTE)
        get_filename_component(name "${WORK}" NAME)
        set(WORK "${holder}/${name}")
        set(run_as setpriv --reuid=65534 --regid=65534 --clear-groups
            ${CMAKE_COMMAND} -E env HOME=${WORK} TMPDIR=${WORK}/tmp
            XDG_RUNTIME_DIR=${WORK}/xdg-runtime)
    endif()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(exe_name "${EXE}" NAME)
# A hard link costs nothing, and a suite of one process per test starts many; the program still
# finds its own folder in the link's. The user nobody gets a copy of his own.
if(run_as)
    file(COPY "${EXE}" DESTINATION "${WORK}")
else()
    file(CREATE_LINK "${EXE}" "${WORK}/${exe_name}" COPY_ON_ERROR)
endif()
foreach(f IN LISTS FILES)
    if(f)
        file(COPY "${f}" DESTINATION "${WORK}")
    endif()
endforeach()
if(run_as)
    file(MAKE_DIRECTORY "${WORK}/tmp" "${WORK}/xdg-runtime")
    file(CHMOD "${WORK}/xdg-runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND chown -R 65534:65534 "${WORK}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot hand ${WORK} to the unprivileged user")
    endif()
elseif(DEFINED ENV{XDG_RUNTIME_DIR})
    file(MAKE_DIRECTORY "$ENV{XDG_RUNTIME_DIR}")
    file(CHMOD "$ENV{XDG_RUNTIME_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()
# The per-user state folder (copies of files being written over, unsaved descriptions) inside the
# work folder, so that no run meets another's.
set(ENV{XDG_STATE_HOME} "${WORK}/state")
set(launcher "")
if(XVFB)
    set(launcher xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
endif()
execute_process(COMMAND ${run_as} ${launcher} "${WORK}/${exe_name}" ${ARGS} WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe_name} failed: ${rc}")
endif()
file(REMOVE_RECURSE "${WORK}")
if(run_as)
    file(REMOVE_RECURSE "${holder}")
endif()
