#include "editor/locator.h"

#include <cstring>

#include "platform/file.h"

namespace editor {

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  using Found = std::optional<Location>;
  if (line <= 0) return Found{};
  char* const buffer = platform::IoBuffer();
  std::int64_t total = 0;
  for (const auto& module : modules) {
    auto in = platform::File::OpenRead(module);
    if (!in) {
      auto e = in.error();
      e.what = "Не удалось прочитать модуль";
      return e;
    }
    std::int32_t local = 0;
    for (;;) {
      auto n = in->Read(buffer, platform::kIoBufferBytes);
      if (!n) return platform::Error{"Не удалось прочитать модуль", module, n.error().reason};
      if (*n == 0) break;
      const char* p = buffer;
      const char* end = p + *n;
      while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++p;
        ++local;
        if (++total == line) return Found{Location{module, local}};
      }
    }
  }
  return Found{};
}

}  // namespace editor
