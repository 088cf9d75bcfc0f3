#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "colony/gluer.h"
#include "project/project_state.h"
#include "session/session.h"
#include "error_text.h"
#include "fake_desktop.h"
#include "project_bytes.h"
#include "temp_dir.h"

namespace session {
namespace {

using game::FakeClock;
using game::FakeDesktop;
using game::TimerChange;
using platform::ProcessId;
using testing_support::ReadFile;
using testing_support::TempDir;

// Starts each game as a process of the fake desktop, numbered 100, 200, ...,
// and records what it was handed; or refuses, naming the game.
class FakeLauncher : public Launcher {
 public:
  explicit FakeLauncher(FakeDesktop& desktop) : desktop_(desktop) {}
  platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) override {
    starts.push_back(std::to_string(owner) + " " + gamePath + " " + colonyPath + " " +
                     opponentPath + " [" + ReadFile(colonyPath) + "]");
    if (refuse) return platform::Error{"Не удалось запустить игру", gamePath, "нет такого файла"};
    return desktop_.Start(static_cast<ProcessId>(100 * starts.size()));
  }
  std::vector<std::string> starts;  // what each start was handed, the colony's bytes then
  bool refuse = false;

 private:
  FakeDesktop& desktop_;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() { session_.SetProjectPath(dir_.Path("p.txp")); }
  std::vector<std::string> Modules() {
    return {dir_.Write("a.txm", a_), dir_.Write("b.txm", "b1\r\nb2\r\n")};
  }
  std::string Colony() const { return dir_.Path("p.txc"); }

  TempDir dir_;
  std::string a_ = "a1\r\na2\r\n";
  FakeDesktop desktop_;
  FakeLauncher launcher_{desktop_};
  Session session_{desktop_, launcher_};
  GameStart start_{7, "game.exe", "e.col", {}};
};

// The player's loop three times: mend a module, glue and run while the
// older games stay open. Each press glues the modules as they are now,
// hands the game that colony, and shows its own game's window, never an
// older one; a press before the last window came keeps the timer going.
TEST_F(SessionTest, EachRoundGluesTheModulesAsTheyAreAndShowsItsOwnGame) {
  desktop_.windows = {{1, "Garnovex by hand", 5}};
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    a_ = "a1 round " + std::to_string(round) + "\r\na2\r\n";
    const std::vector<std::string> modules = Modules();
    desktop_.events.clear();
    ASSERT_EQ(session_.GlueAndRun(modules, start_).value(), TimerChange::kStart);
    EXPECT_EQ(launcher_.starts.back(),
              "7 game.exe " + Colony() + " e.col [" + a_ + "b1\r\nb2\r\n]");
    EXPECT_EQ(session_.Tick(), TimerChange::kNone);  // its window is not there yet
    const ProcessId game = static_cast<ProcessId>(100 * launcher_.starts.size());
    if (round == 3) {
      // Pressed again before the window came: both are watched for.
      ASSERT_EQ(session_.GlueAndRun(modules, start_).value(), TimerChange::kNone);
      EXPECT_EQ(session_.GamesWatched(), 2u);
      desktop_.windows.push_back({game + 2, "Garnovex", game + 100});
    }
    desktop_.windows.push_back({game + 1, "Garnovex", game});
    EXPECT_EQ(session_.Tick(), TimerChange::kStop);
    std::vector<std::string> shown = {"F2 " + std::to_string(game + 1),
                                      "max " + std::to_string(game + 1)};
    // The later game's window, though first in the system's order, goes
    // to the later game.
    if (round == 3)
      shown.insert(shown.end(),
                   {"F2 " + std::to_string(game + 2), "max " + std::to_string(game + 2)});
    EXPECT_EQ(desktop_.events, shown);
    EXPECT_EQ(session_.GamesWatched(), 0u);
  }
}

TEST_F(SessionTest, NothingStartsWithoutAColonyAndNothingIsWatchedWithoutAGame) {
  // A module gone: the glue fails, the game is not started.
  const std::vector<std::string> missing = {dir_.Path("gone.txm")};
  ASSERT_FALSE(session_.GlueAndRun(missing, start_));
  EXPECT_TRUE(launcher_.starts.empty());
  // The game cannot start: nothing is watched, the error is the launcher's.
  launcher_.refuse = true;
  const auto refused = session_.GlueAndRun(Modules(), start_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(testing_support::RenderBytes(refused.error()),
            "Не удалось запустить игру game.exe: нет такого файла");
  EXPECT_EQ(session_.GamesWatched(), 0u);
  // The next press, mended, starts and watches as the first would.
  launcher_.refuse = false;
  EXPECT_EQ(session_.GlueAndRun(Modules(), start_).value(), TimerChange::kStart);
  EXPECT_EQ(session_.GamesWatched(), 1u);
  session_.StopWatching();
  EXPECT_EQ(session_.GamesWatched(), 0u);
}

// The line lookup over the loop: the answer follows the modules and the
// glue, pass after pass, and its words are the ones the front ends show.
TEST_F(SessionTest, ALineIsOpenedAskedAboutOrToldAsTheModulesAndTheGlueStand) {
  auto same = [](const std::string& s) { return s; };
  const std::string a = dir_.Path("a.txm");
  using Act = LineAnswer::Act;
  EXPECT_EQ(session_.FindLine(0, Modules()).act, Act::kNoLine);
  EXPECT_EQ(session_.FindLine(-3, Modules()).act, Act::kNoLine);
  // Never glued: nothing to compare with, opened as meant; colony warns.
  LineAnswer unglued = session_.FindLine(3, Modules());
  ASSERT_EQ(unglued.act, Act::kOpen);
  EXPECT_EQ(unglued.located.location, (colony::Location{dir_.Path("b.txm"), 1}));
  EXPECT_EQ(unglued.Warning<std::string>(same, same),
            "колонии " + Colony() + " нет, номер строки мог устареть");
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(session_.Glue(Modules()));
    const LineAnswer fresh = session_.FindLine(2, Modules());
    EXPECT_EQ(fresh.act, Act::kOpen);
    EXPECT_EQ(fresh.located.location, (colony::Location{a, 2}));
    EXPECT_FALSE(fresh.located.stale);
    // Mended after the glue: the line may have moved, and the player is asked.
    a_ = "a1\r\nnew " + std::to_string(pass) + "\r\na2\r\n";
    const LineAnswer mended = session_.FindLine(2, Modules());
    EXPECT_EQ(mended.act, Act::kAskThenOpen);
    EXPECT_EQ(mended.Question<std::string>(same, same),
              "Номер строки мог устареть: модуль " + a +
                  " изменён после склейки.\n\nОткрыть модуль всё равно?");
    const LineAnswer beyond = session_.FindLine(99, Modules());
    EXPECT_EQ(beyond.act, Act::kNotFound);
    EXPECT_EQ(beyond.NotFound<std::string>(same, same),
              "Строка 99 не найдена: модуль " + a + " изменён после склейки");
  }
  ASSERT_TRUE(session_.Glue(Modules()));
  EXPECT_EQ(session_.FindLine(99, Modules()).NotFound<std::string>(same, same),
            "Строка 99 не найдена: в колонии 5 строк");
  // A module that cannot be read before the line: said as it failed.
  const LineAnswer failed = session_.FindLine(2, {dir_.Path("gone.txm")});
  EXPECT_EQ(failed.act, Act::kFailed);
  ASSERT_TRUE(failed.error);
  EXPECT_NE(testing_support::RenderBytes(*failed.error).find(dir_.Path("gone.txm")),
            std::string::npos);
}

// colony run: one game, waited for on the clock, its own watch alone; the
// colony handed as the front end makes it, refused before anything starts.
TEST_F(SessionTest, RunWaitsForItsOwnGameOnTheClock) {
  FakeClock clock;
  GameStart start = start_;
  start.colonyForGame = [](const std::string& glued) -> platform::Result<std::string> {
    return "C:\\full\\" + glued;
  };
  desktop_.windows = {{1, "Garnovex", 100}};  // the game's window is up at the first beat
  const auto ran = session_.GlueRunAndWait(Modules(), start, std::chrono::seconds(60), clock);
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->colony, "C:\\full\\" + Colony());
  EXPECT_EQ(ran->watched.end, game::Watched::End::kShown);
  EXPECT_EQ(ran->watched.window, 1u);
  EXPECT_EQ(launcher_.starts.size(), 1u);
  // No window within the wait.
  const auto ranOut = session_.GlueRunAndWait(Modules(), start, std::chrono::seconds(1), clock);
  ASSERT_TRUE(ranOut);
  EXPECT_EQ(ranOut->watched.end, game::Watched::End::kWaitRanOut);
  EXPECT_EQ(session_.GamesWatched(), 0u);
  // A colony the game cannot be handed: glued, but nothing started.
  start.colonyForGame = [](const std::string& glued) -> platform::Result<std::string> {
    return platform::Error{"Нельзя передать путь", glued, "нет"};
  };
  EXPECT_FALSE(session_.GlueRunAndWait(Modules(), start, std::chrono::seconds(1), clock));
  EXPECT_EQ(launcher_.starts.size(), 2u);
}

// The project file is the one opened or saved last; before any, the
// caption is the default title and Save asks for a name.
TEST(Session, TheProjectFileIsTheOneOpenedOrSavedLast) {
  TempDir dir;
  FakeDesktop desktop;
  FakeLauncher launcher(desktop);
  Session session(desktop, launcher);
  EXPECT_FALSE(session.ProjectPath());
  EXPECT_EQ(session.Caption(), project::kDefaultTitle);
  const std::string bad = dir.Write("bad.txp", "not a project");
  EXPECT_FALSE(session.Open(bad));
  EXPECT_EQ(session.Caption(), project::kDefaultTitle);
  const std::string saved = dir.Path("saved.txp");
  int asked = 0;
  auto ask = [&]() -> std::optional<std::string> {
    ++asked;
    return saved;
  };
  const project::ProjectData state{{480, 326, 0, 0}, "e.col", "g.exe", "Far.lnk", {"m.txm"}};
  ASSERT_TRUE(session.Save(state, /*askName=*/false, ask));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.Caption(), saved);
  ASSERT_TRUE(session.Save(state, /*askName=*/false, ask));  // saved where it is
  EXPECT_EQ(asked, 1);
  testing_support::ProjectBytes bytes;
  bytes.opponent = "x.col";
  const std::string other = dir.Write("other.txp", bytes.Encode());
  const auto opened = session.Open(other);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->opponent, "x.col");
  EXPECT_EQ(session.ProjectPath(), other);
  EXPECT_EQ(ReadFile(saved).empty(), false);
}

}  // namespace
}  // namespace session
