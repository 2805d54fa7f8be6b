#!/usr/bin/env bash
# readme-block.sh <marker> [file...]: prints the fenced block that follows
# the line "<!-- <marker> -->" in the first of the files that has one
# (README.md and the guide, doc/*.md, when none is named), without its
# fences, so that the checks run the commands of the texts as they are
# written. Fails when no file has such a block.
set -eu
marker=$1
shift
[ $# -gt 0 ] || set -- README.md doc/*.md
for file in "$@"; do
  awk -v marker="<!-- $marker -->" '
    $0 == marker { state = 1; next }
    state == 1 && /^```/ { state = 2; next }
    state == 1 { exit }
    state == 2 && /^```$/ { state = 3; exit }
    state == 2 { print }
    END { if (state != 3) exit 1 }' "$file" && exit 0
done
exit 1
