#!/usr/bin/env bash
# Installs what is missing, builds the program alone (Release, into build-release/) and
# starts it as the menu entry does: in ~/.local/share/tq6200 (under $XDG_DATA_HOME when
# set), the folder where it keeps its settings, database, trend files and logs.
# A later start configures nothing and finds nothing to build, so it costs little more than
# the program's own start; the test command builds everything else into build/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-release"
bash "$here/scripts/setup.sh"
if [[ ! -f $build/Makefile && ! -f $build/build.ninja ]]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# make walks every library and reruns Qt's moc check of each even when nothing changed, which
# costs seconds (a minute on a busy machine): with no source newer than the program, nothing
# is built. Only what was built is listed; a failed build stops here.
program="$build/bin/tq6200"
if [[ ! -x $program || -n $(find "$here/src" "$here/CMakeLists.txt" -newer "$program" -print -quit) ]]; then
    cmake --build "$build" --parallel "$(nproc)" --target tq6200 |
        { grep --line-buffered -v '^\[[ 0-9]*%\] Built target' || true; }
fi
PATH="$build/bin:$PATH" exec "$here/packaging/tq6200-start" "$@"
