// Tests of the Windows side under Wine: the encodings, the shell launch, the
// desktop the window watcher searches, and the window's own pieces (module
// list box, file dialog helpers, pictures), each against the real system.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/watcher.h"
#include "pixels.h"
#include "platform/desktop_win32.h"
#include "platform/encoding.h"
#include "platform/owners_win32.h"
#include "platform/shell.h"
#include "project/module_list.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "ui/error_box.h"
#include "ui/file_dialogs.h"
#include "ui/list_box_module_list.h"
#include "ui/main_window.h"
#include "ui/pictures.h"

#include "shortcut_win32.h"
#include "temp_dir.h"

namespace {

using testing_support::TempDir;

// --- encodings ---------------------------------------------------------------

TEST(Encoding, Utf8RoundTripsThroughUtf16) {
  // The samples run from the empty string through ASCII to two- and three-byte UTF-8 sequences, so
  // a conversion that mixes up byte counts and character counts would lose or add something here.
  for (const char* text : {"", "Velmoran.exe", "Вражья колонния", "中文 ł é"}) {
    SCOPED_TRACE(text);
    const std::wstring wide = platform::Utf8ToWide(text);
    EXPECT_EQ(platform::WideToUtf8(wide), text);
  }
  // The round trip would also pass if both directions were wrong in the same way, so one result is
  // held against a wide literal as well.
  EXPECT_EQ(platform::Utf8ToWide("Поиск"), L"Поиск");
}

TEST(Encoding, EveryAnsiByteComesBackUnchanged) {
  // The loop skips whatever the conversion flags as lost, so on its own it would pass with nothing
  // compared. The plain path after it makes sure that ordinary text is not flagged.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string ansi(1, static_cast<char>(byte));
    bool lost = true;
    const std::string back = platform::WideToAnsi(platform::AnsiToWide(ansi), &lost);
    // Bytes the code page leaves undefined may not survive; every byte it
    // defines must.
    if (!lost) {
      EXPECT_EQ(back, ansi) << "byte " << byte;
    }
  }
  // Starting from true makes the last check prove that the call clears the flag itself and does
  // not merely leave it alone.
  bool lost = true;
  EXPECT_EQ(platform::WideToAnsi(L"Z:\\tmp\\a b.txm", &lost), "Z:\\tmp\\a b.txm");
  EXPECT_FALSE(lost);
}

TEST(Encoding, ACharacterOutsideTheCodePageIsFlaggedNotReplacedByALookAlike) {
  // U+0142 and U+4E2D are in neither code page 1251 nor 1252; a best fit
  // would turn the first into 'l' and name another file.
  for (const wchar_t* text : {L"\u0142", L"a\u4E2Db"}) {
    // It starts as false here, the opposite of the test above, so that a true afterwards can come
    // only from the call.
    bool lost = false;
    const std::string ansi = platform::WideToAnsi(text, &lost);
    EXPECT_TRUE(lost);
    EXPECT_EQ(ansi.find('l'), std::string::npos) << ansi;
    // The character that cannot be held leaves a '?' in its place, so the result still shows where
    // something was lost.
    EXPECT_NE(ansi.find('?'), std::string::npos) << ansi;
  }
}

// --- shell ---------------------------------------------------------------------

TEST(ShellOpen, AProgramThatIsNotThereIsReportedWithItsPathAndReason) {
  TempDir folder;
  // A fresh temporary folder makes certain that the program is absent, whatever the machine has
  // installed.
  const std::string missing = folder.Path("no-such-game.exe");
  const platform::Status status =
      platform::ShellOpen(platform::kNoWindow, "Open", "\"" + missing + "\"", "-comp2 0", SW_HIDE);
  ASSERT_FALSE(status.ok());
  // The quotes are part of the file argument that was passed in, and the error gives that argument
  // back as it was, quotes included.
  EXPECT_EQ(status.error().file, "\"" + missing + "\"");
  EXPECT_EQ(status.error().reason, "файл не найден");
}

TEST(ShellOpen, AProgramThatIsThereStarts) {
  // cmd /c exit ends at once and leaves nothing behind.
  const platform::Status status =
      platform::ShellOpen(platform::kNoWindow, "Open", "cmd.exe", "/c exit", SW_HIDE);
  EXPECT_TRUE(status.ok()) << status.error().reason;
}

TEST(ShellStart, HandsBackTheProcessItStartedWhichIsSeenToEnd) {
  // cmd /c exit ends at once and leaves nothing behind.
  auto started = platform::ShellStart(platform::kNoWindow, "Open", "cmd.exe", "/c exit", SW_HIDE);
  ASSERT_TRUE(started.ok()) << started.error().reason;
  // The result holds a pointer, so there are two things to check before the double dereference
  // below: that the call succeeded, and that it handed back a process.
  ASSERT_NE(*started, nullptr);
  platform::Process& process = **started;
  EXPECT_NE(process.Id(), platform::kNoProcess);
  // Bounded: cmd is given a minute to end.
  for (int i = 0; i < 600 && !process.Ended(); ++i) Sleep(100);
  // The loop makes at most 600 waits of 100 ms and leaves either because the process ended or
  // because the time ran out. Asking once more tells the two apart.
  EXPECT_TRUE(process.Ended());

  TempDir folder;
  const std::string missing = folder.Path("no-such-game.exe");
  // The path goes in without quotes here, unlike in the ShellOpen test, and the shell must give
  // the same reason for it.
  auto failed = platform::ShellStart(platform::kNoWindow, "Open", missing, "", SW_HIDE);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().reason, "файл не найден");
}

TEST(ShellErrorReason, NamesTheCommonFailuresAndNumbersTheRest) {
  // Codes 0 and SE_ERR_OOM share one text. 17 has no text of its own and so exercises the
  // fallback, which puts the number after the word for error.
  const struct {
    long long code;
    const char* reason;
  } cases[] = {
      {0, "недостаточно памяти"},
      {SE_ERR_OOM, "недостаточно памяти"},
      {SE_ERR_FNF, "файл не найден"},
      {SE_ERR_PNF, "путь не найден"},
      {SE_ERR_ACCESSDENIED, "нет доступа"},
      {SE_ERR_NOASSOC, "нет программы для этого типа файлов"},
      {SE_ERR_SHARE, "файл занят другой программой"},
      {17, "ошибка 17"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ShellErrorReason(c.code), c.reason) << c.code;
}

// --- the desktop the watcher searches ------------------------------------------

struct Received {
  // The wParam (the virtual key) and lParam of each WM_KEYDOWN, in order of arrival. Several
  // windows may share one record, as the two in the enumeration test do.
  std::vector<std::pair<WPARAM, LPARAM>> keys;
};

// The record is found through GWLP_USERDATA, which is still empty while the window is being
// created and stays null for windows made without a record, hence the check. Key presses end here;
// the rest, including the messages that set and read the title, needs the default handling.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    auto* received = reinterpret_cast<Received*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (received) received->keys.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A real top-level window that lives as long as the object. The window keeps a bare pointer to the
// Received it was given, so that record must be declared before the window and outlive it.
class TopLevel {
 public:
  TopLevel(const wchar_t* title, Received* received) {
    // The class is registered once per process, by whichever object is built first, and its atom
    // is reused afterwards. Registering the same name a second time would fail and give 0 for an
    // atom.
    static const ATOM atom = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"ColonyWin32TestWindow";
      return RegisterClassW(&wc);
    }();
    // The class is passed by its atom, cast to a string pointer as CreateWindowExW allows.
    // WS_VISIBLE is left out, so the window stays hidden until something shows it; the maximising
    // test relies on that.
    hwnd_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), title,
                            WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(received));
  }
  ~TopLevel() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  // The desktop interface names windows by WindowId, which here is the handle's value in another
  // type. The enumeration test casts it back the same way.
  platform::WindowId id() const { return reinterpret_cast<platform::WindowId>(hwnd_); }

 private:
  HWND hwnd_ = nullptr;
};

// EnumWindows' callback: CALLBACK (stdcall on i686), which no lambda
// converts to.
BOOL CALLBACK AppendWindow(HWND hwnd, LPARAM list) {
  // The LPARAM carries the caller's vector through EnumWindows. Returning TRUE keeps the
  // enumeration going; FALSE would end it at this window.
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

TEST(Win32Desktop, WalksTheTopLevelWindowsInTheSystemsOrder) {
  Received received;
  TopLevel first(L"Garnovex first", &received);
  TopLevel second(L"Garnovex second", &received);
  ASSERT_TRUE(first.hwnd() && second.hwnd());
  // The system's own enumeration is the yardstick. It covers the windows of the whole desktop and
  // not just the two made here, so the two walks run one right after the other, with no window
  // created or destroyed by the test in between.
  std::vector<HWND> expected;
  EnumWindows(AppendWindow, reinterpret_cast<LPARAM>(&expected));
  platform::Win32Desktop desktop;
  std::vector<HWND> walked;
  desktop.EnumTopLevel([&](platform::WindowId id) {
    walked.push_back(reinterpret_cast<HWND>(id));
    return true;
  });
  EXPECT_EQ(walked, expected);

  // Stopping the walk stops it.
  int visits = 0;
  // The callback returns true for the first window (1 < 2) and false for the second (2 < 2 fails),
  // so the walk must end after exactly two visits. The two windows above guarantee that there is a
  // second one to visit.
  desktop.EnumTopLevel([&](platform::WindowId) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);

  // Each window's process is known: these are the test's own.
  EXPECT_EQ(desktop.ProcessOf(first.id()), GetCurrentProcessId());
  EXPECT_EQ(desktop.ProcessOf(second.id()), GetCurrentProcessId());
}

TEST(Win32Desktop, ReadsTitlesIntoTheWatchersBuffer) {
  TopLevel plain(L"Garnovex 2.0", nullptr);
  platform::Win32Desktop desktop;
  EXPECT_EQ(desktop.Title(plain.id()), std::optional<std::string>("Garnovex 2.0"));

  // An empty title and no title are different answers: a window without a caption gives "", while
  // a window that no longer exists gives nullopt, as checked at the end.
  TopLevel untitled(L"", nullptr);
  EXPECT_EQ(desktop.Title(untitled.id()), std::optional<std::string>(""));

  // The title has 8 + 2000 = 2008 characters, all ASCII and so one byte each. It must be cut to
  // the buffer's size less one byte for the terminating NUL, with its beginning kept.
  const std::wstring longTitle = L"Garnovex" + std::wstring(2000, L'x');
  TopLevel wordy(longTitle.c_str(), nullptr);
  const std::optional<std::string> title = desktop.Title(wordy.id());
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->size(), platform::kTitleBufferBytes - 1);
  EXPECT_EQ(title->substr(0, 8), "Garnovex");

  // The handle is kept beyond the inner block, where the destructor has destroyed the window, so
  // that Title is asked about a window that is gone.
  HWND gone = nullptr;
  {
    TopLevel closed(L"Garnovex closed", nullptr);
    gone = closed.hwnd();
  }
  EXPECT_EQ(desktop.Title(reinterpret_cast<platform::WindowId>(gone)), std::nullopt);
}

TEST(Win32Desktop, SendsTheGameF2AndMaximisesIt) {
  Received received;
  TopLevel game(L"Garnovex", &received);
  platform::Win32Desktop desktop;
  desktop.SendF2(game.id());
  // Sent, not posted: it has arrived when the call returns.
  ASSERT_EQ(received.keys.size(), 1u);
  EXPECT_EQ(received.keys[0].first, static_cast<WPARAM>(VK_F2));
  EXPECT_EQ(received.keys[0].second, 0);
  // The window starts out neither maximised nor visible, so both checks after the call show what
  // ShowMaximized did.
  EXPECT_FALSE(IsZoomed(game.hwnd()));
  desktop.ShowMaximized(game.id());
  EXPECT_TRUE(IsZoomed(game.hwnd()));
  EXPECT_TRUE(IsWindowVisible(game.hwnd()));
}

// --- the module list box -------------------------------------------------------

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // WS_POPUP lets the control exist without a parent window. LBS_SORT is left out because the
    // order of the items matters: with it the box would arrange them by text.
    listBox_ = CreateWindowExW(0, WC_LISTBOXW, nullptr, WS_POPUP | LBS_NOTIFY, 0, 0, 200, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(listBox_, nullptr);
    list_.Attach(listBox_);
  }
  void TearDown() override { DestroyWindow(listBox_); }

  // Reads the item from the control itself, past list_. LB_GETTEXTLEN leaves out the terminating
  // NUL, which LB_GETTEXT then writes over the string's own terminator. The index must be that of
  // an existing item: LB_ERR is -1 and would turn into an enormous length.
  std::wstring Shown(int index) const {
    std::wstring text(static_cast<std::size_t>(SendMessageW(listBox_, LB_GETTEXTLEN, index, 0)),
                      L'\0');
    SendMessageW(listBox_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  int ShownCount() const { return static_cast<int>(SendMessageW(listBox_, LB_GETCOUNT, 0, 0)); }

  HWND listBox_ = nullptr;
  // The wrapper under test. The tests compare what it reports with what Shown and ShownCount read
  // from the control, so that the two cannot drift apart unnoticed.
  ui::ListBoxModuleList list_;
};

TEST_F(ListBoxTest, KeepsEveryItemsBytesAndShowsItsText) {
  // Bytes some code pages leave undefined come back exactly as they went in.
  const std::vector<std::string> items = {"C:\\war\\a.txm", "C:\\war\\\x81\x8d\x90.txm",
                                          "C:\\war\\a.txm", ""};
  for (const std::string& item : items) list_.Append(item);
  // One path is listed twice and the last item is empty: duplicates must not be merged, and an
  // empty name still takes up a row.
  EXPECT_EQ(project::Items(list_), items);
  EXPECT_EQ(ShownCount(), 4);
  EXPECT_EQ(Shown(0), L"C:\\war\\a.txm");
  // What is displayed is the converted text, and some of these bytes may not convert back. The
  // list must therefore keep the bytes themselves and not recover them from the control.
  EXPECT_EQ(Shown(1), platform::AnsiToWide(items[1]));
  EXPECT_EQ(list_.Selection(), -1);
}

TEST_F(ListBoxTest, TheListCommandsWorkOnTheListBox) {
  for (const char* item : {"a", "b", "c"}) list_.Append(item);
  // The selection is made on the control and not through Select, so the commands below work only
  // if list_ takes notice of what the user picked.
  SendMessageW(listBox_, LB_SETCURSEL, 0, 0);  // the user selects "a"
  // The selection travels with the item: from a b c with "a" at 0, the first call gives b a c with
  // 1 selected, the second b c a with 2.
  project::MoveDown(list_);
  project::MoveDown(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(list_.Selection(), 2);
  EXPECT_EQ(Shown(2), L"a");
  project::MoveUp(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(static_cast<int>(SendMessageW(listBox_, LB_GETCURSEL, 0, 0)), 1);

  // Removes the selected item, which is the "a" that MoveUp has just put at index 1.
  project::RemoveModule(list_);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(ShownCount(), 2);
  EXPECT_EQ(Shown(1), L"c");

  // An index of -1 clears the selection. RemoveModule then has nothing to work on and must leave
  // both items in place.
  list_.Select(-1);
  EXPECT_EQ(list_.Selection(), -1);
  project::RemoveModule(list_);
  EXPECT_EQ(list_.Count(), 2);

  project::NewProject(list_);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(ShownCount(), 0);
}

// A list box has no message that changes an item's text. Deleting and inserting would drop the
// selection when the item is the selected one, so the test replaces the selected item first and
// then one above it.
TEST_F(ListBoxTest, ReplacingAnItemKeepsTheSelectionWhereItIs) {
  for (const char* item : {"a", "b"}) list_.Append(item);
  list_.Select(1);
  list_.SetItem(1, "B");
  EXPECT_EQ(list_.Selection(), 1);
  EXPECT_EQ(Shown(1), L"B");
  list_.SetItem(0, "A");
  EXPECT_EQ(list_.Selection(), 1);
  EXPECT_EQ(project::Items(list_), (std::vector<std::string>{"A", "B"}));
}

// --- the main window's Open project -------------------------------------------

// Logs the window's bounds each time they change, as "h w l t".
LRESULT CALLBACK LogBounds(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR log) {
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // With both flags set the window neither moved nor changed size, as when just its z-order or
    // activation changes. A move alone or a resize alone still passes and is logged.
    if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
      RECT r;
      GetWindowRect(hwnd, &r);
      reinterpret_cast<std::vector<std::string>*>(log)->push_back(
          std::to_string(r.bottom - r.top) + " " + std::to_string(r.right - r.left) + " " +
          std::to_string(r.left) + " " + std::to_string(r.top));
    }
  }
  // Passing the message on leaves the main window's own handling in force, so the log does not
  // alter the behaviour it watches.
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window_.Create(GetModuleHandleW(nullptr)));
    // The window gets known bounds before the log is attached. This first placement therefore
    // leaves no entry, and moves_ is still empty when a test begins.
    SetWindowPos(window_.hwnd(), nullptr, 10, 20, project::kDefaultWidth, project::kDefaultHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowSubclass(window_.hwnd(), LogBounds, 0, reinterpret_cast<DWORD_PTR>(&moves_));
  }
  void TearDown() override {
    DestroyWindow(window_.hwnd());
    // Closing the window ends the message loop it would run in: the quit
    // it posts must not end the next test's dialogs.
    MSG message;
    // PeekMessageW returns nonzero for WM_QUIT too, so this loop goes on until the thread's queue
    // is empty, where a GetMessageW loop would stop at the quit.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The file name is the same on each call, so a second project written within a test takes the
  // place of the first.
  std::string WriteProject(const std::string& bytes) { return folder_.Write("army.txp", bytes); }

  TempDir folder_;
  ui::MainWindow window_;
  // The subclass holds this vector's address, so the window has to be destroyed before the
  // fixture's members are. TearDown sees to that.
  std::vector<std::string> moves_;
};

TEST_F(MainWindowTest, OpenSetsCaptionThenGeometryOneValueAtATimeThenPathsAndAppendsModules) {
  // The geometry is given as height, width, left, top, the same order in which LogBounds writes
  // it.
  const project::ProjectData data{{500, 400, 30, 40}, "e.col", "g.exe", "f.lnk", {"m1", "m2"}};
  const std::string path = WriteProject(project::EncodeProject(data));
  ASSERT_TRUE(window_.OpenProject(path));
  // From 326 wide at (10, 20), the height becomes 500, then the width 400, then left 30, then top
  // 40. A single combined move would leave one entry in place of these four.
  EXPECT_EQ(moves_, (std::vector<std::string>{"500 326 10 20", "500 400 10 20", "500 400 30 20",
                                              "500 400 30 40"}));
  EXPECT_EQ(window_.Caption(), path);
  EXPECT_EQ(window_.Snapshot(), data);

  // Opening again appends the modules after those listed.
  ASSERT_TRUE(window_.OpenProject(path));
  EXPECT_EQ(project::Items(window_.Modules()), (std::vector<std::string>{"m1", "m2", "m1", "m2"}));

  // A file without modules leaves the list as it is.
  ASSERT_TRUE(window_.OpenProject(
      WriteProject(project::EncodeProject({data.geometry, "e", "g", "f", {}}))));
  // The count stays at the four modules from the two earlier openings, although this file was
  // opened successfully.
  EXPECT_EQ(window_.Modules().Count(), 4);
}

TEST_F(MainWindowTest, ABadOrMissingFileChangesNothing) {
  // Cutting the encoded project to 40 bytes leaves a file that begins like a project but ends too
  // early.
  const std::string broken =
      WriteProject(project::EncodeProject({{1, 2, 3, 4}, "e", "g", "f", {"module"}}).substr(0, 40));
  const project::ProjectData before = window_.Snapshot();
  for (const std::string& path : {broken, folder_.Path("none.txp")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(window_.OpenProject(path));
    // An empty log shows that the geometry was not applied before the failure came to light, so
    // the whole file has to be read before the window is touched.
    EXPECT_TRUE(moves_.empty());
    EXPECT_EQ(window_.Caption(), project::kDefaultTitle);
    EXPECT_EQ(window_.Snapshot(), before);
  }
}

// --- file dialog helpers ---------------------------------------------------------

// A literal with the NULs inside it, without the one the compiler adds.
template <std::size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
  // N counts the terminating NUL, hence N - 1. The length must be passed because building the
  // string from the pointer alone would stop at the first NUL inside it.
  return std::wstring(text, N - 1);
}

TEST(DoubleNulFilter, SplitsAtEveryBarAndEndsWithTwoNuls) {
  // Of the two NULs at the end, one closes the last part and the other closes the list. They count
  // towards the string's length, so the comparison covers them too.
  EXPECT_EQ(ui::DoubleNulFilter(L"Модуль колонии|*.txm"), WithNuls(L"Модуль колонии\0*.txm\0\0"));
  EXPECT_EQ(ui::DoubleNulFilter(L"Программа|*.exe;*.lnk"), WithNuls(L"Программа\0*.exe;*.lnk\0\0"));
  EXPECT_EQ(ui::DoubleNulFilter(L"a|b|c|d"), WithNuls(L"a\0b\0c\0d\0\0"));
}

class Com : public ::testing::Test {
 protected:
  // Shell links are COM objects, so COM must be running on this thread before a shortcut is made
  // or resolved. TearDown balances the call on the same thread.
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

using testing_support::MakeShortcut;

TEST_F(Com, AShortcutGivesItsTargetAndAnythingElseItself) {
  TempDir folder;
  const std::wstring target = folder / L"far.exe";
  // Creates an empty file for the shortcuts to point at. The owning handle is a temporary, so the
  // file is closed again by the end of the statement.
  platform::UniqueHandle(
      CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  const std::wstring shortcut = folder / L"Far.lnk";
  // The extension is in capitals to check that shortcuts are recognised whatever its case.
  const std::wstring upper = folder / L"FAR2.LNK";
  ASSERT_TRUE(MakeShortcut(shortcut, target));
  ASSERT_TRUE(MakeShortcut(upper, target));

  // Windows paths may come back from the shell in a different case, so these comparisons ignore it
  // (the TRUE argument); -1 means that the strings end at their NUL.
  EXPECT_EQ(
      CompareStringOrdinal(ui::ResolveShortcut(shortcut).c_str(), -1, target.c_str(), -1, TRUE),
      CSTR_EQUAL)
      << platform::WideToUtf8(ui::ResolveShortcut(shortcut));
  EXPECT_EQ(CompareStringOrdinal(ui::ResolveShortcut(upper).c_str(), -1, target.c_str(), -1, TRUE),
            CSTR_EQUAL);
  // A file that is no shortcut must come back character for character, so this comparison is
  // exact.
  EXPECT_EQ(ui::ResolveShortcut(target), target);
  // A ".lnk" that is no shortcut is passed on as it is: the shell decides.
  const std::wstring missing = folder / L"missing.lnk";
  EXPECT_EQ(ui::ResolveShortcut(missing), missing);
}

// --- pictures and title -----------------------------------------------------------

// The colour a picture leaves at (x, y) when drawn over magenta.
COLORREF PixelOf(HIMAGELIST list, int index, int x, int y) {
  // ILD_TRANSPARENT leaves the pixels outside the picture's mask undrawn, so a magenta result
  // means that the picture is transparent at that point.
  return testing_support::PixelAfter(
      ui::kPictureSize, ui::kPictureSize, x, y,
      [&](HDC dc, const RECT&) { ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT); });
}

TEST(Pictures, TheToolbarHasEachNamedPictureWithATransparentBackground) {
  const platform::UniqueImageList pictures = ui::CreateToolBarImages();
  ASSERT_TRUE(pictures);
  HIMAGELIST list = pictures.get();
  EXPECT_EQ(ImageList_GetImageCount(list), ui::kToolBarPictureCount);
  int width = 0, height = 0;
  ImageList_GetIconSize(list, &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  // The blank page: the corner is background, the page's outline black,
  // its inside white.
  const int page = static_cast<int>(ui::Picture::kNewPage);
  EXPECT_EQ(PixelOf(list, page, 0, 0), RGB(255, 0, 255));
  EXPECT_EQ(PixelOf(list, page, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(list, page, 4, 8), RGB(255, 255, 255));
  // The arrow up is red inside.
  EXPECT_EQ(PixelOf(list, static_cast<int>(ui::Picture::kArrowUp), 7, 10), RGB(255, 0, 0));
}

TEST(Pictures, ThePickersHandHasAGreyedOutlineForTheDisabledState) {
  const platform::UniqueImageList pictures = ui::CreatePickerImages();
  ASSERT_TRUE(pictures);
  HIMAGELIST list = pictures.get();
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int skin = 0, grey = 0, black = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (PixelOf(list, ui::kPickerNormal, x, y) == RGB(255, 224, 192)) ++skin;
      const COLORREF disabled = PixelOf(list, ui::kPickerDisabled, x, y);
      if (disabled == RGB(128, 128, 128)) ++grey;
      // Counts pure black and the skin colour alike, so a total of zero means that the disabled
      // picture kept neither of them.
      if (disabled == RGB(0, 0, 0) || disabled == RGB(255, 224, 192)) ++black;
    }
  }
  // Out of 256 pixels, more than 20 is a low bar that leaves the exact drawing open. It keeps a
  // blank picture from passing, which the check for zero below would accept.
  EXPECT_GT(skin, 20);
  EXPECT_GT(grey, 20);
  EXPECT_EQ(black, 0);
}

TEST(ApplicationTitle, IsTheProgramFileNameWithoutItsExtension) {
  // The expected title is this test program's own file name, so renaming the executable means
  // changing it here as well.
  EXPECT_EQ(ui::ApplicationTitle(), L"colony_win32_tests");
}

}  // namespace
