#include "ui/list_box_module_list.h"

#include <windowsx.h>

#include <cassert>

#include "platform/encoding.h"
#include "platform/error.h"

namespace ui {

int ListBoxModuleList::Count() const { return static_cast<int>(items_.size()); }

std::string ListBoxModuleList::Item(int index) const {
  assert(index >= 0 && index < Count());
  return items_[static_cast<std::size_t>(index)];
}

void ListBoxModuleList::SetItem(int index, const std::string& text) {
  assert(index >= 0 && index < Count());
  const int selected = Selection();
  const std::wstring shown = platform::AnsiToWide(text);
  ListBox_DeleteString(listBox_, index);
  ListBox_InsertString(listBox_, index, shown.c_str());
  items_[static_cast<std::size_t>(index)] = text;
  // Replacing an item's text must not move or drop the selection.
  if (selected == index) ListBox_SetCurSel(listBox_, index);
}

void ListBoxModuleList::Append(const std::string& text) {
  const std::wstring shown = platform::AnsiToWide(text);
  const int at = ListBox_AddString(listBox_, shown.c_str());
  // LB_ERRSPACE: the list box has no room left. The interface returns
  // nothing, so the failure goes to the window's handler, which shows it.
  if (at < 0) {
    throw platform::Error{"Не удалось добавить модуль", text, "список модулей полон"};
  }
  items_.push_back(text);
}

void ListBoxModuleList::AppendAll(const std::vector<std::string>& texts) {
  // A project may bring a hundred thousand modules: room for all of them at
  // once, and one repaint at the end instead of one per item.
  SendMessageW(listBox_, LB_INITSTORAGE, texts.size(), 0);
  SetWindowRedraw(listBox_, FALSE);
  items_.reserve(items_.size() + texts.size());
  try {
    for (const std::string& text : texts) Append(text);
  } catch (...) {
    SetWindowRedraw(listBox_, TRUE);
    throw;
  }
  SetWindowRedraw(listBox_, TRUE);
  InvalidateRect(listBox_, nullptr, TRUE);
}

void ListBoxModuleList::Delete(int index) {
  assert(index >= 0 && index < Count());
  ListBox_DeleteString(listBox_, index);
  items_.erase(items_.begin() + index);
}

void ListBoxModuleList::Clear() {
  ListBox_ResetContent(listBox_);
  items_.clear();
}

int ListBoxModuleList::Selection() const {
  const int selected = ListBox_GetCurSel(listBox_);
  return selected == LB_ERR ? -1 : selected;
}

void ListBoxModuleList::Select(int index) {
  ListBox_SetCurSel(listBox_, index >= 0 && index < Count() ? index : -1);
}

}  // namespace ui
