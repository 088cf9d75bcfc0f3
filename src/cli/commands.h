#pragma once
// colony's commands, each a row of one table as git's: its name, its lines
// of the usage text, and its run, which reads its own arguments (through
// the Reader, reader.h) and does its work. The usage text is made from the
// table; main.cpp finds the row by the command's name and hands it to
// RunHere, which runs it where it runs and refuses it elsewhere.
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cli/reader.h"
#include "colony/gluer.h"
#include "colony/locator.h"

namespace cli {

// Where a command runs: everywhere, or only on Windows (it starts a
// program through the shell).
enum class Runs { kEverywhere, kWindowsOnly };

struct Command {
  std::string_view name;
  // Its lines of the usage text.
  std::string_view usage;
  // Given the arguments from the command's name on; the exit code. Null
  // where the command does not run.
  int (*run)(const Arguments& args);
  Runs where = Runs::kEverywhere;
  // What a Windows-only command does, said elsewhere in its refusal:
  // "запускает игру".
  std::string_view does = {};
};

// The table, in the order the usage lists the commands.
std::span<const Command> Commands();

// The usage: the commands' lines in the table's order, then the program's
// own options and the exit codes.
const std::string& UsageText();

// "colony: <problem>" and the usage on stderr; exit code 2.
int Usage(const std::string& problem);

// The command's run given the arguments, where it runs; elsewhere
// "colony: команда <name> <does> и работает только в Windows" on stderr
// and exit code 2, its arguments unread.
int RunHere(const Command& command, const Arguments& args);

// What the commands' works share (commands.cpp), for the Windows-only runs
// beside them (commands_win32.cpp).

// What the glue found in the modules that the game will read otherwise
// than written, one line each on stderr; true: the command goes on.
bool SayFound(const colony::GluedList& glued);
// The line followed as the window follows it, and said on stderr as the
// window would say it: a line that moved (where from), what the window
// would ask before opening, or why there is nothing to open. The place, or
// the exit code when there is none.
std::variant<colony::Location, int> Follow(session::Session& session,
                                           const project::ProjectData& data,
                                           const Request& request);
// "MODULE:LINE\n", as locate and edit print a place.
std::string Said(const colony::Location& where);

}  // namespace cli
