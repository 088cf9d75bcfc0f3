// The module list box: the list commands on a real list box, each item's
// bytes kept as they are while the list shows their text.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "project/module_list.h"
#include "ui/list_box_module_list.h"

namespace {

// Every test gets a fresh, real list box with a ListBoxModuleList attached to it. Changes go in
// through the list, the project commands or a message sent straight to the control, and the
// results are read from both sides: project::Items gives the stored bytes, Shown the text on
// display. The two must agree after each command.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listBox_ = CreateWindowExW(0, WC_LISTBOXW, nullptr, WS_POPUP | LBS_NOTIFY, 0, 0, 200, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(listBox_, nullptr);
    list_.Attach(listBox_);
  }
  void TearDown() override { DestroyWindow(listBox_); }

  // The index must be that of an existing item: LB_GETTEXTLEN answers LB_ERR for others, which
  // cast to size_t is no usable length. The length leaves out the terminator, which LB_GETTEXT
  // writes into the string's own final null.
  std::wstring Shown(int index) const {
    std::wstring text(static_cast<std::size_t>(SendMessageW(listBox_, LB_GETTEXTLEN, index, 0)),
                      L'\0');
    SendMessageW(listBox_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  int ShownCount() const { return static_cast<int>(SendMessageW(listBox_, LB_GETCOUNT, 0, 0)); }

  HWND listBox_ = nullptr;
  ui::ListBoxModuleList list_;
};

TEST_F(ListBoxTest, KeepsEveryItemsBytesAndShowsItsText) {
  // Bytes some code pages leave undefined come back exactly as they went in.
  const std::vector<std::string> items = {"C:\\war\\a.txm", "C:\\war\\\x81\x8d\x90.txm",
                                          "C:\\war\\a.txm", ""};
  for (const std::string& item : items) list_.Append(item);
  // Order, the repeated path and the empty name all survive, hence four items.
  EXPECT_EQ(project::Items(list_), items);
  EXPECT_EQ(ShownCount(), 4);
  EXPECT_EQ(Shown(0), L"C:\\war\\a.txm");
  // The expected text is computed, since how these bytes look depends on the system's code page.
  EXPECT_EQ(Shown(1), platform::AnsiToWide(items[1]));
  EXPECT_EQ(list_.Selection(), -1);
}

TEST_F(ListBoxTest, TheListCommandsWorkOnTheListBox) {
  for (const char* item : {"a", "b", "c"}) list_.Append(item);
  // Only the control is told, so the commands have to find the selection there.
  SendMessageW(listBox_, LB_SETCURSEL, 0, 0);  // the user selects "a"
  // The selection follows the moved item, so two calls carry "a" to the end: a b c, then b a c,
  // then b c a.
  project::MoveDown(list_);
  project::MoveDown(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(list_.Selection(), 2);
  EXPECT_EQ(Shown(2), L"a");
  project::MoveUp(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(static_cast<int>(SendMessageW(listBox_, LB_GETCURSEL, 0, 0)), 1);

  project::RemoveModule(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ShownCount(), 2);
  EXPECT_EQ(Shown(1), L"c");

  list_.Select(-1);
  EXPECT_EQ(list_.Selection(), -1);
  // With nothing selected there is nothing to remove, and the count stays 2.
  project::RemoveModule(list_);
  EXPECT_EQ(list_.Count(), 2);

  project::NewProject(list_);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(ShownCount(), 0);
}

TEST_F(ListBoxTest, ReplacingAnItemKeepsTheSelectionWhereItIs) {
  for (const char* item : {"a", "b"}) list_.Append(item);
  list_.Select(1);
  // A list box has no message that changes an item's text, and deleting the selected item clears
  // the selection. Replacing item 1 checks that it is still selected afterwards; replacing item 0
  // checks that a change above it does not shift it.
  list_.SetItem(1, "B");
  EXPECT_EQ(list_.Selection(), 1);
  EXPECT_EQ(Shown(1), L"B");
  list_.SetItem(0, "A");
  EXPECT_EQ(list_.Selection(), 1);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
