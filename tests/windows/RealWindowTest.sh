#!/usr/bin/env bash
# The real Windows program under Wine on a virtual display, as a user starts it: with the sample
# configuration in its machine-wide place, its window is found by its title, has the size of the
# window on Linux (docs/main-window.png) and the same layout when both pictures are reduced to
# their large shapes, and is closed as a user closes it. Its picture is kept for the docs.
#
#   RealWindowTest.sh PROGRAM SAMPLE REFERENCE PICTURE
#
# Runs in the Wine prefix of the environment (WINEPREFIX); needs Xvfb, xdotool and ImageMagick.
set -euo pipefail
program="$1" sample="$2" reference="$3" picture="$4"
: "${WINEPREFIX:?the Wine prefix of the tests}"

work="$(mktemp -d)"
svc="$WINEPREFIX/drive_c/ProgramData/Velmora/SyslogServer/Svc"
xvfb=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" "$WINEPREFIX/drive_c/ProgramData/Velmora"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to descriptor 5.
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

rm -rf "$WINEPREFIX/drive_c/ProgramData/Velmora"
mkdir -p "$svc"
cp "$sample" "$svc/svcConfig.json"

WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winemenubuilder.exe=d" wine "$program" \
  >"$work/program.log" 2>&1 &
program_pid=$!

title="Korvex Syslog Server Config"
if ! window="$(timeout 120 xdotool search --sync --onlyvisible --name "^$title" | head -1)"; then
  echo "no visible window named \"$title\" within 120 s"; cat "$work/program.log"; exit 1
fi
echo "window $window: $(xdotool getwindowname "$window")"

# The first paint may come a moment after the window is mapped: wait until two pictures agree.
previous=""
for _ in $(seq 40); do
  sleep 0.5
  import -window "$window" "$work/shot.png"
  current="$(md5sum <"$work/shot.png")"
  [ "$current" = "$previous" ] && break
  previous="$current"
done
cp "$work/shot.png" "$picture"

size="$(identify -format '%wx%h' "$picture")"
expected="$(identify -format '%wx%h' "$reference")"
echo "window picture $size, the Linux window $expected"
[ "$size" = "$expected" ] || { echo "the window's size differs from the Linux window's"; exit 1; }

# The same layout: both pictures reduced to 40 x 22 grey cells (the tabs, the fields, the button
# strip), where font rendering no longer counts.
for name in shot reference; do
  source="$work/shot.png"
  [ "$name" = reference ] && source="$reference"
  convert "$source" -colorspace Gray -resize '40x22!' "$work/$name-small.png"
done
# compare exits with 1 when the pictures differ at all, which they do: the figure is what counts.
distance="$({ compare -metric RMSE "$work/shot-small.png" "$work/reference-small.png" null: 2>&1 ||
  true; } | sed -E 's/.*\(([0-9.e-]+)\).*/\1/')"
echo "layout distance $distance (0 the same, 1 the opposite)"
awk -v d="$distance" 'BEGIN { exit !(d < 0.12) }' ||
  { echo "the window's layout differs from the Linux window's"; exit 1; }

# Closed as a user closes it; the program ends by itself, without a question (nothing changed).
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+F4
for _ in $(seq 60); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not end when its window was closed"; exit 1
fi
wait "$program_pid" || { echo "the program ended with an error: $(cat "$work/program.log")"; exit 1; }
program_pid=""
