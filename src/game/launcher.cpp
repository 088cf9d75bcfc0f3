#include "game/launcher.h"

#include "game/game_command.h"
#include "platform/shell.h"

namespace game {

platform::Result<std::unique_ptr<platform::Process>> LaunchGame(platform::WindowId owner,
                                                                const std::string& gamePath,
                                                                const std::string& gluedPath,
                                                                const std::string& opponentPath) {
  auto command = GameCommand(gamePath, gluedPath, opponentPath);
  if (!command) return command.error();
  auto launched = platform::ShellStart(owner, "Open", command->file, command->parameters,
                                       platform::kShowHidden);
  // The shell names the file it was handed, quoted; the user knows the game
  // by the path as it stands in the project.
  if (!launched) return platform::Error{kCannotStartGame, gamePath, launched.error().reason};
  return std::move(*launched);
}

}  // namespace game
