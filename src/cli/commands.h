#pragma once
// colony's commands, each a row of one table: its name, how its arguments
// are read, its lines of the usage text, how it takes the project's path,
// and its work on the project loaded. The usage text is made from the
// table; main.cpp reads the command line, loads the project once and calls
// the row's work.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_file.h"
#include "session/session.h"

namespace cli {

// The arguments of the command line without the program's name: ANSI code
// page bytes on Windows, the bytes as given elsewhere.
using Arguments = std::vector<std::string>;

// What a command is given once its arguments are read.
struct Request {
  std::string project;            // as typed, then as the command names it
  std::int32_t line = 0;          // locate, edit
  std::chrono::seconds wait{60};  // run: how long to wait for the game's window
};

// How a command takes the project's path.
enum class Naming {
  kAsTyped,   // as it stands
  kAsOpened,  // with the file name the system opens (ProjectPath)
};

// A command's argument count when it reads its arguments itself.
constexpr int kReadsItsOwn = -1;

// A command: a row of the table. It gets the project loaded, and the
// session the project is loaded in.
struct Command {
  std::string_view name;
  // The arguments after the name (the project first), or kReadsItsOwn.
  int arguments;
  // Its lines of the usage text.
  std::string_view usage;
  Naming naming;
  // kReadsItsOwn: reads the arguments into the request. nullopt to go on,
  // else the exit code, after saying why.
  std::optional<int> (*read)(const Arguments&, Request&);
  // Reads the rest once the project is named, before it is opened; as read.
  std::optional<int> (*check)(const Arguments&, Request&);
  int (*work)(session::Session&, const project::ProjectData&, const Request&);
};

// The table, in the order the usage lists the commands.
std::span<const Command> Commands();

// The usage: the commands' lines in the table's order, then the program's
// own options and the exit codes.
const std::string& UsageText();

// "colony: <problem>" and the usage on stderr; exit code 2.
int Usage(const std::string& problem);

}  // namespace cli
