#include "game/game_command.h"

#include "platform/command_line.h"

namespace game {

platform::Result<ShellCommand> GameCommand(const std::string& gamePath,
                                           const std::string& gluedPath,
                                           const std::string& opponentPath) {
  // The shell takes the file itself, not a command line: it only strips the
  // quotes, so no backslash may be doubled here.
  if (auto ok = platform::RefuseQuote(gamePath); !ok) return ok.error();
  auto glued = platform::QuoteArgument(gluedPath);
  if (!glued) return glued.error();
  auto opponent = platform::QuoteArgument(opponentPath);
  if (!opponent) return opponent.error();
  return ShellCommand{"\"" + gamePath + "\"", "-comp2 0 " + *glued + " " + *opponent + " 0"};
}

}  // namespace game
