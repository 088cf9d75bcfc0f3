#include "build/game_command.h"

namespace build {

platform::Result<std::string> QuoteArgument(const std::string& path) {
  if (path.find('"') != std::string::npos)
    return platform::Error{"Нельзя передать путь", path, "в нём есть кавычка"};
  // The C runtime reads 2n backslashes before a quote as n backslashes; a
  // trailing run would otherwise escape the closing quote.
  std::size_t trailing = 0;
  while (trailing < path.size() && path[path.size() - 1 - trailing] == '\\') ++trailing;
  std::string quoted;
  quoted.reserve(path.size() + trailing + 2);
  quoted += '"';
  quoted += path;
  quoted.append(trailing, '\\');
  quoted += '"';
  return quoted;
}

platform::Result<ShellCommand> GameCommand(const std::string& gamePath, const std::string& gluedPath,
                                           const std::string& opponentPath) {
  // The shell takes the file itself, not a command line: it only strips the
  // quotes, so no backslash may be doubled here.
  if (gamePath.find('"') != std::string::npos)
    return platform::Error{"Нельзя передать путь", gamePath, "в нём есть кавычка"};
  auto glued = QuoteArgument(gluedPath);
  if (!glued) return glued.error();
  auto opponent = QuoteArgument(opponentPath);
  if (!opponent) return opponent.error();
  return ShellCommand{"\"" + gamePath + "\"", "-comp2 0 " + *glued + " " + *opponent + " 0"};
}

}  // namespace build
