#pragma once
// What every end-to-end test of the window shares: a fresh folder, the
// program started in it, and the steps a user takes over and over (choose a
// file in a dialog, answer the error box, ask for an error line).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
#include "project/project_state.h"
#include "project_bytes.h"
#include "ui/ids.h"

namespace e2e {

// What the window shows before any project: the program's own defaults.
// The three paths are written out, not derived from the program's
// constants, so that a changed constant fails here ("колонния" misspelt,
// as the tool has always filled the field).
inline const std::wstring kDefaultTitle = Widen(project::kDefaultTitleUtf8);
inline const std::wstring kDefaultOpponent = L"Вражья колонния";
inline const std::wstring kDefaultGame = L"Velmoran.exe";
inline const std::wstring kDefaultEditor = L"Far.lnk";
// The error box's caption is the program's file name without its
// extension. Written out, not derived: it is how the tests see that the
// program is ColonyGlue.exe.
inline const std::wstring kAppTitle = L"ColonyGlue";

// Paths and project strings are bytes in the system's ANSI code page.
inline std::string Ansi(const std::wstring& text) { return platform::WideToAnsi(text); }

// A name, ending in ending, that the system's ANSI code page cannot hold
// ("café" under 1251, "ёлка" under 1252); fails the test when the code page
// holds all of the candidates.
std::wstring NameOutsideTheCodePage(const std::wstring& ending);

// The bytes of text in code page 1251, converted by that code page's
// number: what the program must write on a Russian system, found without
// the program's own conversions.
std::string Cp1251(const std::wstring& text);

using testing_support::AnotherProject;
using testing_support::Int32;
using testing_support::ProjectBytes;
using testing_support::Str;

// FILE with the window's place and size as BOUNDS gives them: what Save
// writes of a window there.
//   WithBounds(app_->Bounds(), {.game = Ansi(game), .modules = {Ansi(a)}})
inline ProjectBytes WithBounds(const RECT& bounds, ProjectBytes file) {
  file.height = bounds.bottom - bounds.top;
  file.width = bounds.right - bounds.left;
  file.left = bounds.left;
  file.top = bounds.top;
  return file;
}

// Everything the window shows of the project, to see that a step changed
// nothing.
struct WindowState {
  std::wstring caption, opponent, game, editor;  // the caption and the three paths
  std::vector<std::wstring> items;
  int selection = -1;
  RECT bounds{};
  friend bool operator==(const WindowState& a, const WindowState& b) {
    return a.caption == b.caption && a.opponent == b.opponent && a.game == b.game &&
           a.editor == b.editor && a.items == b.items && a.selection == b.selection &&
           EqualRect(&a.bounds, &b.bounds);
  }
};
void PrintTo(const WindowState& s, std::ostream* os);

// The work area of the primary monitor, the one monitor of the test
// display (its whole screen, less a taskbar if one is there).
RECT PrimaryWorkArea();

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the test's folder; returns its full path. name may lead
  // through folders made with MakeFolder.
  std::wstring MakeFile(const std::wstring& name, std::string_view bytes);
  std::wstring MakeFolder(const std::wstring& name);
  // A shortcut (.lnk) in the test's folder pointing at target.
  std::wstring MakeShortcut(const std::wstring& name, const std::wstring& target);
  // The names of the files in the test's folder, sorted.
  std::vector<std::wstring> FilesHere() const;
  // The stand-ins copied into the test's folder, whose name has a space.
  std::wstring CopyGameStandin();
  std::wstring CopyEditorStandin();
  // A stand-in copied to name in the test's folder.
  std::wstring CopyStandinAs(const std::wstring& from, const std::wstring& name);

  // Presses a command that shows a file dialog and chooses path in it.
  // Returns the pattern the dialog's file name box opened with.
  std::wstring ChooseInDialog(const Command& command, const std::wstring& path);
  // Presses a command that shows a file dialog and cancels it.
  std::wstring CancelDialog(const Command& command);
  // Presses a command that shows the save dialog, chooses path, a file that
  // exists, and answers the system's question whether to replace it with
  // answer: IDYES, or IDNO, after which the dialog, back on the screen, is
  // cancelled. Returns what the question says.
  std::wstring SaveOver(const Command& command, const std::wstring& path, int answer);
  void AddModule(const std::wstring& path) { ChooseInDialog(kAddModule, path); }

  // Waits for the error box, reads it, presses OK and waits until the
  // program is back in its message loop.
  dialog::MessageBoxView AnswerErrorBox();
  // Waits for the program's Yes/No question (the application title above
  // it), answers it with answer (IDYES, IDNO) and waits until the program
  // is back in its message loop; the question's text, empty when none
  // came.
  std::wstring AnswerQuestion(int answer);
  // Expects an error box under the application title with the stop icon
  // and one OK button, whose text holds every piece; answers it.
  void ExpectErrorBox(const std::vector<std::wstring>& pieces);

  // Find error line: presses the button, types text into the input dialog
  // and confirms it. Returns what the dialog's field held when it opened
  // and how much of it was selected.
  struct InputSeen {
    std::wstring caption, prompt, text;
    DWORD selStart = 0, selEnd = 0;
  };
  InputSeen FindErrorLine(const std::wstring& text);

  // Waits until every editor stand-in started so far has logged and ended:
  // the stand-in's own program, or a copy named program.
  std::vector<StandinRun> EditorRuns(const std::wstring& program = L"editor-standin.exe");
  std::vector<StandinRun> GameRuns() const { return log_.Runs("game"); }
  // Waits until the program has started its first game and that game's
  // window got maximised (F2 comes before it).
  bool FirstGameMaximised() const;
  // Game stand-ins started by the program that are still running.
  std::vector<ProcessInfo> RunningGames() const;

  WindowState State() const;
  void ExpectNoDialog() const;
  // The program's window has exactly these bounds.
  void ExpectBounds(const RECT& wanted) const;

  std::unique_ptr<TempDir> dir_;
  StandinLog log_{L""};
  std::unique_ptr<App> app_;
};

}  // namespace e2e
