#include "project/project_state.h"

namespace project {

bool HasNoProjectFile(std::string_view caption) {
  return !caption.empty() && caption.front() == kDefaultTitle.front();
}

platform::Result<std::optional<std::string>> SaveProject(
    std::string_view caption, const ProjectData& state,
    const std::function<std::optional<std::string>()>& askName) {
  if (HasNoProjectFile(caption)) return SaveProjectAs(state, askName);
  const std::string path(caption);
  if (auto saved = SaveProjectFile(path, state); !saved) return saved.error();
  return std::optional<std::string>(path);
}

platform::Result<std::optional<std::string>> SaveProjectAs(
    const ProjectData& state, const std::function<std::optional<std::string>()>& askName) {
  std::optional<std::string> path = askName();
  if (!path) return path;
  if (auto saved = SaveProjectFile(*path, state); !saved) return saved.error();
  return path;
}

}  // namespace project
