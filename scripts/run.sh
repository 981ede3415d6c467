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
# Only what was built is listed; a failed build stops here.
cmake --build "$build" --parallel "$(nproc)" --target tq6200 |
    { grep --line-buffered -v '^\[[ 0-9]*%\] Built target' || true; }
PATH="$build/bin:$PATH" exec "$here/packaging/tq6200-start" "$@"
