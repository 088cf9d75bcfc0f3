#pragma once
// The module list as the window's list box holds it. The items' ANSI bytes are
// kept beside the list box, which only shows them: a path goes back out
// byte for byte, even one whose bytes the wide text would not give back.
// Every index given comes from Count() or Selection(), so one out of range
// is asserted, not reported.
#include <windows.h>

#include <string>
#include <vector>

#include "project/module_list.h"

namespace ui {

class ListBoxModuleList final : public project::ModuleList {
 public:
  void Attach(HWND listBox) { listBox_ = listBox; }

  int Count() const override;
  std::string Item(int index) const override;
  void SetItem(int index, const std::string& text) override;
  void Append(const std::string& text) override;
  // Appends many items as one change of the list box.
  void AppendAll(const std::vector<std::string>& texts);
  void Delete(int index) override;
  void Clear() override;
  int Selection() const override;
  void Select(int index) override;

 private:
  HWND listBox_ = nullptr;
  std::vector<std::string> items_;
};

}  // namespace ui
