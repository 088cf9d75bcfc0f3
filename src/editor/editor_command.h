#pragma once
// The parameters Far's editor is started with. The module path is quoted as
// platform::QuoteArgument does, so a path with spaces arrives as one
// argument; a path holding a double quote is refused.
#include <cstdint>
#include <string>

#include "platform/error.h"

namespace editor {

// "/e<line> "<module>"": open the module at a line.
platform::Result<std::string> EditorParametersAtLine(const std::string& module, std::int32_t line);
// "/e "<module>"": open the module.
platform::Result<std::string> EditorParameters(const std::string& module);

}  // namespace editor
