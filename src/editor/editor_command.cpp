#include "editor/editor_command.h"

#include "platform/command_line.h"

namespace editor {
namespace {

// The module path as one argument: unchanged unless it holds a space or a
// tab, where a program splitting its command line would cut it.
platform::Result<std::string> ModuleArgument(const std::string& module) {
  if (module.find_first_of(" \t") != std::string::npos) return platform::QuoteArgument(module);
  if (auto ok = platform::RefuseQuote(module); !ok) return ok.error();
  return module;
}

}  // namespace

platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line) {
  auto argument = ModuleArgument(module);
  if (!argument) return argument.error();
  return "/e" + std::to_string(line) + " " + *argument;
}

platform::Result<std::string> EditorParameters(const std::string& module) {
  auto argument = ModuleArgument(module);
  if (!argument) return argument.error();
  return "/e " + *argument;
}

}  // namespace editor
