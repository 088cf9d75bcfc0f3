// The error box as a failure thrown in a handler reaches the user, and the
// module list box's one failure that can happen: no room for another module.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/error.h"
#include "project/module_list.h"
#include "ui/controls.h"
#include "ui/error_box.h"
#include "ui/list_box_module_list.h"

namespace {

using win32_test::Click;
using win32_test::DialogScript;

// A message box shows its text in the static with this id.
constexpr int kMessageBoxText = 0xFFFF;

// Each check hands a failure to ui::ShowErrorBox while a DialogScript step reads the box and
// presses OK, which lets the call return. One test compares the wording for several kinds of
// exception. The other makes a real list box refuse an item on demand, catches what
// project::AddModule throws and passes it through the same helper, so the text is tested from the
// refusal to the screen.
struct BoxSeen {
  std::wstring caption;
  std::wstring text;
};

// The step fills seen by reference while ShowErrorBox is still running. If no box appears, both
// strings stay empty and the stepRan check says why.
BoxSeen ShowAndRead(std::exception_ptr failure) {
  BoxSeen seen;
  DialogScript script([&](HWND box) {
    seen.caption = ui::WindowText(box);
    seen.text = ui::WindowText(GetDlgItem(box, kMessageBoxText));
    // OK comes last because the box and its controls are gone once it closes.
    Click(GetDlgItem(box, IDOK));
  });
  ui::ShowErrorBox(script.owner(), failure);
  EXPECT_TRUE(script.stepRan()) << "no error box was shown";
  return seen;
}

TEST(ErrorBox, ShowsWhatAHandlerThrewUnderTheProgramsName) {
  const struct {
    const char* thrown;
    // An exception_ptr can hold any thrown type, so one table takes platform::Error, standard
    // exceptions and a plain int.
    std::exception_ptr failure;
    std::wstring text;
  } cases[] = {
      {"an error of ours",
       std::make_exception_ptr(
           platform::Error{"Не удалось добавить модуль", "C:\\war\\a.txm", "список модулей полон"}),
       L"Не удалось добавить модуль C:\\war\\a.txm: список модулей полон."},
      {"an error without a file",
       std::make_exception_ptr(platform::Error{"Не удалось запустить игру", "", "нет доступа"}),
       L"Не удалось запустить игру: нет доступа."},
      {"a std::exception", std::make_exception_ptr(std::runtime_error("Disk full")), L"Disk full."},
      {"no memory", std::make_exception_ptr(std::bad_alloc()), L"Недостаточно памяти."},
      {"anything else", std::make_exception_ptr(42), L"Непредвиденная ошибка."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thrown);
    const BoxSeen seen = ShowAndRead(c.failure);
    EXPECT_EQ(seen.caption, L"colony_win32_tests");
    EXPECT_EQ(seen.text, c.text);
  }
}

// A list box that has no room left for another item.
LRESULT CALLBACK NoRoom(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                        DWORD_PTR full) {
  // The flag is read through the pointer at each message, so the test switches the refusal on and
  // off by assigning its local bool. Returning without DefSubclassProc means the control never
  // stores the item.
  if ((message == LB_ADDSTRING) && *reinterpret_cast<const bool*>(full)) return LB_ERRSPACE;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

TEST(ListBoxModuleList, AFullListBoxRefusesAModuleWithAnErrorNamingIt) {
  HWND listBox = CreateWindowExW(0, WC_LISTBOXW, nullptr, WS_POPUP, 0, 0, 200, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(listBox, nullptr);
  bool full = false;
  SetWindowSubclass(listBox, NoRoom, 0, reinterpret_cast<DWORD_PTR>(&full));
  ui::ListBoxModuleList list;
  list.Attach(listBox);
  list.Append("C:\\war\\a.txm");

  full = true;
  std::exception_ptr failure;
  try {
    project::AddModule(list, "C:\\war\\b.txm");
  } catch (...) {
    // Keeping the exception beyond the catch block lets the test tell a refusal from a silent
    // success, then show it later.
    failure = std::current_exception();
  }
  ASSERT_TRUE(failure) << "a module the list box has no room for was taken";
  // The refused module must leave no trace in the list, not even an entry the control lacks.
  EXPECT_EQ(project::Items(list), std::vector<std::string>{"C:\\war\\a.txm"});
  EXPECT_EQ(ShowAndRead(failure).text,
            L"Не удалось добавить модуль C:\\war\\b.txm: список модулей полон.");

  // A refusal must not spoil the list: with room again, c.txm lands right after a.txm, and both
  // the list and the control count two.
  full = false;
  list.Append("C:\\war\\c.txm");
  EXPECT_EQ(project::Items(list), (std::vector<std::string>{"C:\\war\\a.txm", "C:\\war\\c.txm"}));
  EXPECT_EQ(SendMessageW(listBox, LB_GETCOUNT, 0, 0), 2);
  RemoveWindowSubclass(listBox, NoRoom, 0);
  DestroyWindow(listBox);
}

}  // namespace
