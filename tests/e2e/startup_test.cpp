// The window as it first appears, before the user has done anything.
#include "app_test.h"

#include <commctrl.h>

namespace e2e {
namespace {

using StartUp = AppTest;

TEST_F(StartUp, ShowsTheDefaultTitleEmptyListDefaultPathsAndFocusInTheOpponentField) {
  EXPECT_EQ(app_->Caption(), kDefaultTitle);
  EXPECT_EQ(ClassOf(app_->main()), L"TMainForm");
  EXPECT_TRUE(app_->Items().empty());
  EXPECT_EQ(app_->Selection(), -1);
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), kDefaultOpponent);
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), kDefaultGame);
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), kDefaultEditor);
  EXPECT_EQ(app_->Focus(), app_->Control(IDE_OPPONENT_PATH));
  ExpectNoDialog();
}

TEST_F(StartUp, OpensCentredAt326By480) {
  RECT r = app_->Bounds();
  EXPECT_EQ(r.right - r.left, 326);
  EXPECT_EQ(r.bottom - r.top, 480);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_NEAR(r.left, (screenWidth - 326) / 2, 1);
  EXPECT_NEAR(r.top, (screenHeight - 480) / 2, 1);
}

TEST_F(StartUp, EveryControlIsThereWithItsId) {
  for (int id : {IDC_TOOLBAR, IDE_OPPONENT_PATH, IDE_GAME_PATH, IDE_EDITOR_PATH, IDL_MODULES,
                 IDB_PICK_OPPONENT, IDB_PICK_GAME, IDB_PICK_EDITOR}) {
    SCOPED_TRACE(id);
    HWND control = app_->Control(id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsWindowVisible(control));
  }
  EXPECT_EQ(ClassOf(app_->Control(IDC_TOOLBAR)), L"ToolbarWindow32");
  EXPECT_EQ(ClassOf(app_->Control(IDL_MODULES)), L"ListBox");
  EXPECT_EQ(Send(app_->Control(IDL_MODULES), LB_GETITEMHEIGHT, 0), 13);
  EXPECT_EQ(Send(app_->Control(IDC_TOOLBAR), TB_BUTTONCOUNT), 12);
}

TEST_F(StartUp, TheWindowTakesFilesDroppedOnIt) {
  // What the shell looks for on the window under a drop and its parents.
  EXPECT_NE(GetWindowLongPtrW(app_->main(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(StartUp, TheButtonWithoutACommandDoesNothing) {
  WindowState before = State();
  app_->Press(kBlankPageButton);
  app_->Sync();
  ExpectNoDialog();
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(app_->Running());
}

TEST_F(StartUp, ClosingTheWindowEndsTheProgram) {
  Post(app_->main(), WM_CLOSE);
  EXPECT_TRUE(WaitFor([&] { return !app_->Running(); }));
}

}  // namespace
}  // namespace e2e
