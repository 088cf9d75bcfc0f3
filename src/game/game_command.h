#pragma once
// The game's command as the shell is handed it. Each path is quoted as the
// Microsoft C runtime splits arguments, so every path reaches the game as
// one argument; for ordinary paths that is just the path between quotes.
#include <string>

#include "platform/error.h"

namespace game {

struct ShellCommand {
  std::string file;        // what ShellExecute opens
  std::string parameters;  // its parameter string
};

// file: "<game>"; parameters: -comp2 0 "<glued>" "<opponent>" 0. A path
// holding a double quote is refused.
platform::Result<ShellCommand> GameCommand(const std::string& gamePath,
                                           const std::string& gluedPath,
                                           const std::string& opponentPath);

}  // namespace game
