#pragma once
// The module list as a plain vector, for the tests of the list commands and
// of what reads the list. Deleting an item leaves nothing selected, as the
// list box does.
#include <string>
#include <utility>
#include <vector>

#include "project/module_list.h"

namespace testing_support {

class VectorModuleList final : public project::ModuleList {
 public:
  VectorModuleList() = default;
  explicit VectorModuleList(std::vector<std::string> items) : items_(std::move(items)) {}
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
  void SetItem(int index, const std::string& text) override {
    items_.at(static_cast<std::size_t>(index)) = text;
  }
  void Append(const std::string& text) override { items_.push_back(text); }
  void Delete(int index) override {
    items_.erase(items_.begin() + index);
    selection_ = -1;
  }
  void Clear() override {
    items_.clear();
    selection_ = -1;
  }
  int Selection() const override { return selection_; }
  void Select(int index) override { selection_ = (index >= 0 && index < Count()) ? index : -1; }
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
  int selection_ = -1;
};

}  // namespace testing_support
