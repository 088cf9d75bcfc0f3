// The pieces the main window is built from, each on a window of the test's
// own: reading a control's text, a button's centred picture, the toolbar,
// the path rows and their fields, and where a window lost off the screen
// comes back.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pixels.h"
#include "ui/controls.h"
#include "platform/encoding.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "toolbar_hints.h"
#include "ui/ids.h"
#include "ui/path_fields.h"
#include "ui/path_rows.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/shortcut_keys.h"
#include "ui/tool_bar.h"

namespace {

TEST(WindowText, ReadsTheWholeTextOfAControl) {
  HWND edit = CreateWindowExW(0, WC_EDITW, nullptr, WS_POPUP | ES_AUTOHSCROLL, 0, 0, 100, 20,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  // The texts run from empty to 5000 characters, far beyond a buffer of MAX_PATH, so reading the
  // text has to follow its actual length.
  for (const std::wstring& text : {std::wstring(), std::wstring(L"Вражья колонния"),
                                   std::wstring(L"C:\\war\\a b.txm"), std::wstring(5000, L'ж')}) {
    SetWindowTextW(edit, text.c_str());
    EXPECT_EQ(ui::WindowText(edit), text);
  }
  DestroyWindow(edit);
  EXPECT_EQ(ui::WindowText(edit), L"") << "a window that is gone has no text";
}

// The colour at (x, y) after picture 0 of the toolbar, the blank page, is
// drawn centred in a 23 x 22 button over magenta. The page's corner pixel
// is transparent, the one inside it at (1, 1) black.
COLORREF AfterCentredDraw(bool pressed, int x, int y) {
  const platform::UniqueImageList pictures = ui::CreateToolBarImages();
  return testing_support::PixelAfter(23, 22, x, y, [&](HDC dc, const RECT& button) {
    // The lambda borrows the image list by reference. That holds because the drawing is done by
    // the time PixelAfter returns the colour, while pictures is still alive.
    ui::DrawCentredPicture(dc, button, pictures.get(), 0, pressed);
  });
}

TEST(DrawCentredPicture, CentresThePictureAndShiftsItOnePixelWhilePressed) {
  // Centred, the picture's top left corner is at (3, 3): (23 - 16) / 2 and
  // (22 - 16) / 2; pressed in, at (4, 4).
  const struct {
    bool pressed;
    // Button coordinates. Subtract 3 when raised or 4 when pressed to get the picture's own pixel:
    // raised, (5, 5) is the picture's (2, 2), which is white.
    int x, y;
    COLORREF colour;
  } cases[] = {
      {false, 3, 3, RGB(255, 0, 255)},   {false, 4, 4, RGB(0, 0, 0)},
      {false, 5, 5, RGB(255, 255, 255)}, {true, 4, 4, RGB(255, 0, 255)},
      {true, 5, 5, RGB(0, 0, 0)},        {true, 2, 2, RGB(255, 0, 255)},
  };
  // The point (4, 4) tells the two states apart: raised it shows the picture's black (1, 1),
  // pressed its transparent corner (0, 0), and so magenta.
  for (const auto& c : cases) {
    EXPECT_EQ(AfterCentredDraw(c.pressed, c.x, c.y), c.colour)
        << (c.pressed ? "pressed" : "raised") << " at " << c.x << "," << c.y;
  }
}

class WindowPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    // The toolbar is a common control, and its window class must be registered before a test can
    // create one.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // A plain static control serves as the parent, since these pieces need just a window to sit
    // in. It is not shown.
    parent_ = CreateWindowExW(0, WC_STATICW, nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 326, 480, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  // Destroying the parent destroys its child windows with it, so the tests do not clean up the
  // toolbar, pickers or fields they create.
  void TearDown() override { DestroyWindow(parent_); }

  HWND parent_ = nullptr;
};

TEST_F(WindowPieces, ToolBarHasItsButtonsAndGapsInOrderAcrossTheTop) {
  HWND toolBar = ui::CreateToolBar(parent_);
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(toolBar), IDC_TOOLBAR);
  RECT client, bar;
  GetClientRect(parent_, &client);
  GetClientRect(toolBar, &bar);
  // A client rectangle starts at (0, 0), so equal right edges mean equal widths.
  EXPECT_EQ(bar.right, client.right);
  // The etched lines along its top and bottom lie outside its client area.
  EXPECT_EQ(bar.bottom, ui::kToolBarHeight - 4);

  // Separators have no command: id 0.
  const int expected[] = {IDM_NEW_PROJECT,
                          IDM_OPEN_PROJECT,
                          IDM_SAVE_PROJECT,
                          IDM_GLUE_AND_RUN,
                          0,
                          IDM_BLANK_PAGE_BUTTON,
                          IDM_ADD_MODULE,
                          IDM_REMOVE_MODULE,
                          IDM_MOVE_UP,
                          IDM_MOVE_DOWN,
                          0,
                          IDM_FIND_ERROR_LINE};
  // The count is asserted first because the loop below asks for exactly this many positions.
  ASSERT_EQ(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0), static_cast<LRESULT>(std::size(expected)));
  std::vector<int> ids, separators;  // separators by position
  std::vector<int> pictures;         // the buttons' pictures, by position
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
    TBBUTTON button{};
    // TB_GETBUTTON takes a position and not a command id, which is what makes the order of the
    // buttons testable.
    SendMessageW(toolBar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    ids.push_back(button.idCommand);
    // For a separator iBitmap holds a width and not a picture, so the entries at positions 4 and
    // 10 say nothing about images.
    pictures.push_back(button.iBitmap);
    if (button.fsStyle & BTNS_SEP) separators.push_back(i);
  }
  EXPECT_EQ(ids, std::vector<int>(std::begin(expected), std::end(expected)));
  // An id of 0 does not make a button a gap, so the separator style is checked separately, at the
  // two positions where the table above has 0.
  EXPECT_EQ(separators, (std::vector<int>{4, 10}));
  // The button without a command shows New project's blank page.
  EXPECT_EQ(pictures[5], pictures[0]);
}

TEST_F(WindowPieces, ToolBarAnswersItsOwnTooltipWithTheButtonsHint) {
  HWND toolBar = ui::CreateToolBar(parent_);
  ASSERT_NE(toolBar, nullptr);
  // This is the tooltip that the toolbar made for itself. ToolBarNotify tells its own questions
  // from others by this handle.
  const auto tooltip = reinterpret_cast<HWND>(SendMessageW(toolBar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tooltip, nullptr);
  struct Case {
    UINT_PTR id;
    const wchar_t* hint;
  };
  std::vector<Case> cases;
  for (const testing_support::ToolbarHint& button : testing_support::kToolbarHints)
    cases.push_back({static_cast<UINT_PTR>(button.id), button.hint});
  cases.push_back({0, L""});  // a separator
  for (const auto& c : cases) {
    // The question is put together by hand and passed straight in, so no mouse has to hover. The
    // structure starts zeroed, so a text pointer that is no longer null was set by the answer.
    NMTTDISPINFOW info{};
    info.hdr = {tooltip, c.id, TTN_GETDISPINFOW};
    const std::optional<LRESULT> answer = ui::ToolBarNotify(toolBar, &info.hdr);
    ASSERT_TRUE(answer.has_value()) << c.id;
    ASSERT_NE(info.lpszText, nullptr) << c.id;
    // For the separator's id of 0 the answer is an empty string and not a null pointer, which the
    // assertion before this line would reject.
    EXPECT_EQ(std::wstring(info.lpszText), c.hint) << c.id;
  }

  // Another tooltip's question, and the notifications of other controls,
  // are not the toolbar's to answer.
  NMTTDISPINFOW other{};
  other.hdr = {parent_, IDM_NEW_PROJECT, TTN_GETDISPINFOW};
  EXPECT_EQ(ui::ToolBarNotify(toolBar, &other.hdr), std::nullopt);
  EXPECT_EQ(other.lpszText, nullptr);
  NMCUSTOMDRAW draw{};
  // NM_CUSTOMDRAW is a negative constant, and the braces would refuse the narrowing without the
  // cast.
  draw.hdr = {parent_, 0, static_cast<UINT>(NM_CUSTOMDRAW)};
  draw.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(ui::ToolBarNotify(toolBar, &draw.hdr), std::nullopt);
  // The same notification now comes from the toolbar itself and gets an answer:
  // CDRF_NOTIFYITEMDRAW asks the control to report the drawing of its individual buttons as well.
  draw.hdr.hwndFrom = toolBar;
  EXPECT_EQ(ui::ToolBarNotify(toolBar, &draw.hdr), std::optional<LRESULT>(CDRF_NOTIFYITEMDRAW));
}

// An accelerator table's entries as "<modifiers> <key> <command>".
std::vector<std::string> Entries(HACCEL table) {
  // Called with no buffer, CopyAcceleratorTableW returns the number of entries; the second call
  // fills the vector sized by it.
  std::vector<ACCEL> accels(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
  CopyAcceleratorTableW(table, accels.data(), static_cast<int>(accels.size()));
  std::vector<std::string> out;
  for (const ACCEL& a : accels) {
    // Virtual keys and characters are marked differently because the same number can mean
    // different keys in the two. Ctrl+S, for example, becomes "Ctrl+vk83" followed by its command.
    out.push_back(std::string((a.fVirt & FCONTROL) ? "Ctrl+" : "") +
                  ((a.fVirt & FSHIFT) ? "Shift+" : "") + ((a.fVirt & FVIRTKEY) ? "vk" : "char") +
                  std::to_string(a.key) + " " + std::to_string(a.cmd));
  }
  return out;
}

TEST(ShortcutKeys, TheListsKeysAreShortcutsOnlyInTheList) {
  const platform::UniqueAccelerators window = ui::CreateShortcuts(false);
  const platform::UniqueAccelerators list = ui::CreateShortcuts(true);
  ASSERT_TRUE(window && list);
  // The virtual key codes of letters are their capitals' ASCII codes: 78 is N, 79 O, 83 S and 70
  // F. The vectors are compared in order, so the order of the entries matters too.
  const std::vector<std::string> global = {
      "Ctrl+vk78 " + std::to_string(IDM_NEW_PROJECT),
      "Ctrl+vk79 " + std::to_string(IDM_OPEN_PROJECT),
      "Ctrl+vk83 " + std::to_string(IDM_SAVE_PROJECT),
      "Ctrl+Shift+vk83 " + std::to_string(IDM_SAVE_PROJECT_AS),
      "vk" + std::to_string(VK_F12) + " " + std::to_string(IDM_SAVE_PROJECT_AS),
      "vk" + std::to_string(VK_F9) + " " + std::to_string(IDM_GLUE_AND_RUN),
      "Ctrl+vk70 " + std::to_string(IDM_FIND_ERROR_LINE),
  };
  // The list's table has to be complete in itself: it begins with the window's shortcuts and adds
  // the list's own after them.
  std::vector<std::string> inList = global;
  for (const std::string& entry :
       {"vk" + std::to_string(VK_INSERT) + " " + std::to_string(IDM_ADD_MODULE),
        "vk" + std::to_string(VK_DELETE) + " " + std::to_string(IDM_REMOVE_MODULE),
        "Ctrl+vk" + std::to_string(VK_UP) + " " + std::to_string(IDM_MOVE_UP),
        "Ctrl+vk" + std::to_string(VK_DOWN) + " " + std::to_string(IDM_MOVE_DOWN),
        "vk" + std::to_string(VK_RETURN) + " " + std::to_string(IDM_OPEN_MODULE_IN_EDITOR)}) {
    inList.push_back(entry);
  }
  EXPECT_EQ(Entries(window.get()), global);
  EXPECT_EQ(Entries(list.get()), inList);
  EXPECT_STREQ(ui::ShortcutName(IDM_SAVE_PROJECT), L"Ctrl+S");
  // Save as has two shortcuts, and the name given is that of the first in the table, not F12.
  EXPECT_STREQ(ui::ShortcutName(IDM_SAVE_PROJECT_AS), L"Ctrl+Shift+S");
  // A command without a shortcut gives a null pointer and not an empty string, so callers have to
  // check before using the name.
  EXPECT_EQ(ui::ShortcutName(IDM_BLANK_PAGE_BUTTON), nullptr);
}

TEST_F(WindowPieces, PathRowsAreThreePickersEachBesideItsEditField) {
  const ui::PathEdits edits = ui::CreatePathRows(parent_);
  const struct {
    int picker;
    int edit;
  } rows[] = {{IDB_PICK_OPPONENT, IDE_OPPONENT_PATH},
              {IDB_PICK_GAME, IDE_GAME_PATH},
              {IDB_PICK_EDITOR, IDE_EDITOR_PATH}};
  for (std::size_t row = 0; row < std::size(rows); ++row) {
    SCOPED_TRACE(row);
    HWND picker = GetDlgItem(parent_, rows[row].picker);
    HWND edit = GetDlgItem(parent_, rows[row].edit);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(edit, nullptr);
    // The returned array follows the order of the table above: opponent, game, editor.
    EXPECT_EQ(edits[row], edit);
    // The focus moves between the edit fields only; a picker is clicked.
    EXPECT_FALSE(GetWindowLongPtrW(picker, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_TABSTOP);
    RECT pickerRect, editRect;
    // Both rectangles are in screen coordinates, so they can be compared without converting them
    // to the parent's.
    GetWindowRect(picker, &pickerRect);
    GetWindowRect(edit, &editRect);
    EXPECT_LE(pickerRect.right, editRect.left);
    // The field begins one pixel below the top of its picker.
    EXPECT_EQ(editRect.top, pickerRect.top + 1);
  }
}

TEST_F(WindowPieces, PathFieldsAreReadAsTheCodePagesBytesAndTheDefaultIsNeverRefused) {
  ASSERT_NE(ui::CreatePathRows(parent_)[0], nullptr);
  ui::ShowDefaultPaths(parent_);
  project::ProjectData read;
  // The defaults stand as they are, whatever the code page makes of them.
  EXPECT_EQ(ui::PathFields(parent_).CopyTo(read), std::nullopt);
  // The expected bytes are computed through the same conversion instead of being written out, so
  // the test holds under whichever code page is active.
  EXPECT_EQ(read.opponent, platform::WideToAnsi(platform::Utf8ToWide(project::kDefaultOpponent)));
  EXPECT_EQ(read.editor, platform::WideToAnsi(platform::Utf8ToWide(project::kDefaultEditor)));

  // Of two fields the code page cannot hold, the first from the top is
  // named; its bytes have '?' for what it cannot.
  const ui::PathRow& game = ui::PathRowOf(&project::ProjectData::game);
  const ui::PathRow& editor = ui::PathRowOf(&project::ProjectData::editor);
  // The opponent's path can be held by the code page, so the fault that is named must be the
  // game's, the second row, and not simply the first field.
  ui::ShowPath(parent_, ui::PathRowOf(&project::ProjectData::opponent), "C:\\war\\a b.col");
  SetWindowTextW(ui::PathEdit(parent_, game), L"C:\\\u4e00.exe");
  SetWindowTextW(ui::PathEdit(parent_, editor), L"C:\\\u4e8c.exe");
  const ui::PathFields fields(parent_);
  EXPECT_EQ(fields.CopyTo(read), std::optional<std::wstring>(L"C:\\\u4e00.exe"));
  // The bytes are copied even though a field was refused, so read is filled in on failure too.
  // Callers must go by the returned value and not by the contents.
  EXPECT_EQ(read.opponent, "C:\\war\\a b.col");
  EXPECT_EQ(read.game, "C:\\?.exe");
  // A field that can be held gives its bytes, even while others in the same window cannot.
  EXPECT_EQ(fields.PathOrRefuse(parent_, ui::PathRowOf(&project::ProjectData::opponent)),
            std::optional<std::string>("C:\\war\\a b.col"));
}

TEST(OntoWorkArea, KeepsTheSizeWhereTheAreaHoldsItAndMovesOnlyAsFarAsItMust) {
  const RECT primary{0, 0, 1024, 738};     // a taskbar along the bottom
  const RECT leftOfIt{-1280, 0, 0, 1024};  // a second monitor left of the primary
  const struct {
    const char* what;
    // Each rectangle is left, top, right, bottom. In the first case the window is 326 by 480, so
    // it ends up at 1024 - 326 = 698 and 738 - 480 = 258.
    RECT window, area, placed;
  } cases[] = {
      {"far down and to the right", {3000, 2000, 3326, 2480}, primary, {698, 258, 1024, 738}},
      {"far up and to the left", {-5000, -5000, -4674, -4520}, primary, {0, 0, 326, 480}},
      {"larger than the area", {5000, 5000, 9000, 8000}, primary, primary},
      {"taller than the area only", {2000, 100, 2326, 2100}, primary, {698, 0, 1024, 738}},
      {"beyond a monitor at negative coordinates",
       {-3000, 100, -2674, 580},
       leftOfIt,
       {-1280, 100, -954, 580}},
      {"below it, its top kept as far as the area allows",
       {-600, 900, -274, 1380},
       leftOfIt,
       {-600, 544, -274, 1024}},
  };
  // Each axis is settled on its own. A window 2000 high in an area 738 high is cut to that height
  // but keeps its width of 326. In the last case the left edge stays at -600, and just the top
  // moves, to 1024 - 480 = 544.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT placed = ui::OntoWorkArea(c.window, c.area);
    // RECT has no comparison operator, so the edges are compared as vectors, which also prints the
    // numbers when a case fails.
    EXPECT_EQ((std::vector<LONG>{placed.left, placed.top, placed.right, placed.bottom}),
              (std::vector<LONG>{c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}));
  }
}

}  // namespace
