# Fails when a source file under src/ includes a header of a layer above its own, sits in a
# folder that has no layer, or, in a folder without widgets, includes a Qt Widgets header or
# a header of one of our folders that has widgets.
# Layers, lowest first: core, link, logs, import and export, catalog, widgets, graph and
# print (with the export command), ui, app. Without widgets: core, link, logs, import,
# export (but export/command) and catalog.
# It also fails when a library defined in a folder without widgets links Qt Widgets, itself or
# through the libraries it links (TARGET_LINKS: the file tests/target_links.cmake writes).
# Run as: cmake -DSRC_DIR=<src> -DWIDGETS_HEADERS=<the QtWidgets include folder>
#              -DTARGET_LINKS=<file> -P layer_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${WIDGETS_HEADERS}" OR NOT EXISTS "${WIDGETS_HEADERS}/QWidget")
    message(FATAL_ERROR "WIDGETS_HEADERS names no QtWidgets include folder: '${WIDGETS_HEADERS}'")
endif()

# The rank of the layer that path (relative to src/) belongs to, -1 for none.
function(layer_rank path out)
    if(path MATCHES "^core/")
        set(rank 0)
    elseif(path MATCHES "^link/")
        set(rank 1)
    elseif(path MATCHES "^logs/")
        set(rank 2)
    elseif(path MATCHES "^export/command/")
        set(rank 5)
    elseif(path MATCHES "^(import|export)/")
        set(rank 3)
    elseif(path MATCHES "^catalog/")
        set(rank 4)
    elseif(path MATCHES "^(widgets|graph|print)/")
        set(rank 5)
    elseif(path MATCHES "^ui/")
        set(rank 6)
    elseif(path MATCHES "^app/")
        set(rank 7)
    else()
        set(rank -1)
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Whether path (relative to src/) lies in a folder that may use widgets.
function(has_widgets path out)
    layer_rank("${path}" rank)
    if(rank GREATER 4)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

file(GLOB widget_names RELATIVE "${WIDGETS_HEADERS}" "${WIDGETS_HEADERS}/*")
file(GLOB_RECURSE sources RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    layer_rank("${source}" own)
    if(own EQUAL -1)
        string(APPEND faults "  ${source} is in a folder of no layer\n")
        continue()
    endif()
    has_widgets("${source}" widgets_allowed)
    file(STRINGS "${SRC_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
        if(line MATCHES "^[^\"<]*<")
            if(NOT widgets_allowed)
                string(REGEX REPLACE "^QtWidgets/" "" name "${header}")
                if(header MATCHES "^QtWidgets(/|$)" OR name IN_LIST widget_names)
                    string(APPEND faults "  ${source} includes the widget header <${header}>\n")
                endif()
            endif()
            continue()
        endif()
        layer_rank("${header}" theirs)
        if(theirs GREATER own)
            string(APPEND faults "  ${source} includes ${header} of a layer above\n")
        elseif(NOT widgets_allowed AND theirs GREATER -1)
            has_widgets("${header}" header_widgets)
            if(header_widgets)
                string(APPEND faults "  ${source} includes ${header}, which has widgets\n")
            endif()
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "Includes that break the layers:\n${faults}")
endif()

# ---- Libraries without widgets link none --------------------------------------------------
if(NOT EXISTS "${TARGET_LINKS}")
    message(FATAL_ERROR "TARGET_LINKS names no file: '${TARGET_LINKS}'")
endif()
file(STRINGS "${TARGET_LINKS}" target_lines)
set(link_faults "")
foreach(line IN LISTS target_lines)
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" matched "${line}")
    set(folder "${CMAKE_MATCH_1}")
    set(target "${CMAKE_MATCH_2}")
    set(linked "${CMAKE_MATCH_3}")
    has_widgets("${folder}" widgets_allowed)
    if(NOT widgets_allowed AND linked MATCHES "(^|;)Qt[0-9]*::Widgets(;|$)")
        string(APPEND link_faults "  ${target} (${folder}) links ${linked}\n")
    endif()
endforeach()
if(link_faults)
    message(FATAL_ERROR "Libraries without widgets that link Qt Widgets:\n${link_faults}")
endif()

# ---- The program's variables stay in the user interface ---------------------------------
# Below the user interface (ui/, app/) nothing reads or writes the program-wide variables:
# each layer takes what it needs as arguments, handed down by the windows and the tools.
# Only the variables' own files and the settings file, which loads and saves them, include
# their header there. A block of its own: it shares nothing with the ranking above.
file(GLOB_RECURSE state_sources RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cpp")
set(state_faults "")
foreach(source IN LISTS state_sources)
    if(source MATCHES "^(ui|app)/" OR source MATCHES "^core/(program_state|settings_file)\\.(h|cpp)$")
        continue()
    endif()
    file(STRINGS "${SRC_DIR}/${source}" state_includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]core/program_state\\.h[\">]")
    if(state_includes)
        string(APPEND state_faults "  ${source} includes core/program_state.h\n")
    endif()
endforeach()
if(state_faults)
    message(FATAL_ERROR "Files below the user interface that reach the program's variables:\n"
                        "${state_faults}")
endif()
