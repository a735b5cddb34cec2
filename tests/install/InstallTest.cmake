# Installs into a temporary prefix, makes it read-only and runs the installed copy there with a
# temporary HOME: the user's files go to his own folders, nothing under the prefix changes.
# Arguments: BUILD_DIR, HARNESS (the wizard's test program, placed in the installed bin/),
# WORK, VERSION.
include(${CMAKE_CURRENT_LIST_DIR}/InstallCommon.cmake)

set(prefix "${WORK}/prefix")
set(home "${WORK}/home")
if(EXISTS "${WORK}")
    file(CHMOD_RECURSE "${WORK}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    file(REMOVE_RECURSE "${WORK}")
endif()
file(MAKE_DIRECTORY "${home}" "${WORK}/runtime" "${WORK}/out" "${WORK}/portable")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

wyr_run(out ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
file(COPY "${HARNESS}" DESTINATION "${prefix}/bin")
get_filename_component(harness_name "${HARNESS}" NAME)

# Read-only for everybody; as root that stops nothing, so the tree is also compared below.
file(CHMOD_RECURSE "${prefix}"
    FILE_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(snapshot dir out_var)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${dir}/*")
    list(SORT entries)
    set(text "")
    foreach(e IN LISTS entries)
        if(IS_SYMLINK "${e}")
            string(APPEND text "L ${e}\n")
        elseif(IS_DIRECTORY "${e}")
            string(APPEND text "D ${e}\n")
        else()
            file(SHA256 "${e}" hash)
            file(TIMESTAMP "${e}" stamp "%s")
            string(APPEND text "F ${e} ${hash} ${stamp}\n")
        endif()
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
snapshot("${prefix}" before)

set(user_env HOME=${home} XDG_DATA_HOME=${home}/data XDG_CONFIG_HOME=${home}/config
    XDG_CACHE_HOME=${home}/cache XDG_RUNTIME_DIR=${WORK}/runtime)
wyr_run(out ${CMAKE_COMMAND} -E env ${user_env} QT_QPA_PLATFORM=offscreen
    "${prefix}/bin/${harness_name}")
set(ENV{HOME} "${home}")
set(ENV{XDG_DATA_HOME} "${home}/data")
set(ENV{XDG_CONFIG_HOME} "${home}/config")
wyr_check_programs("${prefix}/bin" "${WORK}/out")

snapshot("${prefix}" after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "The installed tree changed:\nbefore:\n${before}\nafter:\n${after}")
endif()
foreach(f data/wyrbuilder/uploader.dat data/wyrbuilder/uploaders.dat data/wyrbuilder/check.htm)
    if(NOT EXISTS "${home}/${f}")
        message(FATAL_ERROR "${home}/${f} is missing")
    endif()
endforeach()

# A portable copy of the same programs keeps to the data beside it.
file(COPY "${prefix}/bin/wyrtool" DESTINATION "${WORK}/portable")
file(WRITE "${WORK}/portable/wyrbuild.dat"
    "[Component/Code]\r\ncount=1\r\n1=p10,Portable Pascal 1.0\r\n[VTN File Group]\r\ncount=1\r\n"
    "1=Component/Code\r\n[Platform]\r\ncount=1\r\n1=Linux\r\n[Author Section]\r\ncount=1\r\n1=A\r\n")
wyr_run(out "${WORK}/portable/wyrtool" reference)
wyr_expect("${out}" "Portable Pascal 1.0" "portable wyrtool reference")

file(CHMOD_RECURSE "${prefix}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(REMOVE_RECURSE "${WORK}")
