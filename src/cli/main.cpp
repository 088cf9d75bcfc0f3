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
#include "project/project_file.h"
#include "session/session.h"
#include "colony_version.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include "platform/desktop_win32.h"
#include "platform/encoding.h"
#include "platform/full_path.h"
#else
#include <fcntl.h>
#endif

namespace cli {
namespace {

#ifdef _WIN32
// The shell may hand the start to an extension, which is a COM object; the
// window has COM for the same reason.
class ComShellLauncher final : public session::Launcher {
 public:
  platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) override {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    auto launched = session::ShellLauncher().Launch(owner, gamePath, colonyPath, opponentPath);
    if (SUCCEEDED(com)) CoUninitialize();
    return launched;
  }
};
#endif

// The project as glue, locate and run take it: the path as typed, with the
// file name the system opens. Windows drops trailing dots and spaces from
// a name ("p.txp." opens p.txp), so the colony is named from the name of
// the project's full path (p.txc), as the window names it from its
// caption; elsewhere names are taken as they are. nullopt, after saying
// why, when that name does not fit the code page.
std::optional<std::string> ProjectPath(const std::string& typed) {
#ifdef _WIN32
  const std::wstring full = platform::FullPath(platform::AnsiToWide(typed));
  const std::size_t name = full.find_last_of(L"\\/");
  const std::size_t typedName = typed.find_last_of("\\/:");
  const std::string_view last =
      std::string_view(typed).substr(typedName == std::string::npos ? 0 : typedName + 1);
  if (last.empty() || last == "." || last == ".." || full.empty() || name == std::wstring::npos ||
      name + 1 == full.size())
    return typed;
  const std::optional<std::string> fullName = platform::WideToAnsiExact(full.substr(name + 1));
  if (!fullName) {
    WriteErr("colony: " + platform::OutsideCodePageMessage(platform::WideToUtf8(full)) + "\n");
    return std::nullopt;
  }
  return typed.substr(0, typedName == std::string::npos ? 0 : typedName + 1) + *fullName;
#else
  return typed;
#endif
}

// The command's arguments read, its project named and loaded once, then its
// work.
int Perform(const Command& command, const Arguments& args) {
  Request request;
  if (command.arguments == kReadsItsOwn) {
    if (const std::optional<int> refused = command.read(args, request)) return *refused;
  } else {
    if (args.size() != static_cast<std::size_t>(command.arguments) + 1)
      return Usage("неверное число аргументов для " + std::string(command.name));
    request.project = args[1];
  }
  if (command.naming == Naming::kAsOpened) {
    const std::optional<std::string> path = ProjectPath(request.project);
    if (!path) return 1;
    request.project = *path;
  }
  if (command.check) {
    if (const std::optional<int> refused = command.check(args, request)) return *refused;
  }
#ifdef _WIN32
  platform::Win32Desktop desktop;
  ComShellLauncher launcher;
  session::Session session(desktop, launcher);
#else
  session::Session session;
#endif
  const platform::Result<project::ProjectData> data = session.Open(request.project);
  if (!data) return Fail(data.error());
  return command.work(session, *data, request);
}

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
    if (args[0] == command.name) return Perform(command, args);
  }
  return Usage("неизвестная команда " + Path(args[0]));
}

// Whatever goes wrong ends in one line and exit 1, never in an abort.
template <typename Work>
int Guarded(Work work) {
  try {
    return work();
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
