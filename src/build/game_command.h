#pragma once
// Command lines handed to the shell: the game's and the editor's. Each path
// is quoted as the Microsoft C runtime splits arguments, so every path
// reaches the program as one argument; for ordinary paths that is just the
// path between double quotes.
#include <string>

#include "platform/error.h"

namespace build {

// One argument in double quotes; backslashes before the closing quote are
// doubled. A path holding a double quote (no Windows file name can) is
// refused: it could split into other arguments.
platform::Result<std::string> QuoteArgument(const std::string& path);

struct ShellCommand {
  std::string file;        // what ShellExecute opens
  std::string parameters;  // its parameter string
};

// file: "<game>"; parameters: -comp2 0 "<glued>" "<opponent>" 0
platform::Result<ShellCommand> GameCommand(const std::string& gamePath,
                                           const std::string& gluedPath,
                                           const std::string& opponentPath);

}  // namespace build
