#pragma once
// How a command reads the arguments after its name and has its project
// loaded: each command's run reads what it takes, step by step, then opens
// the project with its work, as git's commands call parse_options and then
// do theirs. A step that refuses says why (a usage error: exit 2; a name
// the code page cannot hold: exit 1), and the steps after it do nothing.
//
//   return Reader(args).Count(2).AsOpened().Line(2).Open(Locate);
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "session/session.h"

namespace cli {

// The arguments of the command line without the program's name (the
// command's name first): ANSI code page bytes on Windows, the bytes as
// given elsewhere.
using Arguments = std::vector<std::string>;

// What a command is given once its arguments are read.
struct Request {
  std::string project;            // as typed, then as the command names it
  std::int32_t line = 0;          // locate, edit
  std::chrono::seconds wait{60};  // run: how long to wait for the game's window
};

// A command's work on its project loaded, in the session it is loaded in;
// the exit code.
using Work = int (*)(session::Session&, const project::ProjectData&, const Request&);

class Reader {
 public:
  explicit Reader(const Arguments& args) : args_(args) {}

  // Exactly count arguments after the name, the project first, taken as
  // typed.
  Reader& Count(std::size_t count);
  // The project and "--wait SECONDS", the option before or after it (run).
  Reader& ProjectAndWait();
  // The project with the file name the system opens (a Windows name loses
  // its trailing dots and spaces).
  Reader& AsOpened();
  // The argument at that place as a line number of the glued colony.
  Reader& Line(std::size_t at);

  // The project loaded in a session and the work done on it: the work's
  // exit code; or the refusal's, or 1 when the project does not load.
  int Open(Work work);

 private:
  // The problem and the usage said; the exit code 2 kept.
  Reader& Refuse(const std::string& problem);

  const Arguments& args_;
  Request request_;
  std::optional<int> refused_;
};

}  // namespace cli
