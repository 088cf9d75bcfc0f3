#pragma once
// The module list: an ordered sequence of module paths (duplicates allowed)
// with a selection index, -1 when nothing is selected. The window's list box
// and an in-memory vector both implement it; the five list commands below
// are written against the interface alone.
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
  virtual int Selection() const = 0;     // -1: nothing selected
  virtual void Select(int index) = 0;    // -1: select nothing
};

// The items in list order.
std::vector<std::string> Items(const ModuleList& list);

// A plain list, for the command line and for tests. Deleting an item leaves
// nothing selected, as the list box does.
class VectorModuleList final : public ModuleList {
 public:
  VectorModuleList() = default;
  explicit VectorModuleList(std::vector<std::string> items) : items_(std::move(items)) {}
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
  void SetItem(int index, const std::string& text) override { items_.at(static_cast<std::size_t>(index)) = text; }
  void Append(const std::string& text) override { items_.push_back(text); }
  void Delete(int index) override;
  void Clear() override { items_.clear(); selection_ = -1; }
  int Selection() const override { return selection_; }
  void Select(int index) override { selection_ = (index >= 0 && index < Count()) ? index : -1; }
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
  int selection_ = -1;
};

// The commands of the toolbar's list buttons. None of them reports anything:
// a command whose condition is not met returns without a change.
void NewProject(ModuleList& list);                                       // empties the list
void AddModule(ModuleList& list, const std::optional<std::string>& chosen);  // nullopt: cancelled
void RemoveModule(ModuleList& list);
void MoveUp(ModuleList& list);
void MoveDown(ModuleList& list);

}  // namespace project
