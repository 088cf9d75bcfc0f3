#include "editor/launcher.h"

#include "editor/editor_command.h"
#include "platform/shell.h"

namespace editor {

platform::Status OpenInEditor(platform::WindowId owner, const std::string& editorPath,
                              const std::string& module, std::optional<std::int32_t> line) {
  const platform::Result<std::string> parameters =
      line ? EditorParametersAtLine(module, *line) : EditorParameters(module);
  if (!parameters) return parameters.error();
  const platform::Status started =
      platform::ShellOpen(owner, "Open", editorPath, *parameters, platform::kShowNormal);
  if (!started) return started.error().As(kCannotStartEditor);
  return platform::Ok{};
}

}  // namespace editor
