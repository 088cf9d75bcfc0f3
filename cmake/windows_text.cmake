# cmake -DIN=<file> -DOUT=<file> -P windows_text.cmake
#
# Copies a UTF-8 text file for Windows users: CR LF line ends and a byte
# order mark in front. Notepad before Windows 10 (1903) reads a file without
# the mark in the ANSI code page (1251 on Russian systems) and shows LF-only
# lines as one long line; with both it shows the text right everywhere. The
# repository keeps the plain UTF-8, LF copy.
cmake_minimum_required(VERSION 3.25)

if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DIN=<file> -DOUT=<file> -P windows_text.cmake")
endif()

file(READ "${IN}" text)
string(ASCII 239 187 191 bom)
# A source that already has either keeps one of each, not two.
string(REGEX REPLACE "^${bom}" "" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
# Written beside and then renamed, so a failed run leaves no half file that
# the build would take as up to date.
file(WRITE "${OUT}.part" "${bom}${text}")
file(RENAME "${OUT}.part" "${OUT}")
