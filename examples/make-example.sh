#!/usr/bin/env bash
# Writes demo.txp, the example project: the window at 100, 50 with its
# default size 326 x 480, the opponent rival.col, the game Velmoran.exe, the
# editor Far.lnk, and three modules given by names relative to this folder.
# Run it from anywhere; it writes beside itself.
set -eu
export LC_ALL=C  # ${#s} must count bytes
cd "$(dirname "${BASH_SOURCE[0]}")"

int32() {  # little-endian 32-bit integer
  printf '%b' "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"
  printf '%b' "\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"
}
str() {  # byte count, then the bytes
  int32 "${#1}"
  printf %s "$1"
}

{
  int32 480; int32 326; int32 100; int32 50   # height, width, left, top
  str rival.col; str Velmoran.exe; str Far.lnk
  int32 3; str intro.txm; str workers.txm; str defense.txm
} >demo.txp
