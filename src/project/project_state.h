#pragma once
// The project state lives in the main window: geometry in its bounds, the
// three paths in its edit fields, the module list in its list box and the
// project path in its caption. ProjectView is that window as the project
// commands see it; tests and the command line use MemoryProjectView.
#include <functional>
#include <optional>
#include <string>

#include "platform/error.h"
#include "project/module_list.h"
#include "project/project_file.h"

namespace project {

// The caption before any project file is opened or saved, in code page 1251:
// "Склеиватель и запускатель колонний Velmoran".
extern const std::string kDefaultTitle;
inline constexpr std::string_view kDefaultTitleUtf8 =
    "Склеиватель и запускатель колонний Velmoran";
inline constexpr std::string_view kDefaultOpponent = "Вражья колонния";  // UTF-8
inline constexpr std::string_view kDefaultGame = "Velmoran.exe";
inline constexpr std::string_view kDefaultEditor = "Far.lnk";
// The same defaults in code page 1251, as the edit fields hold them.
extern const std::string kDefaultOpponentCp1251;

class ProjectView {
 public:
  virtual ~ProjectView() = default;
  virtual Geometry GetGeometry() const = 0;
  // Each takes effect at once, before the next is set.
  virtual void SetHeight(std::int32_t) = 0;
  virtual void SetWidth(std::int32_t) = 0;
  virtual void SetLeft(std::int32_t) = 0;
  virtual void SetTop(std::int32_t) = 0;
  virtual std::string Opponent() const = 0;  // Edit1
  virtual std::string Game() const = 0;      // Edit2
  virtual std::string Editor() const = 0;    // Edit3
  virtual void SetOpponent(const std::string&) = 0;
  virtual void SetGame(const std::string&) = 0;
  virtual void SetEditor(const std::string&) = 0;
  virtual std::string Caption() const = 0;   // the project path, or kDefaultTitle
  virtual void SetCaption(const std::string&) = 0;
  virtual ModuleList& Modules() = 0;
  virtual const ModuleList& Modules() const = 0;
};

// The whole state as the project file stores it.
ProjectData Snapshot(const ProjectView& view);

// True while no project file is current: the caption starts with the first
// letter of the default title (byte 0xD1). Only that one byte is compared.
bool HasNoProjectFile(const std::string& caption);

// Save project. askName shows the save dialog (nullopt: cancelled); it is
// called only while no project file is current. On success the caption
// becomes the saved path; on failure nothing changes, the old file included.
// Returns Ok also when the user cancelled.
platform::Status SaveProject(ProjectView& view,
                             const std::function<std::optional<std::string>()>& askName);

// Open project with the path the open dialog gave (nullopt: cancelled).
// The file is read and checked whole first; a bad file changes nothing.
// A good one sets the caption, the geometry (height, width, left, top, one
// at a time), the three paths, and appends its modules to the list.
platform::Status OpenProject(ProjectView& view, const std::optional<std::string>& chosen);

// Applies loaded data to a view (the steps above after the caption).
void ApplyProject(ProjectView& view, const ProjectData& data);

class MemoryProjectView final : public ProjectView {
 public:
  MemoryProjectView();
  Geometry GetGeometry() const override { return geometry; }
  void SetHeight(std::int32_t v) override { geometry.height = v; }
  void SetWidth(std::int32_t v) override { geometry.width = v; }
  void SetLeft(std::int32_t v) override { geometry.left = v; }
  void SetTop(std::int32_t v) override { geometry.top = v; }
  std::string Opponent() const override { return opponent; }
  std::string Game() const override { return game; }
  std::string Editor() const override { return editor; }
  void SetOpponent(const std::string& v) override { opponent = v; }
  void SetGame(const std::string& v) override { game = v; }
  void SetEditor(const std::string& v) override { editor = v; }
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& v) override { caption = v; }
  ModuleList& Modules() override { return modules; }
  const ModuleList& Modules() const override { return modules; }

  Geometry geometry;
  std::string opponent, game, editor, caption;
  VectorModuleList modules;
};

}  // namespace project
