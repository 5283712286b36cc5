#!/usr/bin/env bash
# The game refuses to start, with a message naming what is wrong and exit code 1,
# on game data it cannot read and on a data folder it cannot write; it never
# aborts. Usage: refused_starts.sh GAME ASSETS
set -u
game="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The GL driver keeps allocations of its own at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
failed=0

# expect CASE OUTPUT_TEXT COMMAND...: exit code 1 and the text in what it says.
expect() {
  local name="$1" text="$2" rc=0
  shift 2
  timeout 60 "$@" > "$work/out" 2>&1 || rc=$?
  if [[ $rc -ne 1 ]] || ! grep -qF "$text" "$work/out"; then
    echo "$name: exit $rc, expected 1 and \"$text\":"
    tail -5 "$work/out"
    failed=1
  else
    echo "$name: $(grep -F "$text" "$work/out" | head -1 | cut -c1-160)"
  fi
}

# A table cut short, as a torn copy or a bad hand edit leaves it.
cp -r "$assets" "$work/assets"
table="$work/assets/table/TableAccessorieGroup.json"
head -c 300 "$table" > "$work/cut" && mv "$work/cut" "$table"
expect "damaged table" "TableAccessorieGroup.json" "$game" --assets "$work/assets" --data-dir "$work/data1"

# A data folder that is a file: nothing can be written there.
touch "$work/data2"
expect "unwritable data folder" "data2" "$game" --assets "$assets" --data-dir "$work/data2"
exit $failed
