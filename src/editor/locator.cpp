#include "editor/locator.h"

#include <cstring>

#include "platform/file.h"
#include "project/module_file.h"

namespace editor {

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  using Found = std::optional<Location>;
  if (line <= 0) return Found{};
  platform::ChunkReader reader;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    std::int32_t local = 0;
    bool found = false;
    auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
      const char* p = chunk.data();
      const char* const end = p + chunk.size();
      while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++p;
        ++local;
        if (++total == line) return !(found = true);
      }
      return true;
    });
    if (!read) return read.error().As(project::kCannotReadModule);
    if (found) return Found{Location{modules[i], local}};
  }
  return Found{};
}

}  // namespace editor
