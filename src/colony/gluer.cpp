#include "colony/gluer.h"

#include <optional>
#include <utility>

#include "colony/glue_record.h"
#include "platform/file.h"
#include "platform/reasons.h"
#include "project/module_file.h"

namespace colony {
namespace {

constexpr char kNotGlued[] = "Колония не склеена";
constexpr char kCannotWrite[] = "Не удалось записать колонию";
// A colony another program holds open is the game's, as a rule: the game
// started with it is still running. Closed, it lets the colony go.
constexpr char kCloseTheGame[] = " — закройте игру, которая его держит, и склейте снова";

// The colony could not be written; told, when another program holds it,
// with what lets the glue go on.
platform::Error CannotWrite(const platform::Error& e) {
  platform::Error told = e.As(kCannotWrite);
  if (told.reason == platform::reason::kBusy) told.reason += kCloseTheGame;
  return told;
}

// Leaves the record of what was glued where beside the colony. The colony
// is what the game needs: a record that cannot be made costs the lookups
// their precision, never the glue. One left by an earlier glue describes
// another colony file and is not used.
void Record(const GluedList& made) {
  GlueRecord record;
  {
    auto colony = platform::File::OpenReadShared(made.colony);
    if (!colony) return;
    record.colonyId = colony->id();
    record.colonyModified = colony->modified();
    record.colonyBytes = colony->size();
    for (std::size_t i = 0; i < made.modules.size(); ++i)
      record.modules.push_back({made.modules[i], made.sizes[i]});
    // A module that changed size while it was copied gave other bytes than
    // its size said: such a record would mislead, and none is left.
    if (!record.Describes(*colony)) return;
  }
  (void)WriteRecord(made.colony, record);
}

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

bool GluedList::Found() const {
  for (std::size_t i = 0; i < looks.size(); ++i)
    if (!looks[i].Clean(i + 1 == looks.size())) return true;
  return false;
}

std::vector<std::string> GluedList::FoundWords() const {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    std::vector<std::string> said = ModuleWords(modules[i], looks[i], i + 1 == looks.size());
    words.insert(words.end(), said.begin(), said.end());
  }
  return words;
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
  if (!out) return CannotWrite(out.error());
  // The glued colony is derived from the modules and made again by the next
  // glue: it is not flushed to the disk before it is moved into place.
  platform::ChunkReader reader;
  std::vector<std::uint64_t> sizes;
  std::vector<ModuleLook> looks;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    auto in = project::OpenModule(modules, i);
    if (!in) return in.error();
    if (in->id() == out->file().id() || (earlier && in->id() == *earlier))
      return platform::Error{kNotGlued, modules[i], "этот модуль — сама склеенная колония"};
    sizes.push_back(in->size());
    // Each module is looked at in the buffer that copies it.
    ModuleLooker looker;
    auto copied =
        reader.CopyTo(*in, out->file(), [&](std::string_view chunk) { looker.Feed(chunk); });
    looks.push_back(looker.Look());
    if (!copied) {
      // The error names the file that failed: the module, or the colony.
      const bool reading = copied.error().file == modules[i];
      if (reading) return copied.error().As(project::kCannotReadModule);
      return CannotWrite(copied.error());
    }
  }
  if (auto committed = out->Commit(platform::AtomicFile::Durability::kDerived); !committed)
    return CannotWrite(committed.error());
  // Looked at after the move: the colony's file as it now stands.
  GluedList made{glued, modules, std::move(sizes), std::move(looks)};
  Record(made);
  return made;
}

}  // namespace colony
