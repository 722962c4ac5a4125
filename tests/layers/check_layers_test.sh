#!/usr/bin/env bash
# check_layers_test.sh SOURCE_DIR: runs scripts/check-layers.sh on small
# trees made from the repository's own layer table, one include each, and
# checks which pass and what a failure names.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check_run NAME EXPECT(pass|fail) MESSAGE-PATTERN ARGUMENTS...: runs the
# check with the arguments and compares its exit and output.
check_run() {
    local name=$1 expect=$2 pattern=$3
    shift 3
    local output status
    output=$("$source_dir/scripts/check-layers.sh" "$@" 2>&1)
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
    check_run "$name" "$expect" "$pattern" "$tree"
}

run_case qt_includes_dictionary fail \
    '^src/platform/qt/widget.cpp:2: includes src/dictionary/dictionary.h of the layer core, which the layer platform-ui may not use' \
    src/platform/qt/widget.cpp dictionary/dictionary.h
run_case base_includes_dictionary fail '^src/platform/base/probe.cpp:2: .*layer core' \
    src/platform/base/probe.cpp dictionary/dictionary.h
run_case core_includes_ui fail '^src/settings/probe.cpp:2: includes src/platform/user/windows.h' \
    src/settings/probe.cpp platform/user/windows.h
run_case page_text_includes_program fail '^src/page_text/entry_locator.cpp:2: .*layer program' \
    src/page_text/entry_locator.cpp app/main_frame.h
run_case views_include_the_program fail '^src/views/search_box.cpp:2: includes src/app/main_frame.h of the layer program' \
    src/views/search_box.cpp app/main_frame.h
run_case tool_includes_platform_ui fail '^tools/kelmo-dict/probe.cpp:2: .*layer platform-ui' \
    tools/kelmo-dict/probe.cpp platform/user/windows.h
run_case file_without_layer fail '^src/unknown/probe.cpp: has no layer' \
    src/unknown/probe.cpp platform/base/file_api.h
run_case downward_includes pass 'keep to their layers' \
    src/dictionary/probe.cpp platform/base/file_api.h \
    src/dialogs/probe.cpp app/main_frame.h \
    src/app/probe.cpp dictionary/dictionary.h \
    tools/kelmo-dict/probe.cpp tool_messages.h \
    tools/kelmo-dict/other.cpp kelmo-dict/tool_messages.h \
    tools/grab/probe.cpp app/main_frame.h

# library_case NAME EXPECT MESSAGE-PATTERN CALLER CALLEE: two static
# libraries of the table, CALLER's object calling a function that only
# CALLEE's defines, checked with --libraries.
library_case() {
    local name=$1 expect=$2 pattern=$3 caller=$4 callee=$5
    local tree=$work/$name
    mkdir -p "$tree/scripts" "$tree/src" "$tree/build"
    cp "$source_dir/scripts/layers.txt" "$tree/scripts/"
    printf 'void probe_callee(void);\nvoid probe_caller(void) { probe_callee(); }\n' >"$tree/build/caller.c"
    printf 'void probe_callee(void) {}\n' >"$tree/build/callee.c"
    "${CC:-cc}" -c "$tree/build/caller.c" -o "$tree/build/caller.o" &&
        "${CC:-cc}" -c "$tree/build/callee.c" -o "$tree/build/callee.o" &&
        ar rcs "$tree/build/lib$caller.a" "$tree/build/caller.o" &&
        ar rcs "$tree/build/lib$callee.a" "$tree/build/callee.o" || { failures=$((failures + 1)); return; }
    check_run "$name" "$expect" "$pattern" "$tree" --libraries "$tree/build"
}

library_case views_call_the_program fail \
    '^kelmo_views needs probe_callee, which only kelmo_program defines' kelmo_views kelmo_program
library_case core_calls_the_tool fail '^kelmo_core needs probe_callee.*kelmo_dict_lib' kelmo_core kelmo_dict_lib
library_case program_calls_the_views pass 'need no symbol of a library above them' kelmo_program kelmo_views

if [ $failures -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
