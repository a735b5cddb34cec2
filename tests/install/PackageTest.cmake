# Builds the Debian package, checks its contents and control data, unpacks it into a temporary
# root and runs the unpacked programs from there.
# Arguments: BUILD_DIR, WORK, VERSION, CPACK.
include(${CMAKE_CURRENT_LIST_DIR}/InstallCommon.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/out")
wyr_run(out "${CPACK}" -G DEB -B "${WORK}/package" --config "${BUILD_DIR}/CPackConfig.cmake")
file(GLOB debs "${WORK}/package/*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${debs}")
endif()

wyr_run(control dpkg-deb --field "${debs}")
wyr_expect("${control}" "Package: wyrbuilder" "control")
wyr_expect("${control}" "Version: ${VERSION}" "control")
string(REGEX MATCH "\nDepends: [^\n]*" depends "\n${control}")
foreach(p libqt6widgets6 libqt6gui6 libqt6sql6 libqt6sql6-sqlite libqt6core6 libstdc\\+\\+6)
    if(NOT depends MATCHES "[ ,]${p}[ ,(]|[ ,]${p}$")
        message(FATAL_ERROR "run-time dependency ${p} missing: ${depends}")
    endif()
endforeach()
string(REGEX MATCH "\nRecommends: [^\n]*" recommends "\n${control}")
if(NOT recommends MATCHES "[ ,]libqt6sql6-psql([ ,]|$)")
    message(FATAL_ERROR "Qt's PostgreSQL driver not recommended: ${recommends}")
endif()
# Loaded, not linked, by the programs: the package's own scan cannot find it.
if(NOT recommends MATCHES "[ ,]libpq5([ ,(]|$)" AND NOT depends MATCHES "[ ,]libpq5([ ,(]|$)")
    message(FATAL_ERROR "PostgreSQL's client library neither required nor recommended: ${recommends}")
endif()
if(depends MATCHES "-dev")
    message(FATAL_ERROR "a development package among the dependencies: ${depends}")
endif()

wyr_run(listing dpkg-deb --contents "${debs}")
foreach(path
        ./usr/bin/WyrBuilder ./usr/bin/wyrtool ./usr/bin/wyrmakesitedb ./usr/bin/wyrparadoxread
        ./usr/share/wyrbuilder/wyrbuild.dat ./usr/share/wyrbuilder/gifs/link.gif
        ./usr/share/wyrbuilder/sample/vtn.db
        ./usr/share/applications/example.vantorin.WyrBuilder.desktop
        ./usr/share/mime/packages/example.vantorin.WyrBuilder.xml
        ./usr/share/metainfo/example.vantorin.WyrBuilder.metainfo.xml
        ./usr/share/icons/hicolor/scalable/apps/example.vantorin.WyrBuilder.svg
        ./usr/share/icons/hicolor/48x48/apps/example.vantorin.WyrBuilder.png
        ./usr/share/icons/hicolor/128x128/apps/example.vantorin.WyrBuilder.png
        ./usr/share/man/man1/wyrtool.1.gz ./usr/share/man/man1/WyrBuilder.1.gz
        ./usr/share/man/man1/wyrmakesitedb.1.gz)
    wyr_expect("${listing}" " ${path}\n" "package contents")
endforeach()

set(root "${WORK}/root")
wyr_run(out dpkg-deb -x "${debs}" "${root}")
# The desktop's own checkers, where the machine has them.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    wyr_run(out "${DESKTOP_FILE_VALIDATE}"
        "${root}/usr/share/applications/example.vantorin.WyrBuilder.desktop")
endif()
# The file type: the database made from it knows "*.wyr", and the desktop's own query finds it.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
    wyr_run(out "${UPDATE_MIME_DATABASE}" "${root}/usr/share/mime")
    file(READ "${root}/usr/share/mime/globs2" globs)
    wyr_expect("${globs}" ":application/x-vantorin-wyr:*.wyr" "the mime database's globs")
    # xdg-mime asks the shared database through gio on such a desktop (its generic way asks
    # file(1), which knows only the contents).
    find_program(XDG_MIME xdg-mime)
    find_program(GIO gio)
    if(XDG_MIME AND GIO)
        file(WRITE "${WORK}/probe dir/my cömp.wyr" "[VTN upload]\r\nFile Name=x.zip\r\n")
        wyr_run(type ${CMAKE_COMMAND} -E env "XDG_DATA_DIRS=${root}/usr/share:/usr/share"
            XDG_DATA_HOME=${WORK}/no-home XDG_CURRENT_DESKTOP=GNOME
            "${XDG_MIME}" query filetype "${WORK}/probe dir/my cömp.wyr")
        wyr_expect("${type}" "application/x-vantorin-wyr" "xdg-mime query filetype")
    endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    wyr_run(out "${APPSTREAMCLI}" validate --no-net
        "${root}/usr/share/metainfo/example.vantorin.WyrBuilder.metainfo.xml")
endif()

set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_DATA_HOME} "${WORK}/home/data")
set(ENV{XDG_CONFIG_HOME} "${WORK}/home/config")
wyr_check_programs("${root}/usr/bin" "${WORK}/out")
file(REMOVE_RECURSE "${WORK}")
