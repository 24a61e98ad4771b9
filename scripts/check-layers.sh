#!/usr/bin/env bash
# Checks that every #include under the source root keeps the layers:
#   engine, lowest first: core/toolbox, update, core, refdata, building, envelope, systems,
#   datamodule, reports, sbem, commands (every command of calvane-cli). A folder includes its
#   own layer and those below it, never one above; refdata and update (the updater's archive,
#   catalogue and hand-over) stand on the toolbox alone. Engine code (cli/ too) never includes a gui/ folder, ui/ or app/.
#   windows: every */gui/ folder and ui/. Each includes itself, any engine folder and core/gui/.
#   app/ (the desktop program's main) may include anything.
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: the repository's src/)
# Prints one line per offending include and exits 1 when there is any.
set -euo pipefail

root=${1:-"$(dirname "$0")/../src"}
if [ ! -d "$root" ]; then
    echo "check-layers: no folder $root" >&2
    exit 2
fi
cd "$root"

# Headers written by the build into its own include folder, not part of any layer.
generated="calv_version.h calv_xlsx_library.h"

status=0
find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 -r awk -v generated="$generated" '
    BEGIN {
        n = split("core/toolbox update core refdata building envelope systems datamodule reports sbem commands", order, " ")
        for (i = 1; i <= n; i++) level[order[i]] = i
        split(generated, g, " ")
        for (i in g) isGenerated[g[i]] = 1
        bad = 0
    }
    # The layer of a path under the source root: "engine:<folder>", "windows:<folder>/",
    # "app", "cli", or "" for a folder outside the layers.
    function layerOf(path,    parts, top) {
        if (path ~ /^ui\//) return "windows:ui/"
        if (match(path, /^([^\/]+\/)*gui\//)) return "windows:" substr(path, 1, RLENGTH)
        if (path ~ /^core\/toolbox\//) return "engine:core/toolbox"
        split(path, parts, "/")
        top = parts[1]
        if (path !~ /\//) return ""
        if (top == "app" || top == "cli") return top
        if (top in level) return "engine:" top
        return ""
    }
    function fail(msg) {
        print FILENAME ":" FNR ": " msg
        bad = 1
    }
    !/^[ \t]*#[ \t]*include[ \t]*["<][^">]*[">]/ { next }
    {
        line = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
        quote = substr(line, 1, 1)
        target = substr(line, 2)
        sub(/[">].*$/, "", target)
        from = layerOf(FILENAME)
        to = layerOf(target)
        if (to == "") {
            # Angle brackets name system and library headers; quotes must name a layer.
            if (quote == "\"" && !(target in isGenerated))
                fail("\"" target "\" names no source folder (write it from the source root)")
            next
        }
        if (from == "")
            fail("this folder lies outside the layers")
        else if (from == "app")
            next
        else if (from ~ /^windows:/) {
            if (to ~ /^windows:/ && to != from && to != "windows:core/gui/")
                fail(substr(from, 9) " may not include " substr(to, 9) " (" target ")")
            else if (to == "app" || to == "cli")
                fail(substr(from, 9) " may not include " to "/ (" target ")")
        } else if (to ~ /^windows:/ || to == "app")
            fail("engine code may not include a window folder (" target ")")
        else if (to == "cli") {
            if (from != "cli")
                fail("only the command-line tool includes cli/ (" target ")")
        } else if (from != "cli") {
            f = substr(from, 8)
            t = substr(to, 8)
            if (level[t] > level[f])
                fail(f " may not include " t ", a layer above it (" target ")")
            else if ((f == "refdata" || f == "update") && t != f && t != "core/toolbox")
                fail(f " stands on the toolbox alone (" target ")")
        }
    }
    END { exit bad }
    ' || status=1
exit $status
