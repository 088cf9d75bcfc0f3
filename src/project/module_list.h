#pragma once
// The module list: an ordered sequence of module paths (duplicates allowed)
// with a selection index, -1 when nothing is selected. The window's list box
// implements it, and so does a plain vector in the tests: the five list
// commands below are written against the interface alone, so they are
// tested without a window.
#include <optional>
#include <string>
#include <vector>

namespace project {

class ModuleList {
 public:
  virtual ~ModuleList() = default;
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  virtual void SetItem(int index, const std::string& text) = 0;
  virtual void Append(const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Selection() const = 0;   // -1: nothing selected
  virtual void Select(int index) = 0;  // -1: select nothing
};

// The items in list order.
std::vector<std::string> Items(const ModuleList& list);

// The commands of the toolbar's list buttons. None of them reports anything:
// a command whose condition is not met returns without a change.
void NewProject(ModuleList& list);                                           // empties the list
void AddModule(ModuleList& list, const std::optional<std::string>& chosen);  // nullopt: cancelled
void RemoveModule(ModuleList& list);
void MoveUp(ModuleList& list);
void MoveDown(ModuleList& list);

}  // namespace project
