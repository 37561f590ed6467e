#!/usr/bin/env bash
# How ./play shows the game (tools/play-mode), for each kind of machine and command: a machine
# without a display serves the browser build rather than building a window nobody can see.
set -uo pipefail
mode_of() { env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$PLAY_MODE_TOOL" "${args[@]}"; }
failures=0
checked=0
check() {
  local expected=$1 environment=$2; shift 2
  args=("$@")
  checked=$((checked + 1))
  local got
  # shellcheck disable=SC2086
  got=$(mode_of $environment)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: play ${args[*]} with [$environment]: $got, expected $expected"
    failures=$((failures + 1))
  fi
}
#     expected  environment               arguments
check web       ""
check web       ""                        --size 1080x1920
check web       "DISPLAY=:0"              --web --port 9000
check window    "DISPLAY=:0"
check window    "WAYLAND_DISPLAY=wayland-0" --editor
check headless  ""                        --screenshot shot.png
check headless  ""                        --autoplay 1_2 --games 3
check headless  ""                        --replay session.jsonl
check headless  ""                        --screen-shapes
check headless  ""                        --help
check headless  "DISPLAY=:0"              --version
echo "$((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
