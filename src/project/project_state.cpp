#include "project/project_state.h"

namespace project {

// "Склеиватель и запускатель колонний Velmoran" in code page 1251, the code
// page the caption's bytes are compared in.
const std::string kDefaultTitle =
    "\xD1\xEA\xEB\xE5\xE8\xE2\xE0\xF2\xE5\xEB\xFC \xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE0\xF2\xE5\xEB\xFC "
    "\xEA\xEE\xEB\xEE\xED\xED\xE8\xE9 Velmoran";
// "Вражья колонния" in code page 1251.
const std::string kDefaultOpponentCp1251 = "\xC2\xF0\xE0\xE6\xFC\xFF \xEA\xEE\xEB\xEE\xED\xED\xE8\xFF";

MemoryProjectView::MemoryProjectView()
    : opponent(kDefaultOpponentCp1251),
      game(kDefaultGame),
      editor(kDefaultEditor),
      caption(kDefaultTitle) {}

ProjectData Snapshot(const ProjectView& view) {
  return ProjectData{view.GetGeometry(), view.Opponent(), view.Game(), view.Editor(),
                     Items(view.Modules())};
}

bool HasNoProjectFile(const std::string& caption) {
  return !caption.empty() && caption.front() == kDefaultTitle.front();
}

platform::Status SaveProject(ProjectView& view,
                             const std::function<std::optional<std::string>()>& askName) {
  std::string path = view.Caption();
  if (HasNoProjectFile(path)) {
    auto chosen = askName();
    if (!chosen) return platform::Ok{};
    path = *chosen;
  }
  if (auto saved = SaveProjectFile(path, Snapshot(view)); !saved) return saved;
  view.SetCaption(path);
  return platform::Ok{};
}

void ApplyProject(ProjectView& view, const ProjectData& data) {
  view.SetHeight(data.geometry.height);
  view.SetWidth(data.geometry.width);
  view.SetLeft(data.geometry.left);
  view.SetTop(data.geometry.top);
  view.SetOpponent(data.opponent);
  view.SetGame(data.game);
  view.SetEditor(data.editor);
  for (const auto& m : data.modules) view.Modules().Append(m);
}

platform::Status OpenProject(ProjectView& view, const std::optional<std::string>& chosen) {
  if (!chosen) return platform::Ok{};
  auto data = LoadProjectFile(*chosen);
  if (!data) return data.error();
  view.SetCaption(*chosen);
  ApplyProject(view, *data);
  return platform::Ok{};
}

}  // namespace project
