// The editor bridge: Find error line and the double click on a module,
// with the editor stand-in in the editor's place.
#include "app_test.h"

namespace e2e {
namespace {

// Module A holds lines 1-3 of the glued colony, module B lines 4-8.
const std::string kModuleA = "a1\r\na2\r\na3\r\n";
const std::string kModuleB = "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n";

class EditorBridge : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    a_ = MakeFile(L"alpha.txm", kModuleA);
    b_ = MakeFile(L"beta part.txm", kModuleB);
    AddModule(a_);
    AddModule(b_);
    // Typed into the field rather than picked: the field's text is used as
    // it stands.
    editor_ = CopyEditorStandin();
    app_->SetText(IDE_EDITOR_PATH, editor_);
  }

  std::wstring a_, b_, editor_;
};

TEST_F(EditorBridge, FindErrorLineOpensTheModuleAtItsOwnLine) {
  struct Case {
    std::wstring typed;
    std::vector<std::string> args;  // empty: no editor started
  };
  std::string a = Narrow(a_), b = Narrow(b_);
  const Case cases[] = {
      {L"4", {"/e1", b}},  {L"3", {"/e3", a}},  {L"8", {"/e5", b}},   {L"1", {"/e1", a}},
      {L"9", {}},          {L"0", {}},          {L"-1", {}},          {L"  4", {"/e1", b}},
      {L"+7", {"/e4", b}}, {L"$8", {"/e5", b}}, {L"0x2", {"/e2", a}},
  };
  std::size_t started = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + Narrow(c.typed) + "\"");
    InputSeen seen = FindErrorLine(c.typed);
    // Every time "0", wholly selected: the number typed before is forgotten.
    EXPECT_EQ(seen.caption, L"Поиск");
    EXPECT_EQ(seen.prompt, L"Номер строки с ошибкой:");
    EXPECT_EQ(seen.text, L"0");
    EXPECT_EQ(seen.selStart, 0u);
    EXPECT_EQ(seen.selEnd, 1u);
    auto runs = EditorRuns();
    ExpectNoDialog();
    if (c.args.empty()) {
      EXPECT_EQ(runs.size(), started) << "an editor was started";
      continue;
    }
    ASSERT_EQ(runs.size(), ++started) << "no editor was started";
    EXPECT_EQ(runs.back().Arguments(), c.args);
    EXPECT_EQ(runs.back().args.at(0), Narrow(editor_));
  }
  EXPECT_TRUE(GameRuns().empty());
}

TEST_F(EditorBridge, TextThatIsNoNumberShowsTheConversionErrorAndChangesNothing) {
  WindowState before = State();
  for (const std::wstring typed : {L"12a", L"12 ", L"", L"4x"}) {
    SCOPED_TRACE("typed \"" + Narrow(typed) + "\"");
    FindErrorLine(typed);
    dialog::MessageBoxView box = AnswerErrorBox();
    EXPECT_EQ(box.text, L"'" + typed + L"' is not a valid integer value.");
    EXPECT_EQ(box.caption, kAppTitle);
    EXPECT_TRUE(box.stopIcon);
    EXPECT_TRUE(box.onlyOk);
    EXPECT_EQ(State(), before);
  }
  EXPECT_TRUE(EditorRuns().empty());
  // After OK the window works as before.
  FindErrorLine(L"5");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e2", Narrow(b_)}));
}

TEST_F(EditorBridge, CancellingTheLineDialogStartsNothing) {
  WindowState before = State();
  app_->Press(kFindErrorLine);
  HWND dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  Send(GetDlgItem(dlg, IDC_INPUTQUERY_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
  dialog::Cancel(dlg);
  app_->WaitClosed(dlg);
  EXPECT_TRUE(EditorRuns().empty());
  EXPECT_EQ(State(), before);
  ExpectNoDialog();
}

TEST_F(EditorBridge, DoubleClickOpensTheModuleWithoutALine) {
  app_->DoubleClickItem(1);
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e", Narrow(b_)}));
  EXPECT_EQ(app_->Selection(), 1);

  app_->DoubleClickItem(0);
  runs = EditorRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].Arguments(), (std::vector<std::string>{"/e", Narrow(a_)}));

  // The list's double-click notice with nothing selected opens nothing.
  HWND lb = app_->Control(IDL_MODULES);
  Send(lb, LB_SETCURSEL, static_cast<WPARAM>(-1));
  Post(app_->main(), WM_COMMAND, MAKEWPARAM(IDL_MODULES, LBN_DBLCLK), reinterpret_cast<LPARAM>(lb));
  EXPECT_EQ(EditorRuns().size(), 2u);
  ExpectNoDialog();
}

TEST_F(EditorBridge, AMissingModuleBeforeTheLineIsReported) {
  std::wstring missing = *dir_ / L"gone.txm";
  AddModule(missing);
  app_->ClickItem(2);
  app_->Press(kMoveUp);
  app_->Press(kMoveUp);
  app_->Sync();
  ASSERT_EQ(app_->Items(), (std::vector<std::wstring>{missing, a_, b_}));
  FindErrorLine(L"2");
  ExpectErrorBox({missing});
  EXPECT_TRUE(EditorRuns().empty());
}

TEST_F(EditorBridge, AnEditorThatCannotBeStartedIsReportedWithItsPath) {
  std::wstring nowhere = *dir_ / L"no such editor.exe";
  app_->SetText(IDE_EDITOR_PATH, nowhere);
  app_->DoubleClickItem(0);
  ExpectErrorBox({nowhere});
  FindErrorLine(L"2");
  ExpectErrorBox({nowhere});
  EXPECT_TRUE(EditorRuns().empty());
  // A working path again, and it works.
  app_->SetText(IDE_EDITOR_PATH, editor_);
  FindErrorLine(L"2");
  auto runs = EditorRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Arguments(), (std::vector<std::string>{"/e2", Narrow(a_)}));
}

}  // namespace
}  // namespace e2e
