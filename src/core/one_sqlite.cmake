# The statements run on the connection the Qt SQLite driver opened, which is only usable when
# the driver and the program load one SQLite library: a copy of its own in the driver would be
# handed our calls on its connection, and two copies in one process drop each other's file
# locks. So the driver plugin must link the shared library the program links, by its soname,
# as readelf reads their dynamic sections. Every failure stops the configure saying why.

# The dynamic section of `file` as readelf prints it, in `out`.
function(tq_dynamic_section readelf file out)
    execute_process(COMMAND ${readelf} -d ${file} OUTPUT_VARIABLE section
                    ERROR_VARIABLE error RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        string(STRIP "${error}" error)
        message(FATAL_ERROR "readelf (${readelf}) could not read ${file}: ${error}")
    endif()
    set(${out} "${section}" PARENT_SCOPE)
endfunction()

# Stops the configure unless the driver plugin loads `library`, the SQLite the program links.
function(tq_check_one_sqlite readelf library plugin)
    if(NOT readelf OR NOT EXISTS "${readelf}")
        message(FATAL_ERROR "readelf not found (CMAKE_READELF: ${readelf}): it tells whether "
            "the Qt SQLite driver loads the SQLite library the program links. Install it "
            "(Debian: binutils) or point CMAKE_READELF at it.")
    endif()
    tq_dynamic_section(${readelf} ${library} ours)
    tq_dynamic_section(${readelf} ${plugin} theirs)
    if(NOT ours MATCHES "Library soname: \\[([^]]+)\\]")
        message(FATAL_ERROR "SQLite (${library}) is not a shared library: the Qt SQLite "
            "driver's connections can only be used with the SQLite library the driver loads.")
    endif()
    set(soname ${CMAKE_MATCH_1})
    string(FIND "${theirs}" "Shared library: [${soname}]" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The Qt SQLite driver (${plugin}) does not load ${soname}, the "
            "SQLite library the program links (${library}): it has a copy of its own "
            "or another library. Build Qt's driver against the system SQLite (Debian: "
            "libqt6sql6-sqlite), or point SQLite3_LIBRARY at the library it loads.")
    endif()
    message(STATUS "The Qt SQLite driver and the program share ${soname}")
endfunction()
