# Runs the configure's check that the Qt SQLite driver loads the program's SQLite library on
# the files given (-DREADELF, -DLIBRARY, -DPLUGIN), so a test can read what it says.
include(${SOURCE_DIR}/src/core/one_sqlite.cmake)
tq_check_one_sqlite("${READELF}" "${LIBRARY}" "${PLUGIN}")
