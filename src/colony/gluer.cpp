#include "colony/gluer.h"

#include <optional>
#include <utility>

#include "platform/file.h"
#include "platform/reasons.h"
#include "project/module_file.h"

namespace colony {
namespace {

constexpr char kNotGlued[] = "Колония не склеена";
constexpr char kCannotWrite[] = "Не удалось записать колонию";

}  // namespace

std::string GluedColonyPath(const std::string& projectPath) {
  std::string glued = projectPath;
  if (!glued.empty()) glued.back() = 'c';
  return glued;
}

platform::Result<std::string> Glue(const std::string& projectPath,
                                   const std::vector<std::string>& modules) {
  platform::Result<GluedList> glued = GlueList(projectPath, modules);
  if (!glued) return glued.error();
  return std::move(glued->colony);
}

platform::Result<GluedList> GlueList(const std::string& projectPath,
                                     const std::vector<std::string>& modules) {
  const std::string glued = GluedColonyPath(projectPath);
  if (glued.empty()) return platform::Error{kNotGlued, "", "не задан путь проекта"};
  // "ARMY.TXC" glues to "ARMY.TXc", which Windows takes for the same name;
  // a hard link is another name of the project file.
  if (platform::SameName(glued, projectPath))
    return platform::Error{kNotGlued, glued, "её имя совпадает с именем файла проекта"};
  if (platform::SameFile(glued, projectPath))
    return platform::Error{kNotGlued, glued, platform::reason::kSameFileAsProject};

  // The colony being replaced: a module that is that file would glue the
  // previous colony into the new one.
  const std::optional<platform::FileId> earlier = platform::IdOf(glued);
  auto out = platform::AtomicFile::Create(glued);
  if (!out) return out.error().As(kCannotWrite);
  // The glued colony is derived from the modules and made again by the next
  // glue: it is not flushed to the disk before it is moved into place.
  platform::ChunkReader reader;
  std::vector<std::uint64_t> sizes;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    if (in->id() == out->file().id() || (earlier && in->id() == *earlier))
      return platform::Error{kNotGlued, modules[i], "этот модуль — сама склеенная колония"};
    sizes.push_back(in->size());
    if (auto copied = reader.CopyTo(*in, out->file()); !copied) {
      // The error names the file that failed: the module, or the colony.
      const bool reading = copied.error().file == modules[i];
      return copied.error().As(reading ? project::kCannotReadModule : kCannotWrite);
    }
  }
  if (auto committed = out->Commit(platform::AtomicFile::Durability::kDerived); !committed)
    return committed.error().As(kCannotWrite);
  // Looked at after the move: the colony's file as it now stands.
  GluedList made{glued, modules, std::move(sizes), {}, {}};
  if (const auto id = platform::IdOf(glued)) made.id = *id;
  if (const auto changed = platform::ChangedTimeOf(glued)) made.changed = *changed;
  return made;
}

}  // namespace colony
