#!/usr/bin/env bash
# check_layers_test.sh SOURCE_DIR: runs scripts/check-layers.sh on small
# trees made from the repository's own layer table, one include each, and
# checks which pass and what a failure names.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case NAME EXPECT(pass|fail) MESSAGE-PATTERN FILE INCLUDE [FILE INCLUDE...]:
# each FILE (below the tree) is written with one #include "INCLUDE" line after
# a comment, so a failure must name line 2.
run_case() {
    local name=$1 expect=$2 pattern=$3
    shift 3
    local tree=$work/$name
    mkdir -p "$tree/scripts"
    cp "$source_dir/scripts/layers.txt" "$tree/scripts/"
    # The headers the cases include.
    for header in src/dictionary/dictionary.h src/platform/base/file_api.h src/platform/user/windows.h \
                  src/app/main_frame.h tools/kelmo-dict/tool_messages.h; do
        mkdir -p "$tree/$(dirname "$header")"
        echo "#pragma once" >"$tree/$header"
    done
    while [ $# -gt 0 ]; do
        mkdir -p "$tree/$(dirname "$1")"
        printf '// %s\n#include "%s"\n' "$name" "$2" >"$tree/$1"
        shift 2
    done
    local output status
    output=$("$source_dir/scripts/check-layers.sh" "$tree" 2>&1)
    status=$?
    if { [ "$expect" = pass ] && [ $status -ne 0 ]; } || { [ "$expect" = fail ] && [ $status -eq 0 ]; } \
       || ! grep -qE -- "$pattern" <<<"$output"; then
        echo "FAILED $name (exit $status, expected $expect matching '$pattern'):"
        echo "$output"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

run_case qt_includes_dictionary fail \
    '^src/platform/qt/widget.cpp:2: includes src/dictionary/dictionary.h of the layer core, which the layer platform-ui may not use' \
    src/platform/qt/widget.cpp dictionary/dictionary.h
run_case base_includes_dictionary fail '^src/platform/base/probe.cpp:2: .*layer core' \
    src/platform/base/probe.cpp dictionary/dictionary.h
run_case core_includes_ui fail '^src/settings/probe.cpp:2: includes src/platform/user/windows.h' \
    src/settings/probe.cpp platform/user/windows.h
run_case core_part_of_views_includes_program fail '^src/views/entry_locator.cpp:2: .*layer program' \
    src/views/entry_locator.cpp app/main_frame.h
run_case tool_includes_platform_ui fail '^tools/kelmo-dict/probe.cpp:2: .*layer platform-ui' \
    tools/kelmo-dict/probe.cpp platform/user/windows.h
run_case file_without_layer fail '^src/unknown/probe.cpp: has no layer' \
    src/unknown/probe.cpp platform/base/file_api.h
run_case downward_includes pass 'keep to their layers' \
    src/dictionary/probe.cpp platform/base/file_api.h \
    src/views/search_box.cpp app/main_frame.h \
    src/app/probe.cpp dictionary/dictionary.h \
    tools/kelmo-dict/probe.cpp tool_messages.h \
    tools/kelmo-dict/other.cpp kelmo-dict/tool_messages.h \
    tools/grab/probe.cpp app/main_frame.h

if [ $failures -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
