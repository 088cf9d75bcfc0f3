#pragma once
// The parameters Far's editor is started with: "/e" and the module path as
// it stands, as Far has always been given it. Only a path holding a space
// or a tab, which would split there, is quoted as platform::QuoteArgument
// quotes it. A path holding a double quote is refused either way.
#include <cstdint>
#include <string>

#include "platform/error.h"

namespace editor {

// "/e<line> <module>": open the module at a line.
platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line);
// "/e <module>": open the module.
platform::Result<std::string> EditorParameters(const std::string& module);

}  // namespace editor
