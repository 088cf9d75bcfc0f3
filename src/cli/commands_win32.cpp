// The commands that start a program through the shell, and so run only on
// Windows: run, which glues and starts the game, and edit, which starts the
// project's editor at a line. Their rows are in commands.cpp's table.
#include <windows.h>

#include <memory>
#include <string>
#include <variant>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/windows_only.h"
#include "platform/desktop_win32.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/owners_win32.h"

namespace cli {
namespace {

// The shell may hand the start to an extension, which is a COM object; the
// window has COM for the same reason.
class ComShellLauncher final : public session::Launcher {
 public:
  platform::Result<std::unique_ptr<platform::Process>> Launch(
      platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
      const std::string& opponentPath) override {
    const platform::ComApartment com;
    return session::ShellLauncher().Launch(owner, gamePath, colonyPath, opponentPath);
  }
};

int RunGame(session::Session& session, const project::ProjectData& data, const Request& request) {
  // The game gets the colony by its full path (the session's rule); the
  // opponent and the game stay as the project stores them.
  const session::GameStart start{data.game, data.opponent};
  game::SteadyClock clock;
  platform::Win32Desktop desktop;
  ComShellLauncher launcher;
  auto ran =
      session.GlueRunAndWait(desktop, launcher, data.modules, start, request.wait, clock, SayFound);
  if (!ran) return Fail(ran.error());
  const std::string title = " с заголовком «" + std::string(game::kGameTitlePrefix) + "…»";
  const std::string within = "за " + std::to_string(request.wait.count()) + " с";
  using End = game::Watched::End;
  switch (ran->watched.end) {
    case End::kShown: break;
    case End::kGameEnded:
      return Fail(platform::Error{"Не дождались окна игры", data.game,
                                  "игра завершилась, не открыв окна" + title});
    case End::kWaitRanOut: {
      const int code = Fail(platform::Error{"Не дождались окна игры", data.game,
                                            within + " не появилось окно" + title});
      // The game started hidden runs on: its hidden windows were shown, or
      // the player is told how to end it.
      const std::string hidden =
          ran->watched.left ? session::HiddenWords(*ran->watched.left) : std::string();
      if (!hidden.empty()) WriteErr("colony: " + Named(hidden) + "\n");
      return code;
    }
    // The F2 and the maximise stay on their way to a game that wakes.
    case End::kNoAnswer:
      return Fail(platform::Error{"Не дождались ответа игры", data.game,
                                  "окно" + title + " " + within + " не ответило на F2"});
    case End::kClosed:
      return Fail(platform::Error{"Не дождались ответа игры", data.game,
                                  "окно" + title + " закрылось, не ответив на F2"});
  }
  return Answer(Path(ran->colony) + "\n");
}

// Find error line from a console: the line followed, what the window would
// ask said instead, the project's editor started at it, its place printed.
int Edit(session::Session& session, const project::ProjectData& data, const Request& request) {
  const std::variant<colony::Location, int> found = Follow(session, data, request);
  if (const int* code = std::get_if<int>(&found)) return *code;
  const colony::Location& where = std::get<colony::Location>(found);
  const platform::Status opened = session::ShellEditorLauncher().Open(
      platform::kNoWindow, data.editor, where.module, where.line);
  if (!opened) return Fail(opened.error());
  return Answer(Said(where));
}

}  // namespace

// The option before or after the project.
int RunGameCommand(const Arguments& args) {
  return Reader(args).ProjectAndWait().AsOpened().Open(RunGame);
}

int EditCommand(const Arguments& args) {
  // The editor's shortcut is read, and the shell may hand its start to an
  // extension, through COM: entered for the command, as WinMain enters it
  // for the window's run.
  const platform::ComApartment com;
  return Reader(args).Count(2).AsOpened().Line(2).Open(Edit);
}

}  // namespace cli
