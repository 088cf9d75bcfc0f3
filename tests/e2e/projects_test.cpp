// Opening and saving project files, New project, and dialogs the user
// cancels.
#include "app_test.h"

#include <functional>

namespace e2e {
namespace {

using Projects = AppTest;

RECT Rect(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

TEST_F(Projects, OpenAppendsTheModulesAndTakesGeometryPathsAndCaption) {
  std::wstring first = MakeFile(L"first.txm", "f\r\n");
  AddModule(first);
  app_->ClickItem(0);
  ProjectBytes file{.height = 400,
                    .width = 350,
                    .left = 200,
                    .opponent = "Z:\\enemies\\red army.col",
                    .game = "C:\\games\\v.exe",
                    .modules = {"C:\\mods\\one.txm", "C:\\mods\\two two.txm", "C:\\mods\\one.txm"}};
  std::wstring project = MakeFile(L"saved project.txp", file.Encode());

  EXPECT_EQ(ChooseInDialog(kOpenProject, project), L"*.txp");
  EXPECT_EQ(app_->Caption(), project);
  EXPECT_EQ(app_->Items(),
            (std::vector<std::wstring>{first, L"C:\\mods\\one.txm", L"C:\\mods\\two two.txm",
                                       L"C:\\mods\\one.txm"}));
  EXPECT_EQ(app_->Selection(), 0) << "the selection stays where it was";
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), L"Z:\\enemies\\red army.col");
  EXPECT_EQ(app_->Text(IDE_GAME_PATH), L"C:\\games\\v.exe");
  EXPECT_EQ(app_->Text(IDE_EDITOR_PATH), L"Far.lnk");
  RECT bounds = app_->Bounds();
  RECT wanted = Rect(200, 100, 350, 400);
  EXPECT_TRUE(EqualRect(&bounds, &wanted))
      << bounds.left << "," << bounds.top << " " << bounds.right - bounds.left << "x"
      << bounds.bottom - bounds.top;

  // New project empties the list only; Save then rewrites the opened file
  // without a dialog, now without modules.
  app_->Press(kNewProject);
  app_->Sync();
  EXPECT_TRUE(app_->Items().empty());
  EXPECT_EQ(app_->Caption(), project);
  EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), L"Z:\\enemies\\red army.col");
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
  file.modules.clear();
  EXPECT_EQ(ReadBytes(project), file.Encode());

  // That file, with no count field at all, adds no modules.
  AddModule(first);
  ChooseInDialog(kOpenProject, project);
  EXPECT_EQ(app_->Items(), (std::vector<std::wstring>{first}));
  ExpectNoDialog();
}

TEST_F(Projects, EdgeFilesOpenAsTheFormatSays) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> added;
    std::wstring opponent;
  };
  ProjectBytes zeroCount{
      .left = 10, .top = 20, .opponent = "", .game = "g.exe", .editor = "", .writeZeroCount = true};
  ProjectBytes emptyPaths{
      .left = 10, .top = 20, .opponent = "", .editor = "", .modules = {"m.txm"}};
  std::string zeroByte =
      ProjectBytes{
          .left = 10, .top = 20, .opponent = std::string("ab\0cd", 5), .game = "g", .editor = "e"}
          .Encode();
  const Case cases[] = {
      {"a count of 0", zeroCount.Encode(), {}, L""},
      {"empty paths", emptyPaths.Encode(), {L"m.txm"}, L""},
      {"a zero byte ends the text", zeroByte, {}, L"ab"},
  };
  std::vector<std::wstring> items;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring path = MakeFile(L"edge.txp", c.bytes);
    ChooseInDialog(kOpenProject, path);
    ExpectNoDialog();
    items.insert(items.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(app_->Items(), items);
    EXPECT_EQ(app_->Text(IDE_OPPONENT_PATH), c.opponent);
    EXPECT_EQ(app_->Caption(), path);
  }
}

TEST_F(Projects, ASavedPlaceAndSizeComeBackAfterAnotherProject) {
  std::wstring here = MakeFile(
      L"here.txp", ProjectBytes{.left = 200, .opponent = "o", .game = "g", .editor = "e"}.Encode());
  std::wstring there = MakeFile(L"there.txp", AnotherProject().Encode());
  ChooseInDialog(kOpenProject, here);
  // Saved from the window at 200, 100 with size 326 x 480.
  app_->Press(kSaveProject);
  app_->Sync();
  EXPECT_EQ(ReadBytes(here),
            (ProjectBytes{.left = 200, .opponent = "o", .game = "g", .editor = "e"}.Encode()));
  ChooseInDialog(kOpenProject, there);
  RECT bounds = app_->Bounds();
  RECT wanted = Rect(20, 30, 400, 300);
  EXPECT_TRUE(EqualRect(&bounds, &wanted));
  ChooseInDialog(kOpenProject, here);
  bounds = app_->Bounds();
  wanted = Rect(200, 100, 326, 480);
  EXPECT_TRUE(EqualRect(&bounds, &wanted));
  EXPECT_EQ(app_->Caption(), here);
}

TEST_F(Projects, AWindowNoMonitorShowsComesOntoTheScreenAndOneShownInPartStaysExactly) {
  const RECT area = PrimaryWorkArea();
  const LONG right = area.right, bottom = area.bottom;
  const struct {
    const char* what;
    ProjectBytes file;
    RECT wanted;
  } cases[] = {
      {"saved on a second monitor since unplugged",
       {.left = 3000, .top = 2000, .opponent = "o", .game = "g", .editor = "e"},
       Rect(right - 326, bottom - 480, 326, 480)},
      {"far up and to the left",
       {.left = -5000, .top = -5000, .opponent = "o", .game = "g", .editor = "e"},
       Rect(area.left, area.top, 326, 480)},
      {"larger than the screen, far away",
       {.height = 3000,
        .width = 4000,
        .left = 5000,
        .top = 5000,
        .opponent = "o",
        .game = "g",
        .editor = "e"},
       area},
      {"partly shown on the left",
       {.left = -100, .top = 50, .opponent = "o", .game = "g", .editor = "e"},
       Rect(-100, 50, 326, 480)},
      {"partly shown at the bottom right",
       {.left = right - 20, .top = bottom - 20, .opponent = "o", .game = "g", .editor = "e"},
       Rect(right - 20, bottom - 20, 326, 480)},
  };
  // Opened in turn, and again: the window comes where it came the first
  // time, and the project files keep their values.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", pass " + std::to_string(pass + 1));
      const std::wstring name = Widen(c.what) + L".txp";
      const std::wstring project =
          pass == 0 ? MakeFile(name, c.file.Encode()) : std::wstring(*dir_ / name);
      ChooseInDialog(kOpenProject, project);
      ExpectNoDialog();
      EXPECT_EQ(app_->Caption(), project);
      ExpectBounds(c.wanted);
      EXPECT_EQ(ReadBytes(project), c.file.Encode()) << "the project file was rewritten";
    }
  }
  // A later Save stores where the window is now.
  const std::wstring unplugged = *dir_ / (Widen(cases[0].what) + L".txp");
  ChooseInDialog(kOpenProject, unplugged);
  app_->Press(kSaveProject);
  app_->Sync();
  ProjectBytes moved = cases[0].file;
  moved.left = right - 326;
  moved.top = bottom - 480;
  EXPECT_EQ(ReadBytes(unplugged), moved.Encode());
}

// The save dialog asks, with the system's own question, before it gives the name of a file that
// exists: a module's source typed there by mistake, or another project. No keeps every file and the
// caption as they were, and the dialog open; Yes replaces the file. Save's
// first dialog and Save as alike; Save of the project's own file asks
// nothing.
TEST_F(Projects, SavingOverAnExistingFileAsksFirst) {
  const std::string source = "the module's source\r\n";
  const std::wstring module = MakeFile(L"a.txm", source);
  const std::string olderBytes = AnotherProject({"x.txm", "y.txm"}).Encode();
  const std::wstring older = MakeFile(L"older.txp", olderBytes);
  const std::wstring third = MakeFile(L"third.txp", std::string(5000, 'z'));
  app_->SetText(IDE_OPPONENT_PATH, L"e.col");
  const std::vector<std::wstring> files = FilesHere();
  ProjectBytes shown =
      WithBounds(app_->Bounds(), {.game = Ansi(kDefaultGame), .editor = Ansi(kDefaultEditor)});

  // The first Save, onto the module: No.
  const WindowState before = State();
  // (Windows names the file in its question; Wine 8 asks "File already
  // exists. Do you want to replace it?")
  EXPECT_NE(SaveOver(kSaveProject, module, IDNO), L"");
  ExpectNoDialog();
  EXPECT_EQ(State(), before);
  EXPECT_EQ(ReadBytes(module), source);
  EXPECT_EQ(FilesHere(), files);

  // The first Save, onto the older project: Yes.
  SaveOver(kSaveProject, older, IDYES);
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), older);
  EXPECT_EQ(ReadBytes(older), shown.Encode());

  // Save as onto the module, and onto the third file: No, twice.
  const std::string saved = shown.Encode();
  for (const std::wstring& onto : {module, third}) {
    SCOPED_TRACE(Narrow(onto));
    SaveOver(kSaveProjectAs, onto, IDNO);
    ExpectNoDialog();
    EXPECT_EQ(app_->Caption(), older);
    EXPECT_EQ(ReadBytes(module), source);
    EXPECT_EQ(ReadBytes(older), saved);
    EXPECT_EQ(ReadBytes(third), std::string(5000, 'z'));
  }

  // Save as onto the third file: Yes. A Save then writes it, asking nothing.
  SaveOver(kSaveProjectAs, third, IDYES);
  ExpectNoDialog();
  EXPECT_EQ(app_->Caption(), third);
  EXPECT_EQ(ReadBytes(third), saved);
  app_->SetText(IDE_OPPONENT_PATH, L"another.col");
  app_->Press(kSaveProject);
  app_->Sync();
  ExpectNoDialog();
  shown.opponent = "another.col";
  EXPECT_EQ(ReadBytes(third), shown.Encode());
  EXPECT_EQ(ReadBytes(older), saved);
  EXPECT_EQ(ReadBytes(module), source);
  EXPECT_EQ(FilesHere(), files);
}

TEST_F(Projects, EachDialogShowsItsFilterAndGivesATypedNameItsExtension) {
  MakeFile(L"alpha.txm", "a\r\n");
  MakeFile(L"enemy.col", "opponent");
  MakeFile(L"game.exe", "");
  MakeFile(L"far.exe", "");
  app_->SetText(IDE_OPPONENT_PATH, L"e.col");
  const struct {
    Command command;
    const wchar_t* filter;  // what the file type box shows
    const wchar_t* typed;   // a name without its extension
    const wchar_t* chosen;  // the file the command then took
    std::function<std::wstring()> taken;
  } cases[] = {
      {kSaveProject, L"Проект Velmoran", L"army", L"army.txp", [&] { return app_->Caption(); }},
      {kOpenProject, L"Проект Velmoran", L"army", L"army.txp", [&] { return app_->Caption(); }},
      {kAddModule, L"Модуль колонии", L"alpha", L"alpha.txm",
       [&] { return app_->Items().empty() ? std::wstring() : app_->Items().back(); }},
      {kPickOpponent, L"Колонния Velmoran", L"enemy", L"enemy.col",
       [&] { return app_->Text(IDE_OPPONENT_PATH); }},
      {kPickGame, L"Программа", L"game", L"game.exe", [&] { return app_->Text(IDE_GAME_PATH); }},
      {kPickEditor, L"Программа", L"far", L"far.exe", [&] { return app_->Text(IDE_EDITOR_PATH); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.name);
    app_->Press(c.command);
    HWND dlg = app_->WaitDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dialog::FileTypes(dlg), std::vector<std::wstring>{c.filter});
    EXPECT_EQ(dialog::ShownFileType(dlg), c.filter);
    dialog::ChooseFile(dlg, *dir_ / c.typed);
    app_->WaitClosed(dlg);
    app_->Sync();
    ExpectNoDialog();
    EXPECT_EQ(c.taken(), *dir_ / c.chosen);
  }
  EXPECT_TRUE(Exists(*dir_ / L"army.txp"));
  EXPECT_FALSE(Exists(*dir_ / L"army"));
}

TEST_F(Projects, CancellingAnyDialogChangesNothing) {
  AddModule(MakeFile(L"one.txm", "1\r\n"));
  AddModule(MakeFile(L"two.txm", "2\r\n"));
  app_->ClickItem(1);
  WindowState before = State();
  struct Case {
    Command command;
    const wchar_t* pattern;
  };
  const Case cases[] = {
      {kAddModule, L"*.txm"},     {kOpenProject, L"*.txp"}, {kSaveProject, L"*.txp"},
      {kPickOpponent, L"*.col"},  {kPickGame, L"*.exe"},    {kPickEditor, L"*.exe;*.lnk"},
      {kSaveProjectAs, L"*.txp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.name);
    EXPECT_EQ(CancelDialog(c.command), c.pattern);
    ExpectNoDialog();
    EXPECT_EQ(State(), before);
  }
  EXPECT_TRUE(EditorRuns().empty());
  EXPECT_TRUE(GameRuns().empty());
}

}  // namespace
}  // namespace e2e
