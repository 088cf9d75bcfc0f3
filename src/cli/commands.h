#pragma once
// colony's commands, each a row of one table as git's: its name, its lines
// of the usage text, and its run, which reads its own arguments (through
// the Reader, reader.h) and does its work. The usage text is made from the
// table; main.cpp finds the row by the command's name and calls its run.
#include <span>
#include <string>
#include <string_view>

#include "cli/reader.h"

namespace cli {

struct Command {
  std::string_view name;
  // Its lines of the usage text.
  std::string_view usage;
  // Given the arguments from the command's name on; the exit code.
  int (*run)(const Arguments& args);
};

// The table, in the order the usage lists the commands.
std::span<const Command> Commands();

// The usage: the commands' lines in the table's order, then the program's
// own options and the exit codes.
const std::string& UsageText();

// "colony: <problem>" and the usage on stderr; exit code 2.
int Usage(const std::string& problem);

}  // namespace cli
