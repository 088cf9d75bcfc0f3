#include "editor/launcher.h"
#include "game/launcher.h"
#include "session/session.h"

namespace session {

platform::Result<std::unique_ptr<platform::Process>> ShellLauncher::Launch(
    platform::WindowId owner, const std::string& gamePath, const std::string& colonyPath,
    const std::string& opponentPath) {
  return game::LaunchGame(owner, gamePath, colonyPath, opponentPath);
}

platform::Status ShellEditorLauncher::Open(platform::WindowId owner, const std::string& editorPath,
                                           const std::string& module,
                                           std::optional<std::int32_t> line) {
  return editor::OpenInEditor(owner, editorPath, module, line);
}

}  // namespace session
