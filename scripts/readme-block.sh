#!/usr/bin/env bash
# readme-block.sh <marker> [file]: prints the fenced block that follows the
# line "<!-- <marker> -->" in README.md (or file), without its fences, so
# that the checks run the README's commands as they are written. Fails
# when there is no such block.
set -eu
awk -v marker="<!-- $1 -->" '
  $0 == marker { state = 1; next }
  state == 1 && /^```/ { state = 2; next }
  state == 1 { exit }
  state == 2 && /^```$/ { state = 3; exit }
  state == 2 { print }
  END { if (state != 3) exit 1 }' "${2:-README.md}"
