// The window as drawn, measured in the running program: where each control
// sits and how big it is, what a resize changes, and the order Tab walks.
#include "app_test.h"

#include <commctrl.h>

#include <ostream>

namespace e2e {
namespace {

using Layout = AppTest;

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& b, std::ostream* os) {
  *os << "(" << b.left << ", " << b.top << ") " << b.width << " x " << b.height;
}

Box BoxOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// Each control in its parent's client area: the toolbar and the body panel
// in the main window's, the path panel and the module list in the body's,
// the pickers and edit fields in the path panel's. wider and taller: the size that follows the
// window's.
struct Placed {
  const char* name;
  int id;
  Box box;
  bool wider, taller;
};

std::vector<Placed> Expected(int clientWidth, int clientHeight) {
  const int below = clientHeight - 29;  // the body panel, under the toolbar
  return {
      {"toolbar", IDC_TOOLBAR, {0, 0, clientWidth, 29}, true, false},
      {"body panel", IDC_BODY_PANEL, {0, 29, clientWidth, below}, true, true},
      {"path panel", IDC_PATH_PANEL, {0, 0, clientWidth, 77}, true, false},
      {"module list", IDL_MODULES, {0, 77, clientWidth, below - 77}, true, true},
      {"opponent picker", IDB_PICK_OPPONENT, {4, 3, 23, 22}, false, false},
      {"game picker", IDB_PICK_GAME, {4, 28, 23, 22}, false, false},
      {"editor picker", IDB_PICK_EDITOR, {4, 52, 23, 22}, false, false},
      {"opponent path", IDE_OPPONENT_PATH, {28, 4, 287, 21}, false, false},
      {"game path", IDE_GAME_PATH, {28, 29, 287, 21}, false, false},
      {"editor path", IDE_EDITOR_PATH, {28, 53, 287, 21}, false, false},
  };
}

TEST_F(Layout, ControlsSitWhereTheyBelongAndOnlyTheStretchingOnesFollowAResize) {
  RECT client{};
  GetClientRect(app_->main(), &client);
  const std::vector<Placed> controls = Expected(client.right, client.bottom);
  std::vector<Box> before;
  for (const Placed& c : controls) {
    SCOPED_TRACE(c.name);
    before.push_back(BoxOf(RectInParent(app_->Control(c.id))));
    EXPECT_EQ(before.back(), c.box);
  }

  // The toolbar's buttons, left to right without gaps: 23 x 22, the two
  // separators 8 wide.
  HWND toolbar = app_->Control(IDC_TOOLBAR);
  std::vector<Box> buttons;
  int left = ToolbarItemRect(toolbar, 0).left;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(testing::Message() << "toolbar item " << i);
    const bool separator = i == 4 || i == 10;
    buttons.push_back(BoxOf(ToolbarItemRect(toolbar, i)));
    EXPECT_EQ(buttons.back().left, left);
    EXPECT_EQ(buttons.back().width, separator ? 8 : 23);
    if (!separator) {
      EXPECT_EQ(buttons.back().height, 22);
    }
    left += buttons.back().width;
  }

  // Resized from outside, larger and then smaller than it opened.
  const RECT opened = app_->Bounds();
  const struct { int dw, dh; } resizes[] = {{100, 60}, {-40, -30}};
  for (const auto& r : resizes) {
    SCOPED_TRACE(testing::Message() << "resized by " << r.dw << " x " << r.dh);
    ASSERT_TRUE(SetWindowPos(app_->main(), nullptr, 0, 0, opened.right - opened.left + r.dw,
                             opened.bottom - opened.top + r.dh,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    app_->Sync();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      SCOPED_TRACE(controls[i].name);
      Box wanted = before[i];
      if (controls[i].wider) wanted.width += r.dw;
      if (controls[i].taller) wanted.height += r.dh;
      EXPECT_EQ(BoxOf(RectInParent(app_->Control(controls[i].id))), wanted);
    }
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(BoxOf(ToolbarItemRect(toolbar, i)), buttons[static_cast<std::size_t>(i)])
          << "toolbar item " << i;
    }
  }
}

TEST_F(Layout, TabWalksThePathFieldsTopDownThenTheModuleListAndBack) {
  const struct {
    const char* name;
    int id;
  } order[] = {{"game path", IDE_GAME_PATH},
               {"editor path", IDE_EDITOR_PATH},
               {"module list", IDL_MODULES},
               {"opponent path", IDE_OPPONENT_PATH}};
  // Compared by control id (see ui/ids.h), which a failure prints.
  ASSERT_EQ(GetDlgCtrlID(app_->Focus()), IDE_OPPONENT_PATH);
  for (const auto& next : order) {
    app_->PressKey(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(app_->Focus()), next.id) << "Tab should reach " << next.name;
  }
}

}  // namespace
}  // namespace e2e
