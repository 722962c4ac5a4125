#!/usr/bin/env bash
# Fails when a sanitizer wrote a report into the log folder given, whatever
# the exit status of the process that made it: a run that expects exit 1 from
# a damaged file cannot tell UBSan's exit 1 from the damage. Prints the
# reports. Logs that only list the leak suppressions used are no reports.
#
# usage: scripts/check-sanitizer-logs.sh FOLDER
set -euo pipefail
folder=${1:?usage: $0 FOLDER}
reports=()
shopt -s nullglob
for log in "$folder"/*; do
    if grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:|^SUMMARY: ' "$log"; then
        reports+=("$log")
    fi
done
if [ ${#reports[@]} -eq 0 ]; then
    echo "no sanitizer reports in $folder"
    exit 0
fi
for log in "${reports[@]}"; do
    echo "== $log"
    head -n 60 "$log"
done
echo "${#reports[@]} sanitizer reports in $folder" >&2
exit 1
