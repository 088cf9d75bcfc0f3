// colony: the command-line companion of ColonyGlue. It reads a project file
// and does what the window's commands do, without a window: shows the
// project, glues its colony, locates a line of the glued colony, and on
// Windows glues and starts the game as "Склеить и запустить" does.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colony/gluer.h"
#include "colony/line_number.h"
#include "colony/locator.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/reasons.h"
#include "project/project_file.h"
#include "colony_version.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include "game/launcher.h"
#include "game/watcher.h"
#include "platform/desktop_win32.h"
#include "platform/encoding.h"
#include "platform/full_path.h"
#else
#include <fcntl.h>
#endif

namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  colony show ПРОЕКТ.txp          показать проект: окно, пути, модули по порядку\n"
    "  colony glue ПРОЕКТ.txp          склеить модули в колонию (.txc рядом с проектом)\n"
    "  colony locate ПРОЕКТ.txp СТРОКА  модуль и строка в нём для строки склеенной колонии\n"
    "  colony run ПРОЕКТ.txp [--wait СЕКУНДЫ]\n"
    "                                  склеить, запустить игру и дождаться её окна (только\n"
    "                                  в Windows); ждать 60 с, 0 — без конца\n"
    "  colony --help, -h               эта справка (и с любой командой)\n"
    "  colony --version, -V            версия\n"
    "Коды выхода: 0 успех, 1 работа не сделана, 2 ошибка в командной строке.\n";

// Control bytes (below 0x20, and 0x7F) as \x1b: a name that holds one
// must neither drive the terminal nor break a one-line answer in two.
std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
      continue;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

// Paths, like every argument of the command line, are ANSI code page bytes
// and fixed texts UTF-8. On Windows both are turned into UTF-8 for the
// output; elsewhere bytes pass as they are. Either way a control byte in
// them is shown escaped.
std::string Path(const std::string& ansi) {
#ifdef _WIN32
  return EscapeControls(platform::AnsiToUtf8(ansi));
#else
  return EscapeControls(ansi);
#endif
}

// Writes all of text, or says why not. A console gets wide text, anything
// else (a file, a pipe) UTF-8.
bool Write(std::FILE* stream, const std::string& utf8) {
#ifdef _WIN32
  HANDLE h = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    const std::wstring wide = platform::Utf8ToWide(utf8);
    DWORD written = 0;
    return WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
           written == wide.size();
  }
#endif
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
         std::fflush(stream) == 0;
}

// Why the answer could not be written: the usual cases in the user's words.
std::string OutputFailure() {
  switch (errno) {
    case ENOSPC: return platform::reason::kDiskFull;
    case EPIPE:
    case EBADF: return platform::reason::kOutputClosed;
    default: return platform::reason::ErrorCode(errno);
  }
}

int Fail(const platform::Error& e) {
  auto same = [](const std::string& s) { return s; };
  Write(stderr, "colony: " + platform::Render<std::string>(e, same, Path) + "\n");
  return 1;
}

// The answer stands, but the line the game meant may have moved since.
void Warn(const colony::StaleLine& stale) {
  auto same = [](const std::string& s) { return s; };
  Write(stderr, "colony: внимание: " + colony::DescribeStale<std::string>(stale, same, Path) +
                    ", номер строки мог устареть\n");
}

int Usage(const std::string& problem) {
  Write(stderr, "colony: " + problem + "\n" + kUsage);
  return 2;
}

// The answer on stdout. An answer that does not arrive is no success.
int Answer(const std::string& utf8) {
  errno = 0;
  if (Write(stdout, utf8)) return 0;
  return Fail(platform::Error{"Не удалось вывести ответ", "", OutputFailure()});
}

int Show(const std::string& path) {
  auto data = project::LoadProjectFile(path);
  if (!data) return Fail(data.error());
  const auto& g = data->geometry;
  std::string out = "Проект: " + Path(path) + "\n";
  out += "Окно: высота " + std::to_string(g.height) + ", ширина " + std::to_string(g.width) +
         ", слева " + std::to_string(g.left) + ", сверху " + std::to_string(g.top) + "\n";
  out += "Колония-противник: " + Path(data->opponent) + "\n";
  out += "Игра: " + Path(data->game) + "\n";
  out += "Редактор: " + Path(data->editor) + "\n";
  out += "Модули: " + std::to_string(data->modules.size()) + "\n";
  for (std::size_t i = 0; i < data->modules.size(); ++i)
    out += "  " + std::to_string(i + 1) + ". " + Path(data->modules[i]) + "\n";
  return Answer(out);
}

int Glue(const std::string& path) {
  auto data = project::LoadProjectFile(path);
  if (!data) return Fail(data.error());
  auto glued = colony::Glue(path, data->modules);
  if (!glued) return Fail(glued.error());
  return Answer(Path(*glued) + "\n");
}

int Locate(const std::string& path, const std::string& lineText) {
  auto line = colony::ParseLineNumber(lineText);
  if (!line) return Usage(platform::WithFullStop(colony::InvalidIntegerMessage(Path(lineText))));
  auto data = project::LoadProjectFile(path);
  if (!data) return Fail(data.error());
  // Lines are numbered from 1: nothing to look for, and nothing to name.
  if (*line <= 0) {
    Write(stderr,
          "colony: Строка " + std::to_string(*line) + " не найдена: строки нумеруются с 1\n");
    return 1;
  }
  auto found = colony::LocateGluedLine(colony::GluedColonyPath(path), data->modules, *line);
  if (!found) return Fail(found.error());
  // The cause first: a line not found, or found, in a colony that is not
  // the modules' bytes may be another line now.
  if (found->stale) Warn(*found->stale);
  if (!found->location) {
    auto same = [](const std::string& s) { return s; };
    Write(stderr,
          "colony: " + colony::DescribeNotFound<std::string>(*line, *found, same, Path) + "\n");
    return 1;
  }
  const colony::Location& where = *found->location;
  return Answer(Path(where.module) + ":" + std::to_string(where.line) + "\n");
}

#ifdef _WIN32
// How long run waits for the game's window unless told.
constexpr std::chrono::seconds kDefaultWait{60};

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

int GlueAndRunGame(const std::string& path, std::chrono::seconds wait) {
  auto data = project::LoadProjectFile(path);
  if (!data) return Fail(data.error());
  auto glued = colony::Glue(path, data->modules);
  if (!glued) return Fail(glued.error());
  // The game gets the colony by its full path, as from the window (whose
  // caption always holds the project's full path): a game that changes to
  // its own folder at start finds it all the same. The opponent and the
  // game stay as the project stores them.
  const std::optional<std::string> fullProject = FullPathOf(path);
  if (!fullProject)
    return Fail(platform::Error{"Нельзя передать путь", *glued,
                                "его полный путь не записать в кодовой странице системы"});
  const std::string colonyPath = colony::GluedColonyPath(*fullProject);
  // The shell may hand the start to an extension, which is a COM object;
  // the window has COM for the same reason.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  platform::Win32Desktop desktop;
  // The windows there are before the start, as the window takes them.
  std::vector<platform::WindowId> before = game::WindowsNow(desktop);
  auto launched = game::LaunchGame(platform::kNoWindow, data->game, colonyPath, data->opponent);
  if (SUCCEEDED(com)) CoUninitialize();
  if (!launched) return Fail(launched.error());
  game::Watcher watcher;
  game::SteadyClock clock;
  const game::Watched watched =
      game::WatchFor(watcher, desktop, std::move(*launched), std::move(before), wait, clock);
  const std::string title = " с заголовком «" + std::string(game::kGameTitlePrefix) + "…»";
  if (watched.end == game::Watched::End::kGameEnded)
    return Fail(platform::Error{"Не дождались окна игры", data->game,
                                "игра завершилась, не открыв окна" + title});
  if (watched.end == game::Watched::End::kWaitRanOut)
    return Fail(
        platform::Error{"Не дождались окна игры", data->game,
                        "за " + std::to_string(wait.count()) + " с не появилось окно" + title});
  return Answer(Path(colonyPath) + "\n");
}
#endif

// The arguments of the command line without the program's name: ANSI code
// page bytes on Windows, the bytes as given elsewhere.
using Arguments = std::vector<std::string>;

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
    Write(stderr, "colony: " + platform::OutsideCodePageMessage(platform::WideToUtf8(full)) + "\n");
    return std::nullopt;
  }
  return typed.substr(0, typedName == std::string::npos ? 0 : typedName + 1) + *fullName;
#else
  return typed;
#endif
}

// run PROJECT [--wait SECONDS], the option before or after the project.
int RunCommand(const Arguments& args) {
#ifndef _WIN32
  (void)args;
  Write(stderr, "colony: команда run запускает игру и работает только в Windows\n");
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
  const std::optional<std::string> path = ProjectPath(*project);
  if (!path) return 1;
  return GlueAndRunGame(*path, wait.value_or(kDefaultWait));
#endif
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int Run(const Arguments& args) {
  // --help anywhere asks for the usage, as git and ripgrep take it.
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return Answer(kUsage);
  }
  if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V"))
    return Answer("colony " COLONY_PROJECT_VERSION "\n");
  if (args.empty()) return Usage("не указана команда");
  const std::string_view command = args[0];
  // glue, locate and run name the colony after the project.
  auto withProject = [&](auto work) {
    const std::optional<std::string> path = ProjectPath(args[1]);
    return path ? work(*path) : 1;
  };
  if (command == "show" && args.size() == 2) return Show(args[1]);
  if (command == "glue" && args.size() == 2) return withProject(Glue);
  if (command == "locate" && args.size() == 3)
    return withProject([&](const std::string& path) { return Locate(path, args[2]); });
  if (command == "run") return RunCommand(args);
  if (command == "show" || command == "glue" || command == "locate")
    return Usage("неверное число аргументов для " + std::string(command));
  return Usage("неизвестная команда " + Path(std::string(command)));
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

#ifdef _WIN32
// The command line read as wide text (-municode): an argument the ANSI code
// page cannot hold would otherwise arrive with '?' in it, naming another
// file or none. Such an argument is refused by name, as the window refuses
// such a path. The console's code pages are left as they are: a console
// is written with WriteConsoleW, anything else gets UTF-8.
int wmain(int argc, wchar_t** argv) {
  // An interrupted glue leaves no temporary file.
  platform::GuardTemporaryFiles();
  return Guarded([&] {
    Arguments args;
    std::vector<std::string> refused;
    for (int i = 1; i < argc; ++i) {
      std::optional<std::string> ansi = platform::WideToAnsiExact(argv[i]);
      if (!ansi) refused.push_back(EscapeControls(platform::WideToUtf8(argv[i])));
      args.push_back(ansi.value_or(""));
    }
    for (const std::string& arg : args) {
      if (IsHelp(arg)) return Answer(kUsage);
    }
    if (!refused.empty()) {
      std::string lines;
      for (const std::string& path : refused)
        lines += "colony: " + platform::OutsideCodePageMessage(path) + "\n";
      Write(stderr, lines);
      return 2;
    }
    return Run(args);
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
  return Guarded([&] { return Run(Arguments(argv + 1, argv + argc)); });
}
#endif
