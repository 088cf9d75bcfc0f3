#include "colony/locator.h"

#include <cstring>

#include "platform/file.h"
#include "project/module_file.h"

namespace colony {
namespace {

// The carriage returns at the start of chunk, up to the wanted-th: how many
// there are. The counts live in registers here, not behind the captures of
// the caller's lambda, which would load and store them at every line.
std::int64_t CountLines(std::string_view chunk, std::int64_t wanted) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  std::int64_t n = 0;
  while (n < wanted &&
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
    ++p;
    ++n;
  }
  return n;
}

// The walk itself; opened sees each module as it is opened, before it is
// counted.
template <class Opened>
platform::Result<std::optional<Location>> Walk(const std::vector<std::string>& modules,
                                               std::int32_t line, Opened opened) {
  using Found = std::optional<Location>;
  if (line <= 0) return Found{};
  platform::ChunkReader reader;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    opened(i, *in);
    std::int64_t local = 0;
    auto read = reader.ForEachChunk(*in, [&](std::string_view chunk) {
      const std::int64_t counted = CountLines(chunk, line - total);
      local += counted;
      total += counted;
      return total < line;
    });
    if (!read) return read.error().As(project::kCannotReadModule);
    if (total == line) return Found{Location{modules[i], static_cast<std::int32_t>(local)}};
  }
  return Found{};
}

}  // namespace

platform::Result<std::optional<Location>> Locate(const std::vector<std::string>& modules,
                                                 std::int32_t line) {
  return Walk(modules, line, [](std::size_t, const platform::File&) {});
}

platform::Result<LocatedLine> LocateGluedLine(const GluedColony& glued,
                                              const std::vector<std::string>& modules,
                                              std::int32_t line) {
  using Cause = StaleLine::Cause;
  // When the colony's content was written: when it was glued.
  const std::optional<platform::FileTime> gluedAt = platform::ModifiedTimeOf(glued.path);
  std::optional<StaleLine> stale;
  if (!gluedAt) {
    stale = StaleLine{Cause::kNoColony, glued.path};
  } else if (glued.gluedModules) {
    if (*glued.gluedModules != modules) stale = StaleLine{Cause::kListChanged, glued.path};
  } else if (!glued.project.empty()) {
    const std::optional<platform::FileTime> saved = platform::ChangedTimeOf(glued.project);
    if (saved && *saved > *gluedAt) stale = StaleLine{Cause::kProjectChanged, glued.project};
  }
  auto found = Walk(modules, line, [&](std::size_t i, const platform::File& module) {
    if (!stale && module.changed() > *gluedAt) stale = StaleLine{Cause::kModuleChanged, modules[i]};
  });
  if (!found) return found.error();
  return LocatedLine{std::move(*found), std::move(stale)};
}

StaleWords WordsFor(StaleLine::Cause cause) {
  switch (cause) {
    case StaleLine::Cause::kNoColony: return {"склеенной колонии", "нет"};
    case StaleLine::Cause::kListChanged:
      return {"список модулей изменён после склейки колонии", ""};
    case StaleLine::Cause::kProjectChanged: return {"проект", "сохранён после склейки колонии"};
    case StaleLine::Cause::kModuleChanged: return {"модуль", "изменён после склейки колонии"};
  }
  return {"", ""};
}

}  // namespace colony
