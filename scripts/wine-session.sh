# Sourced by the scripts that run Windows programs under Wine (scripts/test windows,
# scripts/test-package-windows); WINEPREFIX and HOME name the prefix and its profile's home.
#
# korvex_start_wine_session makes the prefix where it is missing and starts the one Wine server
# of the run; the caller stops it (wineserver -k) when it ends.
# - One server for the whole run: left to itself, the server exits a moment after its last
#   program, and a program starting in that moment loses its connection ("recvmsg: Connection
#   reset by peer") and fails for no fault of its own.
# - The first program of a new server starts Wine's own services, which live as long as the
#   server and inherit that program's output. Were that a test under CTest, CTest would wait for
#   the end of that output, that is for ever: a program with no output starts them.
korvex_start_wine_session() {
  mkdir -p "$HOME"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
