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
  EXPECT_EQ(app_->Text(IDE_EDIT1), kDefaultOpponent);
  EXPECT_EQ(app_->Text(IDE_EDIT2), kDefaultGame);
  EXPECT_EQ(app_->Text(IDE_EDIT3), kDefaultEditor);
  EXPECT_EQ(app_->Focus(), app_->Control(IDE_EDIT1));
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
  for (int id : {IDC_TOOLBAR1, IDE_EDIT1, IDE_EDIT2, IDE_EDIT3, IDL_LB, IDB_SPEEDBUTTON1,
                 IDB_SPEEDBUTTON2, IDB_SPEEDBUTTON3}) {
    SCOPED_TRACE(id);
    HWND control = app_->Control(id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsWindowVisible(control));
  }
  EXPECT_EQ(ClassOf(app_->Control(IDC_TOOLBAR1)), L"ToolbarWindow32");
  EXPECT_EQ(ClassOf(app_->Control(IDL_LB)), L"ListBox");
  EXPECT_EQ(Send(app_->Control(IDL_LB), LB_GETITEMHEIGHT, 0), 13);
  EXPECT_EQ(Send(app_->Control(IDC_TOOLBAR1), TB_BUTTONCOUNT), 12);
}

TEST_F(StartUp, TheButtonWithoutACommandDoesNothing) {
  WindowState before = State();
  app_->Press(kButtonWithoutACommand);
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
