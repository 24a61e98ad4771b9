#!/usr/bin/env bash
# Runs the layer check on one small source tree per case: a file holding one include, which the
# check must pass or refuse (naming the file and line).
# Usage: check_layers_test.sh PATH/TO/check-layers.sh
set -uo pipefail

check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/calv_layers_XXXXXX")
trap 'rm -rf "$work"' EXIT

# file | include line | expected
cases='
core/element.h|#include "core/toolbox/helpers.h"|pass
core/toolbox/helpers.cpp|#include "core/element.h"|fail
core/change_hub.cpp|#include "building/zone.h"|fail
refdata/meteo.cpp|#include "core/toolbox/text_file.h"|pass
refdata/meteo.cpp|#include "core/element.h"|fail
refdata/meteo.cpp|#include "building/zone.h"|fail
building/zone.cpp|#include "refdata/meteo.h"|pass
update/zip_file.cpp|#include "core/toolbox/text_file.h"|pass
update/zip_file.cpp|#include "core/element.h"|fail
update/catalogue.cpp|#include "refdata/meteo.h"|fail
ui/upgrade_wizard.cpp|#include "update/zip_file.h"|pass
cli/calvane_update.cpp|#include "update/update_swap.h"|pass
building/zone.cpp|#include "envelope/window.h"|fail
building/zone.cpp|#include <envelope/window.h>|fail
envelope/window.cpp|   #  include "systems/hvac.h"|fail
systems/hvac.cpp|#include "envelope/window.h"|pass
datamodule/datamodule.cpp|#include "systems/hvac.h"|pass
datamodule/datamodule.cpp|#include "reports/tables.h"|fail
reports/tables.cpp|#include "sbem/writer.h"|fail
sbem/writer.cpp|#include "reports/tables.h"|pass
sbem/sub/writer.cpp|#include "datamodule/datamodule.h"|pass
datamodule/datamodule.cpp|#include "core/gui/picker.h"|fail
core/translator.cpp|#include "ui/main_window.h"|fail
building/zone.cpp|#include "building/gui/zone_form.h"|fail
envelope/window.cpp|#include "app/main.h"|fail
cli/main.cpp|#include "commands/calc_command.h"|pass
cli/main.cpp|#include "ui/startup.h"|fail
commands/calc_command.cpp|#include "cli/options.h"|fail
commands/sbem_command.cpp|#include "sbem/writer.h"|pass
commands/update_commands.cpp|#include "update/packager.h"|pass
sbem/writer.cpp|#include "commands/sbem_command.h"|fail
reports/tables.cpp|#include "commands/calc_command.h"|fail
commands/calc_command.cpp|#include "ui/startup.h"|fail
ui/batch_window.cpp|#include "commands/batch_command.h"|pass
ui/main_window.cpp|#include "sbem/runner.h"|pass
ui/editor/container_form.cpp|#include "ui/element_list/drag_object.h"|pass
ui/main_window.cpp|#include "core/gui/dictionary_editor.h"|pass
refdata/gui/glazing_form.cpp|#include "refdata/gui/glazing_model.h"|pass
refdata/gui/glazing_form.cpp|#include "core/gui/picker.h"|pass
refdata/gui/glazing_form.cpp|#include "ui/numeric_edit.h"|fail
ui/main_window.cpp|#include "reports/gui/preview.h"|fail
core/gui/picker.cpp|#include "ui/dialogs.h"|fail
app/main.cpp|#include "ui/main_window.h"|pass
core/element.cpp|#include "calv_version.h"|pass
core/element.cpp|#include <QString>|pass
core/element.cpp|#include "element.h"|fail
tools/extra.cpp|#include "core/element.h"|fail
'

failures=0
n=0
while IFS='|' read -r file include expected; do
    [ -z "$file" ] && continue
    n=$((n + 1))
    tree="$work/$n"
    mkdir -p "$tree/$(dirname "$file")"
    printf '// case %d\n%s\n' "$n" "$include" >"$tree/$file"
    output=$("$check" "$tree" 2>&1)
    status=$?
    if [ "$expected" = pass ] && [ $status -ne 0 ]; then
        echo "FAIL: $file with '$include' was refused: $output"
        failures=$((failures + 1))
    elif [ "$expected" = fail ]; then
        if [ $status -ne 1 ]; then
            echo "FAIL: $file with '$include' passed (status $status)"
            failures=$((failures + 1))
        elif [[ "$output" != "$file:2: "* ]]; then
            echo "FAIL: $file with '$include': the message does not name the line: $output"
            failures=$((failures + 1))
        fi
    fi
done <<<"$cases"

# A missing source root is an error, not a clean pass.
if "$check" "$work/no-such-folder" >/dev/null 2>&1; then
    echo "FAIL: a missing source root passed"
    failures=$((failures + 1))
fi

if [ $n -eq 0 ] || [ $failures -ne 0 ]; then
    echo "$failures of $n cases failed"
    exit 1
fi
echo "all $n cases as expected"
