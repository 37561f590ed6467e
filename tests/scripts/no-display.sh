#!/usr/bin/env bash
# The program asked for a window on a machine without a display says so and stops, rather than
# running in SDL's invisible offscreen window for ever.
set -uo pipefail
program=${KELOTILE_BINARY:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
checked=0
for args in "--data-dir $scratch/a" "--editor --data-dir $scratch/b" "--record $scratch/c.jsonl --data-dir $scratch/c"; do
  checked=$((checked + 1))
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER KELO_INTERNET=off \
    timeout 60 "$program" $args >"$scratch/out" 2>&1
  status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || ! grep -q "cannot open a window" "$scratch/out"; then
    echo "FAIL: kelotile $args without a display: exit $status (124: still running after 60 s)"
    tail -n 5 "$scratch/out"
    failures=$((failures + 1))
  fi
done
echo "$((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
