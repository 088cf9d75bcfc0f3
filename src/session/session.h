#pragma once
// The player's road, written once for the window and for `colony`: the
// project file being worked on, glue, glue and run (each game started is
// watched for until its window is shown), and a line number the game gave
// found again in its module, with the question whether it may have moved.
// Each front end reads its input its own way and shows what it is handed
// its own way; what is done, and the words, are the same.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colony/gluer.h"
#include "colony/line_words.h"
#include "colony/locator.h"
#include "game/watcher.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/window.h"
#include "project/project_file.h"

namespace session {

// Starting the game: the shell on Windows (ShellLauncher), a stand-in in
// the tests.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // As game::LaunchGame, on behalf of owner (any messages the shell shows
  // are its; kNoWindow for none): the game's process, nullptr when the
  // shell started none of its own.
  virtual platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) = 0;
};

#ifdef _WIN32
// game::LaunchGame. Windows only: elsewhere no game starts, and a call that
// would start one does not compile.
class ShellLauncher final : public Launcher {
 public:
  platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) override;
};
#endif

// Starting the player's editor on a module, at a line when one is given:
// the shell on Windows (ShellEditorLauncher), a stand-in in the tests. The
// window's double click on a module, its Find error line and colony edit
// all start it here.
class EditorLauncher {
 public:
  virtual ~EditorLauncher() = default;
  // As editor::OpenInEditor, on behalf of owner (kNoWindow for none).
  virtual platform::Status Open(platform::WindowId owner, const std::string& editorPath,
                                const std::string& module, std::optional<std::int32_t> line) = 0;
};

#ifdef _WIN32
// editor::OpenInEditor. COM must be entered on the calling thread (a
// shortcut is read through it): each program enters it with
// platform::ComApartment, the window for its whole run, colony edit for
// its command. Windows only, as ShellLauncher.
class ShellEditorLauncher final : public EditorLauncher {
 public:
  platform::Status Open(platform::WindowId owner, const std::string& editorPath,
                        const std::string& module, std::optional<std::int32_t> line) override;
};
#endif

// The beat of the watches for the games started: the window's timer on
// Windows, a recorder in the tests. Once started, it has the GameRunner's
// Tick() called every interval until the runner stops it.
class Ticker {
 public:
  virtual ~Ticker() = default;
  // False when the beat cannot be had.
  virtual bool Start(std::chrono::milliseconds interval) = 0;
  virtual void Stop() = 0;
};

// A game to start on the freshly glued colony, with the paths as the front
// end read them, on behalf of owner (the window, kNoWindow for colony).
struct GameStart {
  std::string game;
  std::string opponent;
  platform::WindowId owner = platform::kNoWindow;
};

// What became of Glue and run: a game started and watched for, a game left
// unwatched because the ticker could not be started (the game runs on; the
// window says so), or no game started because the front end, told what the
// glue found in the modules, chose not to start it (the colony is glued).
enum class Watch { kWatched, kNoTicker, kNotStarted };

// Handed what a glue found that the game will read otherwise than the
// modules were written (colony::GluedList::Found) before the game is
// started, only when something was: true starts it all the same.
using StartAnyway = std::function<bool(const colony::GluedList& glued)>;

// The window's question for StartAnyway: the words for at most
// kModulesNamed modules (colony::GluedList::FoundWords), how many more
// modules there are, and "Всё равно запустить игру?". UTF-8.
inline constexpr std::size_t kModulesNamed = 3;
std::string StartAnywayQuestion(const colony::GluedList& glued);

// A game whose watch was dropped while it ran (game::Watcher::Stop): its
// hidden windows shown again, or its processes running on hidden.
using LeftGame = game::Watcher::Left;

// What Glue and run did: the watch, and for kNoTicker the game as its
// dropped watch left it.
struct Running {
  Watch watch = Watch::kWatched;
  std::vector<LeftGame> left;
};

// The words for a game left running hidden with no window to show, UTF-8,
// the game named as the project names it (turned from ANSI once), without
// a full stop at the end (the window's box adds it, colony prints a line):
// "Игра Velmoran.exe (процесс 1234) всё ещё работает скрыто: её окно не
// найдено. Завершите её в диспетчере задач: пока она работает, колония
// может быть занята". Empty for a game whose windows were shown again.
std::string HiddenWords(const LeftGame& game);

// What to do with a line number of the glued colony, and the words for it.
struct LineAnswer {
  enum class Act {
    kNoLine,       // 0 or less: lines are numbered from 1, nothing is looked for
    kFailed,       // a module could not be read: say error
    kNotFound,     // say NotFound
    kOpen,         // open Place()
    kAskThenOpen,  // ask Question (colony says Doubt), then open Place() on yes
  };
  Act act = Act::kNoLine;
  std::int32_t line = 0;
  colony::FollowedLine followed;         // all but kNoLine and kFailed
  std::optional<platform::Error> error;  // kFailed
  // The colony followed (followed.colony) is the one this session glued
  // before the project was saved under another name.
  bool earlierName = false;
  // kOpen, kAskThenOpen: what the game reads otherwise than written in the
  // module to open (colony::ModuleWords), UTF-8; none for a clean one.
  std::vector<std::string> moduleWords;

  // Where to open: kOpen, kAskThenOpen.
  const colony::Location& Place() const { return *followed.now; }

  // The words for it, UTF-8 (the paths in them turned from ANSI once, by
  // colony::Words), for each front end to show in its own text:
  // "Строка 9 не найдена: в колонии 8 строк", or what became of the line:
  // colony::Words::NotFound.
  std::string NotFound() const;
  // What the window asks before it opens, as one line, the way colony says
  // it: colony::Words::Doubt, and the colony glued under the project's
  // earlier name named after it.
  std::string Doubt() const;
  // The window's question: "<Doubt>.\n\nОткрыть модуль всё равно?", each
  // doubt a sentence of its own, moduleWords after them.
  std::string Question() const;
  // A line found unchanged that moved: where from, where to and why
  // (colony::Words::Moved); empty when it did not move.
  std::string Moved() const;

 private:
  std::string Doubts(bool capital, const std::string& between) const;
};

// The project file, the glue and the line lookup: none of it starts a
// program, so none of it takes anything that does. Starting a game takes
// what starts it: GlueRunAndWait its desktop and launcher, GameRunner (the
// window's glue and run, watched on a ticker) those and its ticker.
class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The project file worked on, ANSI bytes: none until one is opened or
  // saved, or named here without being opened.
  const std::optional<std::string>& ProjectPath() const { return projectPath_; }
  void SetProjectPath(std::string path) { projectPath_ = std::move(path); }
  // The project's name, which the colony is named after (and the window
  // shows in its caption): the project path, or project::kDefaultTitle
  // while there is none.
  std::string ProjectName() const;

  // Open project: the file read and checked whole; a good one becomes the
  // project file, a bad one changes nothing.
  platform::Result<project::ProjectData> Open(const std::string& path);
  // Where a project is saved: a name asked for, nullopt when none was
  // given.
  using AskName = std::function<std::optional<std::string>()>;
  // Save project as project::SaveProject saves it: to the project file, or
  // to the name asked for while there is none. Save as: as
  // project::SaveProjectAs, to the name asked for whatever the project is
  // called. The file written becomes the project file.
  platform::Result<std::optional<std::string>> Save(const project::ProjectData& state,
                                                    const AskName& ask);
  platform::Result<std::optional<std::string>> SaveAs(const project::ProjectData& state,
                                                      const AskName& ask);

  // The modules glued into the colony named after the project: what the
  // glue made (its colony's path among it) and found in the modules.
  platform::Result<colony::GluedList> Glue(const std::vector<std::string>& modules);

  // colony run: glue, start one game (on desktop, through launcher, as
  // GameRunner::GlueAndRun starts it), then wait for its window and its
  // answer as game::WatchFor waits, beating on clock; the wait counts from
  // the call, so it bounds the glue and the start too, and a wait of zero
  // never runs out. The colony's path as the game was handed it, and how
  // the watch ended (a wait that ran out left the game as
  // game::Watcher::Stop leaves it, named as start names it).
  struct Ran {
    std::string colony;
    game::Watched watched;
  };
  // What the glue found is handed to anyway, as GlueAndRun hands it; a no
  // starts nothing and comes back as an empty colony path.
  platform::Result<Ran> GlueRunAndWait(platform::Desktop& desktop, Launcher& launcher,
                                       const std::vector<std::string>& modules,
                                       const GameStart& start, std::chrono::milliseconds wait,
                                       game::Clock& clock, const StartAnyway& anyway);

  // The path the game is handed for the colony glued at glued: its full
  // path, taken from the current folder, so a game that changes to its own
  // folder at start finds it all the same (the window's project path is
  // full already, colony's may be relative); glued as it stands while the
  // project has no path; an error when the full path does not fit the code
  // page.
  platform::Result<std::string> ColonyForGame(const std::string& glued) const;

  // Line line of the colony glued for this project followed into modules
  // as they are now (colony::FollowLine, with the record the glue left
  // beside the colony). The colony is the one this session glued last,
  // while the project keeps its name or is saved under another (then the
  // answer says so); else the colony named after the project.
  LineAnswer FindLine(std::int32_t line, const std::vector<std::string>& modules) const;

 private:
  friend class GameRunner;
  struct Started {
    std::string colony;
    std::unique_ptr<platform::Process> game;
    std::vector<platform::WindowId> before;
  };
  // The file written becomes the project file.
  platform::Result<std::optional<std::string>> Saved(
      platform::Result<std::optional<std::string>> saved);
  // Glue, ask, and start the game on the colony (ColonyForGame) through
  // launcher, the windows on desktop before the start noted. nullopt:
  // anyway said no, nothing started.
  platform::Result<std::optional<Started>> GlueAndStart(platform::Desktop& desktop,
                                                        Launcher& launcher,
                                                        const std::vector<std::string>& modules,
                                                        const GameStart& start,
                                                        const StartAnyway& anyway);

  std::optional<std::string> projectPath_;
  // The colony glued here last, until a project with another colony is
  // opened: what was glued into it is in its record, not here.
  std::optional<std::string> lastColony_;
};

// The window's glue and run: the session glues, launcher starts each game
// on desktop, and each is watched for beside the others, on ticker's beat,
// until its window is shown.
class GameRunner {
 public:
  GameRunner(Session& session, platform::Desktop& desktop, Launcher& launcher, Ticker& ticker)
      : session_(session), desktop_(desktop), launcher_(launcher), ticker_(ticker) {}
  GameRunner(const GameRunner&) = delete;
  GameRunner& operator=(const GameRunner&) = delete;

  // Glue, then start the game on the colony (Session::ColonyForGame), then
  // watch for its window beside every game still watched for. Nothing is
  // started when the glue fails, nor when it found modules the game will
  // read otherwise than written and anyway says no (kNotStarted); nothing
  // is watched when the start fails. The ticker is started with the first
  // watch, every game::kWatcherInterval, and left on its schedule while
  // watches wait; when it cannot be started no watch is kept, and the game
  // is left as game::Watcher::Stop leaves it.
  platform::Result<Running> GlueAndRun(const std::vector<std::string>& modules,
                                       const GameStart& start, const StartAnyway& anyway);
  // One beat of the ticker: the watches look for their windows; the ticker
  // is stopped when none waits any more.
  void Tick();
  // The front end goes: the ticker is stopped and every watch dropped; the
  // games still running that no window was found for, as game::Watcher::Stop
  // left them, in the order they were started.
  std::vector<LeftGame> StopWatching();
  std::size_t GamesWatched() const { return watcher_.waiting(); }

 private:
  Session& session_;
  platform::Desktop& desktop_;
  Launcher& launcher_;
  Ticker& ticker_;
  game::Watcher watcher_;
};

}  // namespace session
