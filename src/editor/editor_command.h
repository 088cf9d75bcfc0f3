#pragma once
// The editors the program knows, one row each, and the parameters each is
// started with to open a module, at a line or not. The editor is told by
// its program's file name; every other program gets Far's parameters, as
// the editor has always been given them: "/e<line> <module>" and
// "/e <module>".
//
// The module path goes in as it stands, as one argument: quoted, as
// platform::QuoteArgument quotes it, only when it holds a space or a tab,
// where a program splitting its command line would cut it (for Sublime
// Text and VS Code the argument is the path with ":<line>" after it). A
// path holding a double quote is refused whatever the editor.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace editor {

// A module that cannot be opened in the editor (its path is empty).
inline constexpr char kCannotOpenModule[] = "Нельзя открыть в редакторе модуль";

struct Editor {
  const char* name;  // as the player knows it
  // The file names of its programs, lower case, without their extension,
  // separated by '|'.
  const char* programs;
  // The parameters, each word of them one argument: {line} stands for the
  // line number, {path} for the module's path.
  const char* atLine;
  const char* open;
};

// The table; its first row is Far's.
std::span<const Editor> Editors();

// The editor whose program is at path (a path or a bare file name; the
// folder, the extension and the case are not looked at): its row, or Far's
// for any other program.
const Editor& EditorFor(std::string_view program);

// The parameters that open module in editor, at line when one is given.
platform::Result<std::string> EditorParameters(const Editor& editor, const std::string& module,
                                               std::optional<std::int32_t> line = std::nullopt);

}  // namespace editor
