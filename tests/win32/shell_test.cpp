// Starting a program through the shell, as the game and the editor are
// started, and the reasons a start that fails is reported with.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(ShellOpen, AProgramThatIsNotThereIsReportedWithItsPathAndReason) {
  TempDir folder;
  const std::string missing = folder.Path("no-such-game.exe");
  const platform::Status status =
      platform::ShellOpen(platform::kNoWindow, "Open", "\"" + missing + "\"", "-comp2 0", SW_HIDE);
  ASSERT_FALSE(status.ok());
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
  ASSERT_NE(*started, nullptr);
  platform::Process& process = **started;
  EXPECT_NE(process.Id(), platform::kNoProcess);
  // Bounded: cmd is given a minute to end.
  for (int i = 0; i < 600 && !process.Ended(); ++i) Sleep(100);
  EXPECT_TRUE(process.Ended());

  TempDir folder;
  const std::string missing = folder.Path("no-such-game.exe");
  auto failed = platform::ShellStart(platform::kNoWindow, "Open", missing, "", SW_HIDE);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().reason, "файл не найден");
}

TEST(ShellErrorReason, NamesTheCommonFailuresAndNumbersTheRest) {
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

}  // namespace
