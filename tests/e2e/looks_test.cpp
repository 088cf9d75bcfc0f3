// Pictures of the window for people to look at (saved as build artefacts),
// and the hints the toolbar and the pickers show when the mouse rests on
// them.
#include "app_test.h"
#include "screenshot.h"
#include "toolbar_hints.h"

#include <commctrl.h>

namespace e2e {
namespace {

using Looks = AppTest;

// A toolbar button's rectangle on the screen.
RECT ToolbarItemOnScreen(HWND toolbar, int index) {
  RECT rect = ToolbarItemRect(toolbar, index);
  MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The mouse moved as a user moves it: input that reaches the window under
// the pointer, not just a new pointer position.
void MoveMouse(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

HWND VisibleTooltip(DWORD pid) {
  auto tips = TopLevelWindows(pid, L"tooltips_class32");
  return tips.empty() ? nullptr : tips.front();
}

// Rests the mouse on the middle of rect until the program shows a tooltip
// with text, and returns it. The mouse first leaves the window, so that no
// tooltip of an earlier rest is still up.
std::wstring HoverForTooltip(DWORD pid, const RECT& rect, HWND* tooltip) {
  MoveMouse(0, 0);
  EXPECT_TRUE(WaitFor([&] { return VisibleTooltip(pid) == nullptr; }))
      << "a tooltip stays up with the mouse away";
  int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  std::wstring text;
  // Every move starts the tooltip's delay anew, so the mouse must rest
  // longer than that delay; should the arrival go unseen, one more small
  // move follows.
  for (int attempt = 0; attempt < 8 && text.empty(); ++attempt) {
    MoveMouse(x + attempt % 2, y);
    WaitFor(
        [&] {
          HWND tip = VisibleTooltip(pid);
          if (tip == nullptr) return false;
          text = TextOf(tip);
          *tooltip = tip;
          return !text.empty();
        },
        2s);
  }
  return text;
}

TEST_F(Looks, ScreenshotOfTheMainWindow) {
  AddModule(MakeFile(L"alpha.txm", "a\r\n"));
  AddModule(MakeFile(L"beta.txm", "b\r\n"));
  app_->ClickItem(1);
  SetForegroundWindow(app_->main());
  app_->Sync();
  RECT r = app_->Bounds();
  // The pictures are drawn: far more colours than a blank window has.
  EXPECT_GT(DistinctColours(r), 30u);
  std::wstring shot = ArtifactDir() + L"\\main-window.png";
  EXPECT_TRUE(SaveScreenshot(r, shot));
  std::cout << "screenshot: " << Narrow(shot) << "\n";
}

TEST_F(Looks, ScreenshotOfARussianProject) {
  if (GetACP() != 1251) {
    GTEST_SKIP() << "Russian paths need ANSI code page 1251; this system has " << GetACP();
  }
  MakeFolder(L"Колонии");
  std::vector<std::wstring> modules = {MakeFile(L"Колонии\\армия.txm", "a\r\n"),
                                       MakeFile(L"Колонии\\Ёлки и ёжики.txm", "b\r\n"),
                                       MakeFile(L"Колонии\\флот.txm", "c\r\n")};
  // Wide enough for the whole path in the caption.
  ProjectBytes file{.height = 400,
                    .width = 700,
                    .opponent = Cp1251(L"C:\\Враги\\Чужая колония.col"),
                    .game = Cp1251(L"C:\\Игры\\Велморан\\Velmoran.exe"),
                    .editor = Cp1251(L"C:\\Программы\\Фар менеджер\\Far.lnk")};
  for (const std::wstring& m : modules) file.modules.push_back(Cp1251(m));
  std::wstring project = MakeFile(L"Колонии\\Армия Севера.txp", file.Encode());
  ChooseInDialog(kOpenProject, project);
  ASSERT_EQ(app_->Caption(), project);
  ASSERT_EQ(app_->Items(), modules);
  ASSERT_EQ(app_->Text(IDE_OPPONENT_PATH), L"C:\\Враги\\Чужая колония.col");
  app_->ClickItem(1);
  SetForegroundWindow(app_->main());
  app_->Sync();
  RECT r = app_->Bounds();
  EXPECT_GT(DistinctColours(r), 30u);
  std::wstring shot = ArtifactDir() + L"\\russian-project.png";
  EXPECT_TRUE(SaveScreenshot(r, shot));
  std::cout << "screenshot: " << Narrow(shot) << "\n";
}

TEST_F(Looks, EveryButtonShowsItsHintAndATooltipScreenshotIsSaved) {
  HWND toolbar = app_->Control(IDC_TOOLBAR);
  // Tooltips of a window that is not active stay hidden.
  SetForegroundWindow(app_->main());
  app_->Sync();
  for (const testing_support::ToolbarHint& button : testing_support::kToolbarHints) {
    if (*button.hint == L'\0') continue;  // no hint to hover for
    SCOPED_TRACE(Narrow(button.hint));
    HWND tip = nullptr;
    EXPECT_EQ(HoverForTooltip(app_->pid(), ToolbarItemOnScreen(toolbar, button.place), &tip),
              button.hint);
  }
  const struct {
    int id;
    const wchar_t* hint;
  } pickers[] = {
      {IDB_PICK_OPPONENT, L"Колонния опонент"},
      {IDB_PICK_GAME, L"Найти Velmoran"},
      {IDB_PICK_EDITOR, L"Найти Far"},
  };
  for (const auto& picker : pickers) {
    SCOPED_TRACE(Narrow(picker.hint));
    HWND tip = nullptr;
    EXPECT_EQ(HoverForTooltip(app_->pid(), WindowBounds(app_->Control(picker.id)), &tip),
              picker.hint);
  }

  // The picture: the first button's hint over the window.
  HWND tip = nullptr;
  ASSERT_EQ(HoverForTooltip(app_->pid(), ToolbarItemOnScreen(toolbar, 0), &tip),
            L"Новый проект (Ctrl+N)");
  RECT window = app_->Bounds(), tipRect = WindowBounds(tip), both{};
  UnionRect(&both, &window, &tipRect);
  std::wstring shot = ArtifactDir() + L"\\tooltip.png";
  EXPECT_TRUE(SaveScreenshot(both, shot));
  std::cout << "screenshot: " << Narrow(shot) << "\n";
  MoveMouse(0, 0);
}

}  // namespace
}  // namespace e2e
