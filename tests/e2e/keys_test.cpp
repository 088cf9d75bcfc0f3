// The keyboard's shortcuts, pressed as a user presses them: each runs the
// command of its button (the module list's own keys only in the list), and
// the keys an edit field needs stay the edit field's.
#include "app_test.h"

#include <functional>
#include <utility>

namespace e2e {
namespace {

class Keys : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (HasFatalFailure()) return;
    a_ = MakeFile(L"alpha.txm", "a1\r\n");
    b_ = MakeFile(L"beta.txm", "b1\r\n");
    c_ = MakeFile(L"gamma.txm", "c1\r\n");
    for (const std::wstring& module : {a_, b_, c_}) AddModule(module);
    app_->SetText(IDE_EDITOR_PATH, CopyEditorStandin());
    app_->SetText(IDE_GAME_PATH, CopyGameStandin());
  }

  // Waits for the one dialog a key opened.
  bool DialogShown() const { return app_->Dialogs().size() == 1; }

  std::wstring a_, b_, c_;
};

TEST_F(Keys, EachShortcutRunsTheCommandOfItsButton) {
  using Items = std::vector<std::wstring>;
  // The module list's keys, with the list focused as a click focuses it.
  app_->ClickItem(2);
  ASSERT_EQ(app_->Focus(), app_->Control(IDL_MODULES));
  app_->PressCtrlKey(VK_UP, [&] { return app_->Items() == Items{a_, c_, b_}; });
  EXPECT_EQ(app_->Selection(), 1);
  app_->PressCtrlKey(VK_DOWN, [&] { return app_->Items() == Items{a_, b_, c_}; });
  EXPECT_EQ(app_->Selection(), 2);
  app_->PressKey(VK_DELETE);
  EXPECT_EQ(app_->Items(), (Items{a_, b_}));

  app_->PressKey(VK_INSERT);
  HWND dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dialog::FileNameBox(dlg), L"*.txm") << "Insert opened another dialog";
  dialog::ChooseFile(dlg, c_);
  app_->WaitClosed(dlg);
  app_->Sync();
  EXPECT_EQ(app_->Items(), (Items{a_, b_, c_}));

  app_->ClickItem(1);
  app_->PressKey(VK_RETURN);
  auto editors = EditorRuns();
  ASSERT_EQ(editors.size(), 1u) << "Enter started no editor";
  EXPECT_EQ(editors[0].Arguments(), (std::vector<std::string>{"/e", Narrow(b_)}));

  // The window's keys, from an edit field and from the list alike.
  app_->PressKey(VK_TAB);  // from the list to the opponent's path
  ASSERT_EQ(app_->Focus(), app_->Control(IDE_OPPONENT_PATH));
  const std::wstring project = *dir_ / L"keyed.txp";
  app_->PressCtrlKey('S', [&] { return DialogShown(); });
  dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  dialog::ChooseFile(dlg, project);
  app_->WaitClosed(dlg);
  app_->Sync();
  EXPECT_EQ(app_->Caption(), project) << "Ctrl+S did not save";
  EXPECT_TRUE(Exists(project));

  app_->PressCtrlKey('N', [&] { return app_->Items().empty(); });
  EXPECT_EQ(app_->Caption(), project);

  app_->PressCtrlKey('O', [&] { return DialogShown(); });
  dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dialog::FileNameBox(dlg), L"*.txp");
  dialog::ChooseFile(dlg, project);
  app_->WaitClosed(dlg);
  app_->Sync();
  EXPECT_EQ(app_->Items(), (Items{a_, b_, c_})) << "Ctrl+O did not open the project";

  app_->PressKey(VK_F9);
  EXPECT_TRUE(FirstGameMaximised()) << "F9 did not glue and run";
  EXPECT_EQ(ReadBytes(*dir_ / L"keyed.txc"), "a1\r\nb1\r\nc1\r\n");

  app_->ClickItem(0);
  app_->PressCtrlKey('F', [&] { return DialogShown(); });
  dlg = app_->WaitDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(TitleOf(dlg), L"Поиск");
  Send(GetDlgItem(dlg, IDC_INPUTQUERY_EDIT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
  dialog::PressOk(dlg);
  app_->WaitClosed(dlg);
  editors = EditorRuns();
  ASSERT_EQ(editors.size(), 2u) << "Ctrl+F found no line";
  EXPECT_EQ(editors[1].Arguments(), (std::vector<std::string>{"/e1", Narrow(c_)}));

  // Ctrl+N from the list.
  app_->ClickItem(0);
  app_->PressCtrlKey('N', [&] { return app_->Items().empty(); });
  ExpectNoDialog();
}

TEST_F(Keys, SaveAsByEitherKeyWritesAnotherFileWhichSaveThenWrites) {
  // The first Save asks for the name, as ever.
  const std::wstring first = *dir_ / L"first.txp";
  ChooseInDialog(kSaveProject, first);
  ASSERT_EQ(app_->Caption(), first);
  const std::optional<std::string> firstBytes = ReadBytes(first);
  ASSERT_TRUE(firstBytes);

  // Pressed from the module list and from an edit field; each pass: Save
  // as, an edit, Save. The files saved before stay as they were.
  struct Key {
    const char* name;
    std::function<void()> press;
  };
  const Key keys[] = {
      {"F12", [&] { app_->PressKey(VK_F12); }},
      {"Ctrl+Shift+S",
       [&] {
         app_->PressKeyWith({VK_CONTROL, VK_SHIFT}, 'S', [&] { return DialogShown(); });
       }},
  };
  std::vector<std::pair<std::wstring, std::string>> saved{{first, *firstBytes}};
  for (int pass = 0; pass < 3; ++pass) {
    const Key& key = keys[pass % 2];
    SCOPED_TRACE(std::string(key.name) + ", pass " + std::to_string(pass + 1));
    if (pass == 1) {
      app_->ClickItem(0);
      ASSERT_EQ(app_->Focus(), app_->Control(IDL_MODULES));
    }
    const std::wstring name = *dir_ / (L"copy " + std::to_wstring(pass) + L".txp");
    key.press();
    HWND dlg = app_->WaitDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dialog::FileNameBox(dlg), L"*.txp");
    EXPECT_EQ(dialog::FileTypes(dlg), std::vector<std::wstring>{L"Проект Velmoran"});
    dialog::ChooseFile(dlg, name);
    app_->WaitClosed(dlg);
    app_->Sync();
    ExpectNoDialog();
    EXPECT_EQ(app_->Caption(), name);
    // The state as the last file holds it: nothing changed since.
    EXPECT_EQ(ReadBytes(name), saved.back().second);

    const std::wstring opponent = L"enemy " + std::to_wstring(pass) + L".col";
    app_->SetText(IDE_OPPONENT_PATH, opponent);
    app_->Press(kSaveProject);
    app_->Sync();
    ExpectNoDialog();
    const std::optional<std::string> bytes = ReadBytes(name);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find(Ansi(opponent)), std::string::npos)
        << "Save did not write " << Narrow(name);
    for (const auto& [file, kept] : saved) EXPECT_EQ(ReadBytes(file), kept) << Narrow(file);
    saved.emplace_back(name, *bytes);
  }

  // Cancelled, by either key: nothing changes, no file is written.
  const WindowState before = State();
  const std::vector<std::wstring> files = FilesHere();
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    key.press();
    HWND dlg = app_->WaitDialog();
    ASSERT_NE(dlg, nullptr);
    dialog::Cancel(dlg);
    app_->WaitClosed(dlg);
    app_->Sync();
    ExpectNoDialog();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(FilesHere(), files);
  }
  for (const auto& [file, kept] : saved) EXPECT_EQ(ReadBytes(file), kept) << Narrow(file);
}

TEST_F(Keys, TheListsKeysEditTheTextInAnEditFieldAndRunNoCommand) {
  // A module selected, but the focus in the edit fields: Delete, Ctrl+Up
  // or Enter there would show as a change of the list or an editor.
  Send(app_->Control(IDL_MODULES), LB_SETCURSEL, 1);
  const WindowState listed = State();
  const struct {
    const char* name;
    int id;
  } fields[] = {{"opponent path", IDE_OPPONENT_PATH},
                {"game path", IDE_GAME_PATH},
                {"editor path", IDE_EDITOR_PATH}};
  for (const auto& field : fields) {
    SCOPED_TRACE(field.name);
    HWND edit = app_->Control(field.id);
    ASSERT_EQ(app_->Focus(), edit);
    const std::wstring kept = app_->Text(field.id);
    app_->SetText(field.id, L"one two three");
    Send(edit, EM_SETSEL, 0, 0);
    auto caret = [&] {
      DWORD start = 0, end = 0;
      Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      return start;
    };

    app_->PressKey(VK_DELETE);  // deletes the letter after the caret
    EXPECT_EQ(app_->Text(field.id), L"ne two three");
    app_->PressKey(VK_INSERT);
    app_->PressKey(VK_RETURN);
    EXPECT_EQ(app_->Text(field.id), L"ne two three");
    ExpectNoDialog();
    // Ctrl with an arrow moves the caret a word on or back; in a one-line
    // field Up goes as Left does and Down as Right.
    const struct {
      UINT key;
      DWORD caret;
    } moves[] = {{VK_RIGHT, 3}, {VK_RIGHT, 7}, {VK_UP, 3}, {VK_DOWN, 7}, {VK_LEFT, 3}};
    for (const auto& move : moves) {
      app_->PressCtrlKey(move.key, [&] { return caret() == move.caret; });
    }
    EXPECT_EQ(app_->Text(field.id), L"ne two three");
    EXPECT_EQ(app_->Focus(), edit);

    app_->SetText(field.id, kept);
    ExpectNoDialog();
    EXPECT_EQ(State(), listed) << "a key ran a command";
    app_->PressKey(VK_TAB);
  }
  EXPECT_TRUE(EditorRuns().empty());
  EXPECT_TRUE(GameRuns().empty());
}

}  // namespace
}  // namespace e2e
