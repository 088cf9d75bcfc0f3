// colony: the command-line companion of ColonyGlue. It reads a project file
// and does what the window's commands do, without a window: shows the
// project, glues its colony, locates a line of the glued colony, and on
// Windows glues and starts the game as "Склеить и запустить" does. Its
// commands are the rows of one table; the window's road is the session's.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "colony/gluer.h"
#include "colony/line_number.h"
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

// The arguments of the command line without the program's name: ANSI code
// page bytes on Windows, the bytes as given elsewhere.
using Arguments = std::vector<std::string>;

// What a command is given once its arguments are read.
struct Request {
  std::string project;            // as typed, then as the command names it
  std::int32_t line = 0;          // locate
  std::chrono::seconds wait{60};  // run: how long to wait for the game's window
};

// How a command takes the project's path.
enum class Naming {
  kAsTyped,   // as it stands
  kAsOpened,  // with the file name the system opens (ProjectPath)
};

// A command's argument count when it reads its arguments itself.
constexpr int kReadsItsOwn = -1;

// A command: a row of kCommands. It gets the project loaded, and the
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

int Usage(const std::string& problem);

int Show(session::Session&, const project::ProjectData& data, const Request& request) {
  const auto& g = data.geometry;
  std::string out = "Проект: " + Path(request.project) + "\n";
  out += "Окно: высота " + std::to_string(g.height) + ", ширина " + std::to_string(g.width) +
         ", слева " + std::to_string(g.left) + ", сверху " + std::to_string(g.top) + "\n";
  out += "Колония-противник: " + Path(data.opponent) + "\n";
  out += "Игра: " + Path(data.game) + "\n";
  out += "Редактор: " + Path(data.editor) + "\n";
  out += "Модули: " + std::to_string(data.modules.size()) + "\n";
  for (std::size_t i = 0; i < data.modules.size(); ++i)
    out += "  " + std::to_string(i + 1) + ". " + Path(data.modules[i]) + "\n";
  return Answer(out);
}

int Glue(session::Session& session, const project::ProjectData& data, const Request&) {
  auto glued = session.Glue(data.modules);
  if (!glued) return Fail(glued.error());
  return Answer(Path(*glued) + "\n");
}

std::optional<int> ReadLine(const Arguments& args, Request& request) {
  const std::optional<std::int32_t> line = colony::ParseLineNumber(args[2]);
  if (!line) return Usage(platform::WithFullStop(colony::InvalidIntegerMessage(Path(args[2]))));
  request.line = *line;
  return std::nullopt;
}

int Locate(session::Session& session, const project::ProjectData& data, const Request& request) {
  const session::LineAnswer answer = session.FindLine(request.line, data.modules);
  auto same = [](const std::string& s) { return s; };
  using Act = session::LineAnswer::Act;
  // Lines are numbered from 1: nothing to look for, and nothing to name.
  if (answer.act == Act::kNoLine) {
    WriteErr("colony: Строка " + std::to_string(request.line) +
             " не найдена: строки нумеруются с 1\n");
    return 1;
  }
  if (answer.act == Act::kFailed) return Fail(*answer.error);
  // The cause first: a line not found, or found, in a colony that is not
  // the modules' bytes may be another line now.
  if (answer.located.stale)
    WriteErr("colony: внимание: " + answer.Warning<std::string>(same, Path) + "\n");
  if (answer.act == Act::kNotFound) {
    WriteErr("colony: " + answer.NotFound<std::string>(same, Path) + "\n");
    return 1;
  }
  const colony::Location& where = *answer.located.location;
  return Answer(Path(where.module) + ":" + std::to_string(where.line) + "\n");
}

#ifdef _WIN32
// Whole seconds, decimal digits only, up to the int32 range.
std::optional<std::chrono::seconds> ParseSeconds(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return std::nullopt;
  return std::chrono::seconds(value);
}

// The full path of a path as typed, taken from the current folder, in the
// ANSI code page; nullopt when the system cannot make one or the code page
// cannot hold it.
std::optional<std::string> FullPathOf(const std::string& ansi) {
  const std::wstring full = platform::FullPath(platform::AnsiToWide(ansi));
  if (full.empty()) return std::nullopt;
  return platform::WideToAnsiExact(full);
}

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

// run PROJECT [--wait SECONDS], the option before or after the project.
std::optional<int> ReadRun(const Arguments& args, Request& request) {
#ifndef _WIN32
  (void)args;
  (void)request;
  WriteErr("colony: команда run запускает игру и работает только в Windows\n");
  return 2;
#else
  std::optional<std::string> project;
  std::optional<std::chrono::seconds> wait;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--wait") {
      if (wait) return Usage("--wait указан дважды");
      if (i + 1 == args.size()) return Usage("после --wait нужно число секунд");
      wait = ParseSeconds(args[++i]);
      if (!wait)
        return Usage("неверное значение --wait: " + Path(args[i]) +
                     " (нужно целое число секунд, 0 — ждать без конца)");
    } else if (arg.starts_with("--")) {
      return Usage("неизвестный ключ " + Path(std::string(arg)));
    } else if (project) {
      return Usage("лишний аргумент " + Path(std::string(arg)));
    } else {
      project = std::string(arg);
    }
  }
  if (!project) return Usage("не указан проект");
  request.project = *project;
  if (wait) request.wait = *wait;
  return std::nullopt;
#endif
}

#ifdef _WIN32
int RunGame(session::Session& session, const project::ProjectData& data, const Request& request) {
  // The game gets the colony by its full path, as from the window (whose
  // caption always holds the project's full path): a game that changes to
  // its own folder at start finds it all the same. The opponent and the
  // game stay as the project stores them.
  session::GameStart start{platform::kNoWindow, data.game, data.opponent,
                           [&](const std::string& glued) -> platform::Result<std::string> {
                             const std::optional<std::string> full = FullPathOf(request.project);
                             if (!full)
                               return platform::Error{
                                   "Нельзя передать путь", glued,
                                   "его полный путь не записать в кодовой странице системы"};
                             return colony::GluedColonyPath(*full);
                           }};
  game::SteadyClock clock;
  auto ran = session.GlueRunAndWait(data.modules, start, request.wait, clock);
  if (!ran) return Fail(ran.error());
  const std::string title = " с заголовком «" + std::string(game::kGameTitlePrefix) + "…»";
  if (ran->watched.end == game::Watched::End::kGameEnded)
    return Fail(platform::Error{"Не дождались окна игры", data.game,
                                "игра завершилась, не открыв окна" + title});
  if (ran->watched.end == game::Watched::End::kWaitRanOut)
    return Fail(platform::Error{
        "Не дождались окна игры", data.game,
        "за " + std::to_string(request.wait.count()) + " с не появилось окно" + title});
  return Answer(Path(ran->colony) + "\n");
}
#else
constexpr auto RunGame = nullptr;  // ReadRun refuses it first
#endif

constexpr Command kCommands[] = {
    {"show", 1,
     "  colony show ПРОЕКТ.txp          показать проект: окно, пути, модули по порядку\n",
     Naming::kAsTyped, nullptr, nullptr, Show},
    {"glue", 1,
     "  colony glue ПРОЕКТ.txp          склеить модули в колонию (.txc рядом с проектом)\n",
     Naming::kAsOpened, nullptr, nullptr, Glue},
    {"locate", 2,
     "  colony locate ПРОЕКТ.txp СТРОКА  модуль и строка в нём для строки склеенной колонии\n",
     Naming::kAsOpened, nullptr, ReadLine, Locate},
    {"run", kReadsItsOwn,
     "  colony run ПРОЕКТ.txp [--wait СЕКУНДЫ]\n"
     "                                  склеить, запустить игру и дождаться её окна (только\n"
     "                                  в Windows); ждать 60 с, 0 — без конца\n",
     Naming::kAsOpened, ReadRun, nullptr, RunGame},
};

// The usage: the commands' lines in the table's order, then the program's
// own options and the exit codes.
const std::string& UsageText() {
  static const std::string text = [] {
    std::string out = "Использование:\n";
    for (const Command& command : kCommands) out += command.usage;
    out +=
        "  colony --help, -h               эта справка (и с любой командой)\n"
        "  colony --version, -V            версия\n"
        "Коды выхода: 0 успех, 1 работа не сделана, 2 ошибка в командной строке.\n";
    return out;
  }();
  return text;
}

int Usage(const std::string& problem) {
  WriteErr("colony: " + problem + "\n" + UsageText());
  return 2;
}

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
  for (const Command& command : kCommands) {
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
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY);
  }
  // An interrupted glue leaves no temporary file, and a colony larger than
  // the file size limit is refused in one line like any failed write.
  platform::GuardTemporaryFiles();
  return cli::Guarded([&] { return cli::Run(cli::Arguments(argv + 1, argv + argc)); });
}
#endif
