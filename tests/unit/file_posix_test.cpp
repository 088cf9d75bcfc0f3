// POSIX only: things at a path that are not regular files, and links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(File, ASpecialFileIsRefusedAtOnceNotRead) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe.txm");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkToFifo = dir.Path("link.txm");
  std::filesystem::create_symlink(fifo, linkToFifo);
  // A FIFO with no writer would block a read for ever, /dev/zero would
  // never end: neither is opened for reading at all.
  for (const std::string& path :
       {fifo, linkToFifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    auto file = File::OpenRead(path);
    ASSERT_FALSE(file) << path;
    EXPECT_EQ(file.error().file, path);
    EXPECT_EQ(file.error().reason, "это не обычный файл");
    EXPECT_FALSE(ReadWholeFile(path, 1000)) << path;
  }
}

TEST(File, CreateNewDoesNotFollowALink) {
  TempDir dir;
  const std::string project = dir.Write("p.txp", "project");
  const std::string link = dir.Path("p.txc.tmp");
  std::filesystem::create_symlink(project, link);
  auto file = File::CreateNew(link, dir.Path("p.txc"));
  ASSERT_FALSE(file);
  EXPECT_EQ(ReadFile(project), "project");
}

TEST(ChunkReader, StopsOnceTheSizeAtOpeningHasComeAndReadsSizelessSystemFilesWhole) {
  TempDir dir;
  const std::string bytes(ChunkReader::kBufferBytes, 'x');
  const std::string path = dir.Write("m.txm", bytes);
  auto file = File::OpenRead(path);
  ASSERT_TRUE(file);
  {
    std::ofstream grow(path, std::ios::binary | std::ios::app);
    grow << "more";
  }
  // One full buffer is the whole file as it was: no second read.
  ChunkReader reader;
  std::string seen;
  ASSERT_TRUE(reader.ForEachChunk(*file, [&](std::string_view chunk) {
    seen += chunk;
    return true;
  }));
  EXPECT_TRUE(seen == bytes) << seen.size();

  // /proc files are regular files of size 0 with content: read to the end.
  auto status = ReadWholeFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace platform
