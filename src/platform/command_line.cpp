#include "platform/command_line.h"

namespace platform {

Status RefuseQuote(const std::string& path) {
  if (path.find('"') != std::string::npos)
    return Error{"Нельзя передать путь", path, "в нём есть кавычка"};
  return Ok{};
}

Result<std::string> QuoteArgument(const std::string& path) {
  if (auto ok = RefuseQuote(path); !ok) return ok.error();
  // The C runtime reads 2n backslashes before a quote as n backslashes; a
  // trailing run would otherwise escape the closing quote.
  std::size_t trailing = 0;
  while (trailing < path.size() && path[path.size() - 1 - trailing] == '\\') ++trailing;
  std::string quoted;
  quoted.reserve(path.size() + trailing + 2);
  quoted += '"';
  quoted += path;
  quoted.append(trailing, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace platform
