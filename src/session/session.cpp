#include "session/session.h"

#include <string>
#include <utility>

#include "colony/gluer.h"
#include "platform/encoding.h"
#include "platform/full_path.h"
#include "project/project_state.h"

namespace session {

std::string Session::ProjectName() const {
  return projectPath_ ? *projectPath_ : std::string(project::kDefaultTitle);
}

platform::Result<project::ProjectData> Session::Open(const std::string& path) {
  platform::Result<project::ProjectData> data = project::LoadProjectFile(path);
  if (!data) return data;
  projectPath_ = path;
  // A line number the game gives now is one of this project's colony.
  if (lastColony_ && *lastColony_ != colony::GluedColonyPath(path)) lastColony_.reset();
  return data;
}

platform::Result<std::optional<std::string>> Session::Save(const project::ProjectData& state,
                                                           const AskName& ask) {
  return Saved(project::SaveProject(ProjectName(), state, ask));
}

platform::Result<std::optional<std::string>> Session::SaveAs(const project::ProjectData& state,
                                                             const AskName& ask) {
  return Saved(project::SaveProjectAs(state, ask));
}

platform::Result<std::optional<std::string>> Session::Saved(
    platform::Result<std::optional<std::string>> saved) {
  if (saved && saved->has_value()) projectPath_ = **saved;
  return saved;
}

platform::Result<colony::GluedList> Session::Glue(const std::vector<std::string>& modules) {
  platform::Result<colony::GluedList> glued = colony::GlueList(ProjectName(), modules);
  if (glued) lastColony_ = glued->colony;
  return glued;
}

platform::Result<std::string> Session::ColonyForGame(const std::string& glued) const {
  // A project not saved yet has no path to make full.
  if (!projectPath_) return glued;
  std::optional<std::string> full = platform::FullAnsiPath(glued);
  if (!full)
    return platform::Error{"Нельзя передать путь", glued,
                           "его полный путь не записать в кодовой странице системы"};
  return std::move(*full);
}

std::string StartAnywayQuestion(const colony::GluedList& glued) {
  std::string question = "Игра прочтёт модули не так, как они написаны:";
  std::size_t named = 0;
  std::size_t more = 0;
  for (std::size_t i = 0; i < glued.looks.size(); ++i) {
    const bool last = i + 1 == glued.looks.size();
    if (glued.looks[i].Clean(last)) continue;
    if (named == kModulesNamed) {
      ++more;
      continue;
    }
    ++named;
    for (const std::string& said : colony::ModuleWords(glued.modules[i], glued.looks[i], last))
      question += "\n\n" + said;
  }
  if (more != 0)
    question += "\n\nИ ещё модулей с тем, чего игра не ждёт: " + std::to_string(more) + ".";
  return question + "\n\nВсё равно запустить игру?";
}

platform::Result<std::optional<Session::Started>> Session::GlueAndStart(
    platform::Desktop& desktop, Launcher& launcher, const std::vector<std::string>& modules,
    const GameStart& start, const StartAnyway& anyway) {
  platform::Result<colony::GluedList> glued = Glue(modules);
  if (!glued) return glued.error();
  // Asked before the start: the colony is glued either way.
  if (glued->Found() && !anyway(*glued)) return std::optional<Started>();
  platform::Result<std::string> handed = ColonyForGame(glued->colony);
  if (!handed) return handed.error();
  std::string colony = std::move(*handed);
  // The windows there are before the start: one that comes after may be
  // the game's where a launcher leaves the window to another process.
  std::vector<platform::WindowId> before = game::WindowsNow(desktop);
  platform::Result<std::unique_ptr<platform::Process>> launched =
      launcher.Launch(start.owner, start.game, colony, start.opponent);
  // A game that did not start opens no window: nothing to watch for.
  if (!launched) return launched.error();
  return std::optional<Started>(
      Started{std::move(colony), std::move(*launched), std::move(before)});
}

platform::Result<Running> GameRunner::GlueAndRun(const std::vector<std::string>& modules,
                                                 const GameStart& start,
                                                 const StartAnyway& anyway) {
  platform::Result<std::optional<Session::Started>> started =
      session_.GlueAndStart(desktop_, launcher_, modules, start, anyway);
  if (!started) return started.error();
  if (!*started) return Running{Watch::kNotStarted, {}};
  // Each game started is watched for on its own; a ticker already beating
  // keeps its schedule.
  if (watcher_.Start(std::move((*started)->game), std::move((*started)->before), {}, start.game) ==
          game::TimerChange::kStart &&
      !ticker_.Start(game::kWatcherInterval)) {
    return Running{Watch::kNoTicker, watcher_.Stop(desktop_)};
  }
  return Running{};
}

void GameRunner::Tick() {
  // A beat queued after the last watch ended stops the ticker again.
  if (watcher_.Tick(desktop_) == game::TimerChange::kStop) ticker_.Stop();
}

std::vector<LeftGame> GameRunner::StopWatching() {
  ticker_.Stop();
  return watcher_.Stop(desktop_);
}

std::string HiddenWords(const LeftGame& game) {
  if (game.hidden.empty()) return {};
  const bool one = game.hidden.size() == 1;
  std::string out =
      "Игра " + platform::AnsiToUtf8(game.name) + (one ? " (процесс " : " (процессы ");
  for (std::size_t i = 0; i < game.hidden.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(game.hidden[i]);
  }
  out += ") всё ещё работает скрыто: её окно не найдено. ";
  out += one ? "Завершите её в диспетчере задач: пока она работает, колония может быть занята"
             : "Завершите эти процессы в диспетчере задач: пока они работают, колония может быть "
               "занята";
  return out;
}

platform::Result<Session::Ran> Session::GlueRunAndWait(
    platform::Desktop& desktop, Launcher& launcher, const std::vector<std::string>& modules,
    const GameStart& start, std::chrono::milliseconds wait, game::Clock& clock,
    const StartAnyway& anyway) {
  // The wait bounds the whole: the glue and the start count.
  const game::Clock::Time began = clock.Now();
  platform::Result<std::optional<Started>> started =
      GlueAndStart(desktop, launcher, modules, start, anyway);
  if (!started) return started.error();
  if (!*started) return Ran{};
  game::Watcher watcher;  // this game's alone
  game::Watched watched = game::WatchFor(watcher, desktop, std::move((*started)->game),
                                         std::move((*started)->before), began, wait, clock);
  if (watched.left) watched.left->name = start.game;
  return Ran{std::move((*started)->colony), std::move(watched)};
}

LineAnswer Session::FindLine(std::int32_t line, const std::vector<std::string>& modules) const {
  LineAnswer answer;
  answer.line = line;
  // The dialog's own "0", confirmed by habit, and what lies below it.
  if (line <= 0) return answer;
  // The number was counted in the colony the game ran: the one glued here
  // last, whatever the project is called since, else the one this project
  // name glues to.
  std::string colonyPath = colony::GluedColonyPath(ProjectName());
  if (lastColony_) {
    answer.earlierName = *lastColony_ != colonyPath;
    colonyPath = *lastColony_;
  }
  platform::Result<colony::FollowedLine> followed = colony::FollowLine(colonyPath, modules, line);
  if (!followed) {
    answer.act = LineAnswer::Act::kFailed;
    answer.error = followed.error();
    return answer;
  }
  answer.followed = std::move(*followed);
  using Fate = colony::FollowedLine::Fate;
  switch (answer.followed.fate) {
    case Fate::kNoLine: break;
    case Fate::kSame:
      answer.act = answer.earlierName || answer.followed.lookAlike || answer.followed.lineEnds
                       ? LineAnswer::Act::kAskThenOpen
                       : LineAnswer::Act::kOpen;
      break;
    case Fate::kEdited:
    case Fate::kDeleted: answer.act = LineAnswer::Act::kAskThenOpen; break;
    // Counted in the modules as they are: nothing to hold them against, or
    // too much changed to follow the line.
    case Fate::kNoColony:
    case Fate::kColonyUnreadable:
    case Fate::kNotFollowed:
      answer.act = answer.followed.now ? LineAnswer::Act::kAskThenOpen : LineAnswer::Act::kNotFound;
      break;
    case Fate::kGone:
    case Fate::kPastTheEnd: answer.act = LineAnswer::Act::kNotFound; break;
  }
  // The module to open, as the game will read it now.
  if (answer.followed.now &&
      (answer.act == LineAnswer::Act::kOpen || answer.act == LineAnswer::Act::kAskThenOpen)) {
    const std::string& module = answer.followed.now->module;
    if (const platform::Result<colony::ModuleLook> look = colony::LookAtModule(module))
      answer.moduleWords = colony::ModuleWords(module, *look, modules.back() == module);
  }
  return answer;
}

std::string LineAnswer::NotFound() const { return colony::Words().NotFound(followed); }

std::string LineAnswer::Doubt() const { return Doubts(false, "; "); }

std::string LineAnswer::Question() const {
  const colony::Words words;
  const bool doubt =
      !words.Doubt(followed, true).empty() || !words.LineEnds(followed, true).empty();
  std::string out = Doubts(true, ". ") + ".";
  for (const std::string& said : moduleWords) out += "\n\n" + said;
  out += doubt ? "\n\nОткрыть модуль всё равно?" : "\n\nОткрыть модуль?";
  return out;
}

std::string LineAnswer::Moved() const {
  if (!followed.Moved()) return {};
  return colony::Words().Moved(followed);
}

std::string LineAnswer::Doubts(bool capital, const std::string& between) const {
  const colony::Words words;
  std::string out = words.Doubt(followed, capital);
  if (const std::string ends = words.LineEnds(followed, capital); !ends.empty()) {
    if (!out.empty()) out += between;
    out += ends;
  }
  if (earlierName) {
    if (!out.empty()) out += between;
    // In the window's question each doubt is a sentence of its own.
    out += capital ? "Строка взята из колонии " : "строка взята из колонии ";
    out += platform::AnsiToUtf8(followed.colony);
    out += ", склеенной до сохранения проекта под новым именем";
  }
  return out;
}

}  // namespace session
