#include "project/module_list.h"

namespace project {

std::vector<std::string> Items(const ModuleList& list) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
  return items;
}

void NewProject(ModuleList& list) { list.Clear(); }

void AddModule(ModuleList& list, const std::optional<std::string>& chosen) {
  if (chosen) list.Append(*chosen);
}

void RemoveModule(ModuleList& list) {
  const int i = list.Selection();
  if (i < 0) return;
  list.Delete(i);
}

namespace {

void SwapWith(ModuleList& list, int i, int j) {
  const std::string a = list.Item(i);
  const std::string b = list.Item(j);
  list.SetItem(i, b);
  list.SetItem(j, a);
  list.Select(j);
}

}  // namespace

void MoveUp(ModuleList& list) {
  const int i = list.Selection();
  if (i <= 0) return;
  SwapWith(list, i, i - 1);
}

void MoveDown(ModuleList& list) {
  const int i = list.Selection();
  if (i < 0 || i >= list.Count() - 1) return;
  SwapWith(list, i, i + 1);
}

}  // namespace project
