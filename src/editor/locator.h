#pragma once
// The editor bridge's core: turning the number of a line of the glued colony
// back into the module and the line it came from, and the parameters Far's
// editor is started with.
//
// A line is counted at its carriage return (byte 13): line N of the glued
// colony is the one ended by the N-th CR met walking the modules in list
// order, and its local number is the count of CRs met so far in its module.
// Line feeds are not looked at; a last line without a CR is not counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace editor {

// The number syntax of the "Поиск" dialog: leading spaces, one optional sign,
// then decimal digits, or hex digits after "$", "x" or "0x"; nothing after
// the digits; the value fits in 32 bits (hex up to $FFFFFFFF, taken as its
// two's complement). nullopt when the text does not follow it.
std::optional<std::int32_t> ParseLineNumber(std::string_view text);

// "'<text>' is not a valid integer value": the error the dialog's text gives
// when ParseLineNumber refuses it.
std::string InvalidIntegerMessage(std::string_view text);

struct Location {
  std::string module;
  std::int32_t line = 0;
  friend bool operator==(const Location&, const Location&) = default;
};

// Walks the modules in order, each whole, until the line-th CR. nullopt
// when line is 0 or less or beyond the last counted line. A module that
// cannot be opened or read before the match is an error naming it: the
// glued colony could not have been made without it.
platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line);

// Far's editor: "/e<line> "<module>"" to open at a line, "/e "<module>""
// to open a module. The path is quoted as build::QuoteArgument does.
platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line);
platform::Result<std::string> EditorParameters(const std::string& module);

}  // namespace editor
