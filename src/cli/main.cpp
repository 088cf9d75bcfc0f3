// colony: the command-line companion of ColonyGlue. It reads a project file
// and does what the window's commands do, without a window: shows the
// project, glues its colony, locates a line of the glued colony, and on
// Windows glues and starts the game as "Склеить и запустить" does. Its
// commands are the rows of one table; the window's road is the session's.
#include <cerrno>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/reasons.h"
#include "colony_version.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/encoding.h"
#else
#include <fcntl.h>
#endif

namespace cli {
namespace {

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int Run(const Arguments& args) {
  // --help anywhere asks for the usage, as git and ripgrep take it.
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return Answer(UsageText());
  }
  if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V"))
    return Answer("colony " COLONY_PROJECT_VERSION "\n");
  if (args.empty()) return Usage("не указана команда");
  for (const Command& command : Commands()) {
    if (args[0] == command.name) return RunHere(command, args);
  }
  return Usage("неизвестная команда " + Path(args[0]));
}

// Whatever goes wrong ends in one line and exit 1, never in an abort.
template <typename Task>
int Guarded(Task task) {
  try {
    return task();
  } catch (const std::bad_alloc&) {
    return Fail(platform::Error{"Работа не сделана", "", platform::reason::kOutOfMemory});
  } catch (const std::exception& e) {
    return Fail(platform::Error{"Работа не сделана", "", e.what()});
  } catch (...) {
    return Fail(platform::Error{"Работа не сделана", "", platform::reason::kUnexpected});
  }
}

}  // namespace
}  // namespace cli

#ifdef _WIN32
// The command line read as wide text (-municode): an argument the ANSI code
// page cannot hold would otherwise arrive with '?' in it, naming another
// file or none. Such an argument is refused by name, as the window refuses
// such a path. The console's code pages are left as they are: a console
// is written with WriteConsoleW, anything else gets UTF-8.
int wmain(int argc, wchar_t** argv) {
  // An interrupted glue leaves no temporary file.
  platform::GuardTemporaryFiles();
  return cli::Guarded([&] {
    cli::Arguments args;
    std::vector<std::string> refused;
    for (int i = 1; i < argc; ++i) {
      std::optional<std::string> ansi = platform::WideToAnsiExact(argv[i]);
      if (!ansi) refused.push_back(cli::EscapeControls(platform::WideToUtf8(argv[i])));
      args.push_back(ansi.value_or(""));
    }
    for (const std::string& arg : args) {
      if (cli::IsHelp(arg)) return cli::Answer(cli::UsageText());
    }
    if (!refused.empty()) {
      std::string lines;
      for (const std::string& path : refused)
        lines += "colony: " + platform::OutsideCodePageMessage(path) + "\n";
      cli::WriteErr(lines);
      return 2;
    }
    return cli::Run(args);
  });
}
#else
int main(int argc, char** argv) {
  // A standard stream the caller closed must not be taken over by a file
  // this program opens: /dev/null stands in, read-only, so writing the
  // answer still fails as it should.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    while (open("/dev/null", O_RDONLY) == -1 && errno == EINTR) {
    }
  }
  // An interrupted glue leaves no temporary file, and a colony larger than
  // the file size limit is refused in one line like any failed write.
  platform::GuardTemporaryFiles();
  return cli::Guarded([&] { return cli::Run(cli::Arguments(argv + 1, argv + argc)); });
}
#endif
