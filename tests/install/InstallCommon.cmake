# Helpers of the install and package tests.

# Runs a command; fails the test unless it exits with 0. The output lands in OUT_VAR.
function(wyr_run out_var)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        string(REPLACE ";" " " shown "${ARGN}")
        message(FATAL_ERROR "${shown} failed (${rc}):\n${out}\n${err}")
    endif()
    set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(wyr_expect text wanted what)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what}: \"${wanted}\" not found in:\n${text}")
    endif()
endfunction()

# A small description in the program's own file format, CR LF lines.
function(wyr_write_description file)
    set(lines "[VTN upload]" "File Name=grid.zip" "File Status=Freeware" "Full Source Included=Y"
        "Version=1.0" "count=1" "1=A grid." "Category=Grids" "Platform=" "Group=Component/Code"
        "[VTN Support]" "VTN Support=N" "[Uploader_1]" "Author name=Ann Author" "count=0")
    list(JOIN lines "\r\n" text)
    file(WRITE "${file}" "${text}\r\n")
endfunction()

# The installed programs answer --version and --help, and wyrtool reads the installed data.
function(wyr_check_programs bin work)
    wyr_run(out "${bin}/WyrBuilder" --version)
    wyr_expect("${out}" "WyrBuilder ${VERSION}" "WyrBuilder --version")
    wyr_run(out "${bin}/WyrBuilder" --help)
    wyr_expect("${out}" "usage: WyrBuilder" "WyrBuilder --help")
    wyr_run(out "${bin}/wyrtool" --version)
    wyr_expect("${out}" "wyrtool ${VERSION}" "wyrtool --version")
    wyr_run(out "${bin}/wyrtool" --help)
    wyr_expect("${out}" "usage: wyrtool" "wyrtool --help")
    wyr_run(out "${bin}/wyrmakesitedb" --version)
    wyr_expect("${out}" "wyrmakesitedb ${VERSION}" "wyrmakesitedb --version")
    wyr_run(out "${bin}/wyrmakesitedb" --help)
    wyr_expect("${out}" "usage: wyrmakesitedb" "wyrmakesitedb --help")
    # The Paradox import starts its reader program beside wyrmakesitedb: the reader itself finds
    # the folder without tables.
    file(MAKE_DIRECTORY "${work}/no-tables")
    execute_process(COMMAND "${bin}/wyrmakesitedb" --from-paradox "${work}/no-tables"
        "${work}/site.db" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    wyr_expect("${err}" "VTNCOMP.DB is missing in" "wyrmakesitedb --from-paradox")
    wyr_run(out "${bin}/wyrtool" reference)
    wyr_expect("${out}" "\"Compilers\"" "wyrtool reference")
    wyr_expect("${out}" "Delphi 1.0" "wyrtool reference")
    wyr_write_description("${work}/grid.wyr")
    wyr_run(out "${bin}/wyrtool" preview "${work}/grid.wyr" "${work}/grid.htm" --date 01/02/2026)
    file(READ "${work}/grid.htm" page)
    wyr_expect("${page}" "grid.zip" "wyrtool preview")
    wyr_expect("${page}" "gifs/" "wyrtool preview")
endfunction()
