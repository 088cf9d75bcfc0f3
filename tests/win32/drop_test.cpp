// Files dropped on the main window, as the shell hands them over: a real
// dropped-files handle (DROPFILES in global memory) in WM_DROPFILES, sent to
// a MainWindow of the test's own. The handle lives in the process that
// reads it, as the shell makes it: another process's handle would mean
// nothing here, which is why this runs in-process and not from outside.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "platform/encoding.h"
#include "platform/owners_win32.h"
#include "project/module_list.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "shortcut_win32.h"
#include "temp_dir.h"
#include "ui/controls.h"
#include "ui/main_window.h"

namespace {

using testing_support::TempDir;
using win32_test::Click;
using win32_test::DialogScript;

// A message box shows its text in the static with this id.
constexpr int kMessageBoxText = 0xFFFF;

// A dropped-files handle as the shell makes one: DROPFILES, then each path
// with its NUL, then one more NUL, in movable global memory.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  std::size_t chars = 1;
  for (const std::wstring& path : paths) chars += path.size() + 1;
  HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  if (memory == nullptr) return nullptr;
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->pt = POINT{40, 200};
  files->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(files) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    path.copy(at, path.size());
    at += path.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class Drop : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ASSERT_TRUE(window_.Create(GetModuleHandleW(nullptr)));
  }
  void TearDown() override {
    DestroyWindow(window_.hwnd());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  std::wstring File(const std::wstring& name, std::string_view bytes = "m\r\n") {
    const std::wstring path = folder_ / name;
    const platform::UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_TRUE(file) << "cannot make " << platform::WideToUtf8(path);
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return path;
  }

  // Drops paths on the window as the shell does, and answers the error box
  // that comes, if one does: returns its text.
  std::optional<std::wstring> DropOn(const std::vector<std::wstring>& paths) {
    std::optional<std::wstring> told;
    DialogScript script(
        [&](HWND box) {
          told = ui::WindowText(GetDlgItem(box, kMessageBoxText));
          Click(GetDlgItem(box, IDOK));
        },
        window_.hwnd());
    HDROP drop = MakeDrop(paths);
    EXPECT_NE(drop, nullptr);
    // The window owns the handle from here and lets it go.
    SendMessageW(window_.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return told;
  }

  static std::string Ansi(const std::wstring& path) { return platform::WideToAnsi(path); }

  const platform::ComApartment com_;  // a dropped shortcut is read through COM
  TempDir folder_;
  ui::MainWindow window_;
};

TEST_F(Drop, TheWindowTakesDroppedFiles) {
  EXPECT_NE(GetWindowLongPtrW(window_.hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

TEST_F(Drop, ModulesAreAppendedInTheShellsOrderAndOneProjectIsOpened) {
  const std::wstring a = File(L"alpha.txm"), b = File(L"beta part.txm"), c = File(L"gamma.TXM");
  const project::ProjectData saved{{500, 400, 30, 40}, "e.col", "g.exe", "f.lnk", {"m1", "m2"}};
  const std::wstring project = File(L"army.txp", project::EncodeProject(saved));
  const std::wstring upper = File(L"ARMY2.TXP", project::EncodeProject(saved));
  const std::wstring link = folder_ / L"to alpha.lnk";
  ASSERT_TRUE(testing_support::MakeShortcut(link, a));

  struct Step {
    const char* what;
    std::vector<std::wstring> dropped;
    std::vector<std::string> added;
    std::string caption;  // empty: unchanged
  };
  const Step steps[] = {
      {"one module", {b}, {Ansi(b)}, ""},
      {"modules, in the order given", {c, a, b}, {Ansi(c), Ansi(a), Ansi(b)}, ""},
      {"one project", {project}, saved.modules, Ansi(project)},
      {"one project, its name in capitals", {upper}, saved.modules, Ansi(upper)},
      {"a project among modules is one more module", {a, project}, {Ansi(a), Ansi(project)}, ""},
      {"two projects are two modules", {project, upper}, {Ansi(project), Ansi(upper)}, ""},
      {"a shortcut stands for its target", {link}, {Ansi(a)}, ""},
  };
  std::vector<std::string> items;
  std::wstring caption = platform::Utf8ToWide(project::kDefaultTitleUtf8);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(DropOn(step.dropped), std::nullopt) << "an error box";
    items.insert(items.end(), step.added.begin(), step.added.end());
    if (!step.caption.empty()) caption = platform::AnsiToWide(step.caption);
    EXPECT_EQ(project::Items(window_.Modules()), items);
    EXPECT_EQ(window_.Caption(), caption);
  }
  // The opened project also brought its geometry and paths.
  EXPECT_EQ(window_.Snapshot().geometry, saved.geometry);
  EXPECT_EQ(window_.Snapshot().opponent, "e.col");
}

TEST_F(Drop, AFolderOrAPathOutsideTheCodePageIsRefusedAndNothingIsAdded) {
  const std::wstring a = File(L"alpha.txm");
  const std::wstring folder = folder_ / L"colonies.txp";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  std::wstring outside;
  for (const wchar_t* candidate : {L"łódź.txm", L"café.txm", L"ёлка.txm"}) {
    bool lost = false;
    platform::WideToAnsi(candidate, &lost);
    if (lost) {
      outside = File(candidate);
      break;
    }
  }
  ASSERT_FALSE(outside.empty()) << "code page " << GetACP() << " holds every candidate";
  const std::string broken = folder_.Write("broken.txp", "\x01\x02");

  window_.DropFiles({});  // nothing dropped: nothing happens
  const project::ProjectData before = window_.Snapshot();
  const struct {
    const char* what;
    std::vector<std::wstring> dropped;
    std::wstring told;
  } cases[] = {
      {"a folder after a module",
       {a, folder},
       L"Нельзя добавить в проект " + folder + L": это папка, а не файл."},
      {"a folder named like a project",
       {folder},
       L"Нельзя добавить в проект " + folder + L": это папка, а не файл."},
      {"a path outside the code page before a module",
       {outside, a},
       L"Путь " + outside + L" нельзя передать: в нём есть символы вне кодовой страницы системы."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DropOn(c.dropped), std::optional<std::wstring>(c.told));
    EXPECT_EQ(window_.Snapshot(), before);
    EXPECT_EQ(window_.Caption(), platform::Utf8ToWide(project::kDefaultTitleUtf8));
  }
  // A project that cannot be read is refused as Open project refuses it.
  const std::optional<std::wstring> told = DropOn({platform::AnsiToWide(broken)});
  ASSERT_TRUE(told.has_value());
  EXPECT_NE(told->find(platform::AnsiToWide(broken)), std::wstring::npos) << *told;
  EXPECT_EQ(window_.Snapshot(), before);
  EXPECT_EQ(window_.Caption(), platform::Utf8ToWide(project::kDefaultTitleUtf8));
}

}  // namespace
