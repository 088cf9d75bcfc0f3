# shellcheck shell=bash
# Sourced by tools/wine-run and tools/wine-session: the Wine this project's
# Windows builds run under. wine_env default|cp1251 exports, each only where
# the caller has not set it already:
# - WINEPREFIX: build/win32/wineprefix for 32-bit Wine (WINEARCH=win32),
#   else build/win64/wineprefix; for cp1251, wineprefix-ru (the prefix of
#   the sessions under code page 1251, see tools/wine-session);
# - WINEDEBUG: none of Wine's own messages;
# - WINEDLLOVERRIDES: no Mono or Gecko installer asked for on a new prefix,
#   and no debugger started on a crash (the crash ends the program).
wine_env() {
  local root machine=win64
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  [ "${WINEARCH:-}" = win32 ] && machine=win32
  local prefix=wineprefix
  [ "$1" = cp1251 ] && prefix=wineprefix-ru
  export WINEPREFIX=${WINEPREFIX:-$root/build/$machine/$prefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}
}
