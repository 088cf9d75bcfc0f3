#include "cli/commands.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "cli/output.h"
#include "cli/windows_only.h"
#include "colony/gluer.h"
#include "colony/line_number.h"
#include "platform/error.h"

namespace cli {

bool SayFound(const colony::GluedList& glued) {
  for (const std::string& said : glued.FoundWords()) WriteErr("colony: " + Named(said) + "\n");
  return true;
}

std::variant<colony::Location, int> Follow(session::Session& session,
                                           const project::ProjectData& data,
                                           const Request& request) {
  const session::LineAnswer answer = session.FindLine(request.line, data.modules);
  using Act = session::LineAnswer::Act;
  using Fate = colony::FollowedLine::Fate;
  switch (answer.act) {
    case Act::kNoLine:
      // Lines are numbered from 1: nothing to look for, and nothing to name.
      WriteErr("colony: Строка " + std::to_string(request.line) +
               " не найдена: строки нумеруются с 1\n");
      return 1;
    case Act::kFailed: return Fail(*answer.error);
    case Act::kNotFound:
      // Without a colony the cause comes first, then the count that failed.
      if (answer.followed.fate == Fate::kNoColony ||
          answer.followed.fate == Fate::kColonyUnreadable)
        WriteErr("colony: внимание: " + Named(answer.Doubt()) + "\n");
      WriteErr("colony: " + Named(answer.NotFound()) + "\n");
      return 1;
    case Act::kAskThenOpen: WriteErr("colony: внимание: " + Named(answer.Doubt()) + "\n"); break;
    case Act::kOpen:
      if (answer.followed.Moved()) WriteErr("colony: " + Named(answer.Moved()) + "\n");
      break;
  }
  // The module opened holds what the game reads otherwise than written.
  for (const std::string& said : answer.moduleWords) WriteErr("colony: " + Named(said) + "\n");
  return answer.Place();
}

std::string Said(const colony::Location& where) {
  return Path(where.module) + ":" + std::to_string(where.line) + "\n";
}

namespace {

// Each command: its work on the project loaded, then its run, which reads
// its arguments and opens the project with that work.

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

int ShowCommand(const Arguments& args) { return Reader(args).Count(1).Open(Show); }

int Glue(session::Session& session, const project::ProjectData& data, const Request&) {
  auto glued = session.Glue(data.modules);
  if (!glued) return Fail(glued.error());
  SayFound(*glued);
  return Answer(Path(glued->colony) + "\n");
}

int GlueCommand(const Arguments& args) { return Reader(args).Count(1).AsOpened().Open(Glue); }

int Locate(session::Session& session, const project::ProjectData& data, const Request& request) {
  const std::variant<colony::Location, int> found = Follow(session, data, request);
  if (const int* code = std::get_if<int>(&found)) return *code;
  return Answer(Said(std::get<colony::Location>(found)));
}

int LocateCommand(const Arguments& args) {
  return Reader(args).Count(2).AsOpened().Line(2).Open(Locate);
}

constexpr Command kCommands[] = {
    {.name = "show",
     .usage = "  colony show ПРОЕКТ.txp          показать проект: окно, пути, модули по порядку\n",
     .run = ShowCommand},
    {.name = "glue",
     .usage =
         "  colony glue ПРОЕКТ.txp          склеить модули в колонию (.txc рядом с проектом)\n",
     .run = GlueCommand},
    {.name = "locate",
     .usage =
         "  colony locate ПРОЕКТ.txp СТРОКА  модуль и строка в нём для строки склеенной колонии\n",
     .run = LocateCommand},
    {.name = "edit",
     .usage =
         "  colony edit ПРОЕКТ.txp СТРОКА    открыть в редакторе проекта модуль на этой строке\n"
         "                                  склеенной колонии, напечатать модуль и строку (только\n"
         "                                  в Windows)\n",
     .run = kEditCommand,
     .where = Runs::kWindowsOnly,
     .does = "запускает редактор"},
    {.name = "run",
     .usage =
         "  colony run ПРОЕКТ.txp [--wait СЕКУНДЫ]\n"
         "                                  склеить, запустить игру и дождаться её окна (только\n"
         "                                  в Windows); ждать 60 с, 0 — без конца\n",
     .run = kRunCommand,
     .where = Runs::kWindowsOnly,
     .does = "запускает игру"},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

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

int RunHere(const Command& command, const Arguments& args) {
  if (command.where == Runs::kWindowsOnly && !kOnWindows) {
    WriteErr("colony: команда " + std::string(command.name) + " " + std::string(command.does) +
             " и работает только в Windows\n");
    return 2;
  }
  return command.run(args);
}

}  // namespace cli
