// Windows only: files another program holds open (share mode 0 on both
// sides, as the game or an editor may hold them), names that differ only in
// case, devices that open like files, read-only leftovers, and processes
// ended while they write a file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "colony/locator.h"
#include "colony/gluer.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/owners_win32.h"
#include "project/project_file.h"
#include "given_path.h"
#include "temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// The file open in "another program": no sharing, as the program opens it,
// or, as a game may hold the colony it plays, letting others read it.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path, DWORD share = 0)
      : h_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  bool ok() const { return static_cast<bool>(h_); }

 private:
  platform::UniqueHandle h_;
};

// The ways a game may hold the colony it plays.
constexpr struct {
  const char* name;
  DWORD share;
} kHolds[] = {{"sharing nothing", 0}, {"letting others read", FILE_SHARE_READ}};

TEST(HeldOpenFiles, ModuleHeldOpenFailsTheGlue) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a\r\n");
  const std::string b = dir.Write("b.txm", "b\r\n");
  HeldOpen held(b);
  ASSERT_TRUE(held.ok());
  auto r = colony::Glue(dir.Path("p.txp"), {a, b});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, b);
  EXPECT_EQ(r.error().reason, "файл занят другой программой");
  EXPECT_FALSE(testing_support::Exists(dir.Path("p.txc")));
  auto located = colony::Locate({b}, 1);
  ASSERT_FALSE(located);
  EXPECT_EQ(located.error().reason, "файл занят другой программой");
}

// A folder's names without the glue's record beside p.txc, which a glue
// leaves where it can.
std::string WithoutRecord(std::string names) {
  if (const std::size_t at = names.find(" p.txc.map"); at != std::string::npos) names.erase(at, 10);
  return names;
}

// Windows refuses to move a file over one that is open, whatever its
// holder shares, as a refusal of access: the glue finds out that another
// program holds the colony, says so, and tells how to go on. Closed, the
// colony is glued.
TEST(HeldOpenFiles, ColonyHeldOpenKeepsTheEarlierOneAndSaysWhoHoldsIt) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "new");
  const std::string colony = dir.Write("p.txc", "earlier");
  for (const auto& hold : kHolds) {
    SCOPED_TRACE(hold.name);
    {
      HeldOpen held(colony, hold.share);
      ASSERT_TRUE(held.ok());
      auto r = colony::Glue(dir.Path("p.txp"), {a});
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().file, colony);
      EXPECT_EQ(r.error().what, "Не удалось записать колонию");
      EXPECT_EQ(r.error().reason,
                "файл занят другой программой — закройте игру, которая его держит, и склейте "
                "снова");
      // (the record of the glue before, for a colony written over since)
      EXPECT_EQ(WithoutRecord(testing_support::ListDir(dir.dir())), "a.txm p.txc");
    }
    EXPECT_EQ(ReadFile(colony), "earlier");
    ASSERT_TRUE(colony::Glue(dir.Path("p.txp"), {a}));
    EXPECT_EQ(ReadFile(colony), "new");
    dir.Write("p.txc", "earlier");
  }
}

// What cannot be replaced for other causes is not said to be busy: a
// folder in the colony's place is refused as Windows refuses it.
TEST(HeldOpenFiles, AFolderInTheColonysPlaceIsNoBusyFile) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "new");
  ASSERT_TRUE(CreateDirectoryA(dir.Path("p.txc").c_str(), nullptr));
  auto r = colony::Glue(dir.Path("p.txp"), {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().file, dir.Path("p.txc"));
  EXPECT_EQ(r.error().reason, "нет доступа");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm p.txc");
}

TEST(HeldOpenFiles, ProjectHeldOpenIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.Write("p.txp", "old");
  for (const auto& hold : kHolds) {
    SCOPED_TRACE(hold.name);
    HeldOpen held(path, hold.share);
    auto r = project::SaveProjectFile(path, project::ProjectData{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file, path);
    EXPECT_EQ(r.error().reason, "файл занят другой программой");
    if (hold.share == 0) {
      EXPECT_FALSE(project::LoadProjectFile(path));
    }
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "p.txp");
}

TEST(FileNames, CaseNeverLetsTheColonyOverwriteTheProjectOrGlueItself) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  // ARMY.TXC glues to ARMY.TXc: the same file to Windows.
  const std::string project = dir.Write("ARMY.TXC", "project");
  auto r = colony::Glue(project, {a});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().reason, "её имя совпадает с именем файла проекта");
  EXPECT_EQ(ReadFile(project), "project");

  // A module spelled P.TXC is the colony p.txc.
  dir.Write("p.txc", "earlier");
  r = colony::Glue(dir.Path("p.txp"), {a, dir.Path("P.TXC")});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().reason, "этот модуль — сама склеенная колония");
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "earlier");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "ARMY.TXC a.txm p.txc");
  EXPECT_TRUE(platform::SameFile(dir.Path("P.TXC"), dir.Path("p.txc")));
  EXPECT_TRUE(platform::SameFile(dir.Path("NONE.TXC"), dir.Path("none.txc")));
}

TEST(FileNames, DevicesAreRefusedAtOnceNotRead) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  for (const char* device : {"nul", "NUL", "aux", "con", "COM1", "LPT1", "aux.txm"}) {
    SCOPED_TRACE(device);
    auto file = platform::File::OpenRead(device);
    if (file) {
      ADD_FAILURE() << "opened as a file";
      continue;
    }
    EXPECT_EQ(file.error().file, device);
    auto r = colony::Glue(dir.Path("p.txp"), {a, device});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().file, device);
    EXPECT_FALSE(colony::Locate({device}, 1));
    EXPECT_FALSE(project::LoadProjectFile(device));
  }
  EXPECT_EQ(platform::File::OpenRead("nul").error().reason, "это не обычный файл");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm");
}

TEST(FileNames, ReadOnlyLeftoversDoNotBlockGlueOrSave) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a");
  for (const char* name : {"p.txc.tmp", "p.txp.tmp"}) {
    const std::string leftover = dir.Write(name, "left over");
    SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_READONLY);
  }
  ASSERT_TRUE(colony::Glue(dir.Path("p.txp"), {a}));
  ASSERT_TRUE(project::SaveProjectFile(dir.Path("p.txp"), project::ProjectData{}));
  EXPECT_EQ(ReadFile(dir.Path("p.txc")), "a");
  for (const char* name : {"p.txc.tmp", "p.txp.tmp"})
    SetFileAttributesA(dir.Path(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm p.txc p.txc.map p.txc.tmp p.txp p.txp.tmp");
}

// Every call on files that saving a project, opening it and gluing make
// fails in turn, through the file layer's seam in the path the program
// always takes (platform::detail::InjectFileFault): with the system's
// errors of a full disk, of a device and of a file another program holds,
// or cut short (a read or a write moving half of what was asked). The file
// is the old one or the new one, byte for byte, and nothing is left beside
// it; success only with the right result; a failure names the file and the
// reason; a short transfer never fails. As on a file system that removes
// the temporary file itself, and as on one that needs it named.
TEST(FileFaults, EachCallFailingInTurnLeavesTheOldFileOrTheNew) {
  const struct {
    const char* name;
    DWORD error;
    std::string reason;  // "": a short transfer, which must not fail
  } kinds[] = {
      {"a full disk", ERROR_DISK_FULL, "нет места на диске"},
      {"a device's fault", ERROR_IO_DEVICE, "ошибка ввода-вывода"},
      {"a write fault", ERROR_WRITE_FAULT, "ошибка записи"},
      {"another program's", ERROR_SHARING_VIOLATION, "файл занят другой программой"},
      {"a short transfer", 0, ""},
  };
  project::ProjectData data;
  data.opponent = "enemy.col";
  data.modules = {"a.txm", "b.txm"};
  const std::string saved = project::EncodeProject(data);
  const std::string before = "the project before";
  const std::string a(70000, 'a');  // more than one read: the second one at an odd place
  const std::string b = "b\r\n";
  int points = 0;
  for (const bool named : {false, true}) {
    platform::detail::ForceNamedTemporaryFiles(named);
    for (const auto& kind : kinds) {
      // Runs work with the nth call faulted, n = 1, 2, ... until the fault
      // falls on no call, and hands each outcome to check.
      auto sweep = [&](const char* work, const std::function<platform::Status()>& run,
                       const std::function<void(const platform::Status&)>& check) {
        for (long n = 1; n < 1000; ++n) {
          SCOPED_TRACE(std::string(work) + ", " + kind.name + " at call " + std::to_string(n) +
                       (named ? ", named temporary files" : ""));
          platform::detail::InjectFileFault(n, kind.error);
          const platform::Status result = run();
          if (!platform::detail::InjectFileFault(0, 0)) return;
          ++points;
          if (kind.reason.empty()) {
            EXPECT_TRUE(result) << "a short transfer failed it: " << result.error().reason;
          } else if (!result) {
            EXPECT_TRUE(result.error().reason.starts_with(kind.reason)) << result.error().reason;
          }
          check(result);
        }
        ADD_FAILURE() << work << ": the fault never stopped falling";
      };

      TempDir dir;
      const std::string project = dir.Path("p.txp");
      sweep(
          "save",
          [&] {
            dir.Write("p.txp", before);
            return project::SaveProjectFile(project, data);
          },
          [&](const platform::Status& r) {
            EXPECT_EQ(testing_support::ListDir(dir.dir()), "p.txp");
            const std::string now = ReadFile(project);
            EXPECT_TRUE(now == before || now == saved) << "neither the old file nor the new one";
            if (r) {
              EXPECT_EQ(now, saved);
            } else {
              EXPECT_EQ(r.error().file, project);
            }
          });
      sweep(
          "open",
          [&] {
            dir.Write("p.txp", saved);
            const platform::Result<project::ProjectData> loaded = project::LoadProjectFile(project);
            if (!loaded) return platform::Status(loaded.error());
            EXPECT_EQ(*loaded, data);
            return platform::Status(platform::Ok{});
          },
          [&](const platform::Status& r) {
            EXPECT_EQ(testing_support::ListDir(dir.dir()), "p.txp");
            if (!r) {
              EXPECT_EQ(r.error().file, project);
            }
          });
      const std::string moduleA = dir.Write("a.txm", a);
      const std::string moduleB = dir.Write("b.txm", b);
      const std::string colony = dir.Path("p.txc");
      sweep(
          "glue",
          [&] {
            dir.Write("p.txc", "the colony before");
            const platform::Result<std::string> glued = colony::Glue(project, {moduleA, moduleB});
            if (!glued) return platform::Status(glued.error());
            return platform::Status(platform::Ok{});
          },
          [&](const platform::Status& r) {
            // The glue's record, derived data, is left where it can be.
            EXPECT_EQ(WithoutRecord(testing_support::ListDir(dir.dir())),
                      "a.txm b.txm p.txc p.txp");
            const std::string now = ReadFile(colony);
            EXPECT_TRUE(now == "the colony before" || now == a + b)
                << "neither the old colony nor the new one";
            if (r) {
              EXPECT_EQ(now, a + b);
            } else {
              EXPECT_TRUE(r.error().file == colony || r.error().file == moduleA ||
                          r.error().file == moduleB)
                  << r.error().file;
            }
          });
    }
  }
  platform::detail::ForceNamedTemporaryFiles(false);
  std::cout << "file fault sweep: " << points << " fault points held\n";
}

// A program started for a test: its standard input and error are NUL, its
// standard output a pipe the test reads, its folder dir; it is ended when
// the test ends if it has not ended by then.
class Started {
 public:
  Started(std::wstring commandLine, const std::string& dir) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    nul_.reset(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherit, OPEN_EXISTING, 0, nullptr));
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return;
    said_.reset(readEnd);
    // Only the program holds the end it writes to: once it ends, reading
    // hears the end.
    const platform::UniqueHandle written(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdError = nul_.get();
    startup.hStdOutput = writeEnd;
    PROCESS_INFORMATION info{};
    const std::wstring folder = platform::AnsiToWide(dir);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &info))
      return;
    process_.reset(info.hProcess);
    const platform::UniqueHandle thread(info.hThread);  // only the process is waited for
  }
  ~Started() {
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 99);
      WaitForSingleObject(process_.get(), 30000);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool ok() const { return static_cast<bool>(process_); }
  bool running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
  HANDLE process() const { return process_.get(); }
  // The next line the program writes to its standard output, without its
  // line break, within 30 s; nullopt when it ends or stays silent first.
  std::optional<std::string> NextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      if (const std::size_t end = heard_.find('\n'); end != std::string::npos) {
        std::string line = heard_.substr(0, end);
        heard_.erase(0, end + 1);
        return line;
      }
      DWORD available = 0;
      // Fails once the program has ended and everything it wrote is read.
      if (!PeekNamedPipe(said_.get(), nullptr, 0, nullptr, &available, nullptr))
        return std::nullopt;
      if (available > 0) {
        char buffer[256];
        DWORD got = 0;
        if (!::ReadFile(said_.get(), buffer, std::min<DWORD>(available, sizeof buffer), &got,
                        nullptr))
          return std::nullopt;
        heard_.append(buffer, got);
        continue;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      Sleep(5);
    }
  }
  // The exit code once the process has ended, within 30 s.
  std::optional<DWORD> Ended() const {
    if (WaitForSingleObject(process_.get(), 30000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
  }

 private:
  platform::UniqueHandle nul_;
  platform::UniqueHandle said_;
  std::string heard_;
  platform::UniqueHandle process_;
};

// A console of this test's own for as long as it lives, which the programs
// it starts share: Ctrl+C reaches them through it, and this process lets it
// pass. The standard handles are kept as they were.
class OwnConsole {
 public:
  OwnConsole() {
    for (DWORD which : kStandard) kept_.push_back(GetStdHandle(which));
    FreeConsole();
    ok_ = AllocConsole() && SetConsoleCtrlHandler(LetPass, TRUE);
  }
  ~OwnConsole() {
    SetConsoleCtrlHandler(LetPass, FALSE);
    FreeConsole();
    for (std::size_t i = 0; i < kept_.size(); ++i) SetStdHandle(kStandard[i], kept_[i]);
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;
  bool ok() const { return ok_; }

 private:
  static constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  static BOOL WINAPI LetPass(DWORD) { return TRUE; }
  std::vector<HANDLE> kept_;
  bool ok_ = false;
};

// The size of a temporary file of AtomicFile's in the folder, as the
// folder lists it; nullopt when the folder holds none.
std::optional<ULONGLONG> TemporaryFileSize(const std::string& dir) {
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = platform::AnsiToWide(dir) + L"\\~cg*.tmp";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return (ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
}

// A module of size bytes that takes no room where the file system allows:
// the file is only made that long.
void WriteLongModule(const std::string& path, LONGLONG size) {
  const platform::UniqueHandle h(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  LARGE_INTEGER end{};
  end.QuadPart = size;
  ASSERT_TRUE(h && SetFilePointerEx(h.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(h.get()));
}

// Each process is ended once it has reached the instant its row names,
// known by its own word or, for colony, by the first bytes of the colony:
// AtomicFile::Create has returned before the glue writes any.
TEST(Interruptions, NothingIsLeftBesideTheColonyHoweverTheProcessEnds) {
  enum class Program { kColonyGlue, kWriter, kNamedWriter, kWriterAtCreation };
  enum class End { kTerminateProcess, kCtrlC };
  const struct {
    const char* name;
    Program program;
    End end;
  } cases[] = {
      {"colony glue, TerminateProcess", Program::kColonyGlue, End::kTerminateProcess},
      {"colony glue, Ctrl+C", Program::kColonyGlue, End::kCtrlC},
      {"a file marked for deletion, TerminateProcess", Program::kWriter, End::kTerminateProcess},
      {"a named temporary file, Ctrl+C", Program::kNamedWriter, End::kCtrlC},
      {"killed at the creation instant, TerminateProcess", Program::kWriterAtCreation,
       End::kTerminateProcess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string before = "p.txc";
    dir.Write("p.txc", "earlier colony");
    std::wstring commandLine;
    if (c.program == Program::kColonyGlue) {
      // 3 GB keep the glue writing long enough.
      const std::string a = dir.Write("a.txm", "a\r\n");
      WriteLongModule(dir.Path("big.txm"), LONGLONG{3} << 30);
      project::ProjectData data;
      data.modules = {a, dir.Path("big.txm")};
      ASSERT_TRUE(project::SaveProjectFile(dir.Path("p.txp"), data));
      before = "a.txm big.txm p.txc p.txp";
      commandLine = L"\"" + testing_support::GivenWidePath("COLONY_EXE") + L"\" glue p.txp";
    } else {
      commandLine = L"\"" + testing_support::GivenWidePath("COLONY_TEMP_FILE_WRITER") + L"\" p.txc";
      if (c.program == Program::kNamedWriter) commandLine += L" named";
      if (c.program == Program::kWriterAtCreation) commandLine += L" created";
    }
    std::optional<OwnConsole> console;
    if (c.end == End::kCtrlC) {
      console.emplace();
      ASSERT_TRUE(console->ok());
    }
    Started started(commandLine, dir.dir());
    ASSERT_TRUE(started.ok());
    if (c.program == Program::kColonyGlue) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (TemporaryFileSize(dir.dir()).value_or(0) == 0 && started.running() &&
             std::chrono::steady_clock::now() < deadline)
        Sleep(5);
      ASSERT_TRUE(started.running()) << "ended before it was interrupted";
      ASSERT_GT(TemporaryFileSize(dir.dir()).value_or(0), 0u) << "no colony's bytes within 30 s";
    } else {
      // The temporary file is there from the first instant the row names:
      // once created, created to be removed when closed, and once Create
      // has returned (marked for deletion, or guarded by the console's
      // handler).
      const std::optional<std::string> word = started.NextLine();
      EXPECT_EQ(word, c.program == Program::kWriterAtCreation ? "created on-close" : "ready");
      ASSERT_TRUE(started.running()) << "ended before it was interrupted";
      ASSERT_TRUE(TemporaryFileSize(dir.dir())) << "no temporary file";
    }
    if (c.end == End::kTerminateProcess)
      ASSERT_TRUE(TerminateProcess(started.process(), 7));
    else
      ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    const std::optional<DWORD> code = started.Ended();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, c.end == End::kTerminateProcess ? DWORD{7} : DWORD{STATUS_CONTROL_C_EXIT});
    EXPECT_EQ(testing_support::ListDir(dir.dir()), before);
    EXPECT_EQ(ReadFile(dir.Path("p.txc")), "earlier colony");
  }
}

}  // namespace
