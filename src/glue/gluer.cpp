/*
 * Joins a project's modules, in list order, into one colony file whose path is derived from the
 * project's. Bytes are copied unchanged with nothing put between modules, so a module lacking a
 * final line end runs on into the next one's first line. The first failure ends the glue and comes
 * back as an error naming the module or the colony.
 */
#include "glue/gluer.h"


#include "platform/file.h"

namespace glue {
namespace {

// Replaces only the headline and the file, so the reason from the failed call still reaches the
// user.
platform::Error WithWhat(platform::Error e, const char* what, const std::string& file) {
  e.what = what;
  e.file = file;
  return e;
}

}  // namespace

// Overwrites the last character: "a.xyz" gives "a.xyc". An empty path stays empty, which Glue
// refuses.
std::string GluedColonyPath(const std::string& projectPath) {
  std::string glued = projectPath;
  if (!glued.empty()) glued.back() = 'c';
  return glued;
}

platform::Result<std::string> Glue(const std::string& projectPath,
                                   const std::vector<std::string>& modules) {
  const std::string glued = GluedColonyPath(projectPath);
  if (glued.empty()) return platform::Error{"Колония не склеена", "", "не задан путь проекта"};
  // A project path already ending in "c" maps to itself, and the final move would replace the
  // project.
  if (glued == projectPath)
    return platform::Error{"Колония не склеена", glued,
                           "её имя совпадает с именем файла проекта"};

  // Written beside its target and moved into place only when whole: a
  // failed glue leaves the earlier colony as it was.
  const std::string temp = glued + ".tmp";
  auto out = platform::File::Create(temp);
  if (!out) return WithWhat(out.error(), "Не удалось записать колонию", glued);
  // Closes before removing, since Windows may refuse to delete a file still open.
  auto fail = [&](platform::Error e) -> platform::Result<std::string> {
    out->Close();
    platform::RemoveFile(temp);
    return e;
  };

  char* const buffer = platform::IoBuffer();
  for (const auto& module : modules) {
    auto in = platform::File::OpenRead(module);
    if (!in) return fail(WithWhat(in.error(), "Не удалось прочитать модуль", module));
    for (;;) {
      auto n = in->Read(buffer, platform::kIoBufferBytes);
      if (!n) return fail(WithWhat(n.error(), "Не удалось прочитать модуль", module));
      // Zero bytes read is the end of the module; an empty one adds nothing.
      if (*n == 0) break;
      if (auto w = out->Write(buffer, *n); !w)
        return fail(WithWhat(w.error(), "Не удалось записать колонию", glued));
    }
    in->Close();
  }
  // Must precede the move; a failed close counts as a failed write.
  if (auto closed = out->Close(); !closed) {
    platform::RemoveFile(temp);
    return WithWhat(closed.error(), "Не удалось записать колонию", glued);
  }
  if (auto moved = platform::MoveFileOver(temp, glued); !moved) {
    platform::RemoveFile(temp);
    return WithWhat(moved.error(), "Не удалось записать колонию", glued);
  }
  return glued;
}

}  // namespace glue
