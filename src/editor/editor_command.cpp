#include "editor/editor_command.h"

#include "platform/command_line.h"

namespace editor {

platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line) {
  auto quoted = platform::QuoteArgument(module);
  if (!quoted) return quoted.error();
  return "/e" + std::to_string(line) + " " + *quoted;
}

platform::Result<std::string> EditorParameters(const std::string& module) {
  auto quoted = platform::QuoteArgument(module);
  if (!quoted) return quoted.error();
  return "/e " + *quoted;
}

}  // namespace editor
