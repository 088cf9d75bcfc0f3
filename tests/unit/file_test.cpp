// The file plumbing every command stands on: streaming through one buffer,
// replacing a file through a temporary one, and errors that name the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "colony/glue_record.h"
#include "colony/gluer.h"
#include "colony/locator.h"
#include "platform/file.h"
#include "project/project_file.h"
#include "error_text.h"
#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::ListDir;
using testing_support::ReadFile;
using testing_support::TempDir;

// Windows lists a file marked for deletion until it is closed.
#ifdef _WIN32
constexpr bool kNamesAlwaysShow = true;
#else
constexpr bool kNamesAlwaysShow = false;
#endif

// AtomicFiles as on a file system that cannot remove their temporary files
// for them, for as long as it lives.
class NamedTemporaryFiles {
 public:
  explicit NamedTemporaryFiles(bool named) { detail::ForceNamedTemporaryFiles(named); }
  ~NamedTemporaryFiles() { detail::ForceNamedTemporaryFiles(false); }
  NamedTemporaryFiles(const NamedTemporaryFiles&) = delete;
  NamedTemporaryFiles& operator=(const NamedTemporaryFiles&) = delete;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
  return bytes;
}

TEST(ChunkReader, StreamsAndCopiesFilesWholeThroughItsBuffer) {
  TempDir dir;
  const std::string big = Pattern(3 * ChunkReader::kBufferBytes + 17);
  const std::string in = dir.Write("in.bin", big);
  ChunkReader reader;

  auto file = File::OpenRead(in);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), big.size());
  std::string seen;
  int chunks = 0;
  ASSERT_TRUE(reader.ForEachChunk(*file, [&](std::string_view chunk) {
    EXPECT_LE(chunk.size(), ChunkReader::kBufferBytes);
    seen += chunk;
    return ++chunks < 2;  // stopping stops the walk
  }));
  EXPECT_EQ(chunks, 2);
  EXPECT_EQ(seen, big.substr(0, seen.size()));
  ASSERT_TRUE(file->Close());

  auto out = AtomicFile::Create(dir.Path("out.bin"));
  ASSERT_TRUE(out);
  for (int i = 0; i < 2; ++i) {
    auto again = File::OpenRead(in);
    ASSERT_TRUE(again);
    ASSERT_TRUE(reader.CopyTo(*again, out->file()));
  }
  ASSERT_TRUE(out->Commit(AtomicFile::Durability::kDerived));
  EXPECT_TRUE(ReadFile(dir.Path("out.bin")) == big + big);
}

TEST(File, ModificationTimesFollowTheFilesChangesAndCanBeReadWhileOpen) {
  TempDir dir;
  const std::string older = dir.Write("older.txm", "a");
  const std::string newer = dir.Write("newer.txm", "b");
  namespace fs = std::filesystem;
  const fs::file_time_type now = fs::last_write_time(older);
  fs::last_write_time(older, now - std::chrono::hours(2));
  fs::last_write_time(newer, now - std::chrono::hours(2) + std::chrono::seconds(1));

  auto a = File::OpenRead(older);
  auto b = File::OpenRead(newer);
  ASSERT_TRUE(a && b);
  EXPECT_LT(a->modified(), b->modified());
  // Looked at while this program holds both open, shared with nobody.
  EXPECT_EQ(ModifiedTimeOf(older), std::optional<FileTime>(a->modified()));
  EXPECT_EQ(ModifiedTimeOf(newer), std::optional<FileTime>(b->modified()));
  EXPECT_EQ(ModifiedTimeOf(dir.Path("none.txm")), std::nullopt);

  // A time taken when opened stays with the open file.
  ASSERT_TRUE(b->Close());
  fs::last_write_time(newer, now - std::chrono::hours(3));
  EXPECT_LT(*ModifiedTimeOf(newer), a->modified());
  EXPECT_GT(b->modified(), a->modified());
}

TEST(ChunkReader, EndsExactlyAtTheSizeAtEveryBufferBoundary) {
  TempDir dir;
  constexpr std::size_t kB = ChunkReader::kBufferBytes;
  ChunkReader reader;
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, kB - 1, kB, kB + 1, 2 * kB, 2 * kB + 1}) {
    const std::string bytes = Pattern(size);
    auto file = File::OpenRead(dir.Write("m.txm", bytes));
    ASSERT_TRUE(file) << size;
    std::string seen;
    std::size_t chunks = 0;
    ASSERT_TRUE(reader.ForEachChunk(*file, [&](std::string_view chunk) {
      seen += chunk;
      ++chunks;
      return true;
    }));
    EXPECT_TRUE(seen == bytes) << size << " bytes, " << seen.size() << " seen";
    EXPECT_EQ(chunks, (size + kB - 1) / kB) << size;
  }
}

TEST(ChunkReader, ReadsPiecesOfTheSizesAskedUpToItsBuffer) {
  TempDir dir;
  constexpr std::size_t kB = ChunkReader::kBufferBytes;
  const std::string bytes = Pattern(2 * kB + 5);
  auto file = File::OpenRead(dir.Write("m.txm", bytes));
  ASSERT_TRUE(file);
  ChunkReader reader;
  std::string seen;
  // {asked, given}: a piece is what was asked unless the buffer or the
  // file is smaller; empty at the end, and again after it.
  const std::size_t asked[][2] = {
      {3, 3}, {0, 0}, {kB + 9, kB}, {kB - 1, kB - 1}, {100, 2 * kB + 5 - (3 + kB + kB - 1)},
      {5, 0}, {1, 0}};
  for (const auto& [wanted, given] : asked) {
    auto piece = reader.Read(*file, wanted);
    ASSERT_TRUE(piece) << wanted;
    EXPECT_EQ(piece->size(), given) << wanted;
    seen += *piece;
  }
  EXPECT_TRUE(seen == bytes) << seen.size();
}

TEST(AtomicFile, ReplacesTheTargetOnlyOnCommitAndLeavesNothingElse) {
  TempDir dir;
  const std::string target = dir.Write("army.txp", "old");
  for (bool named : {false, true}) {
    NamedTemporaryFiles naming(named);
    // What the folder shows while the new content is written: on Linux the
    // temporary file has a name only where it has to; on Windows it is
    // there, marked for deletion.
    const std::regex whileWritten(kNamesAlwaysShow || named ? "army\\.txp ~cg[0-9a-z]{5}\\.tmp"
                                                            : "army\\.txp");
    for (auto durability : {AtomicFile::Durability::kDerived, AtomicFile::Durability::kDurable}) {
      SCOPED_TRACE(named ? "named" : "the system's own");
      {
        auto file = AtomicFile::Create(target);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->file().Write("never", 5));
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_TRUE(std::regex_match(ListDir(dir.dir()), whileWritten)) << ListDir(dir.dir());
      }  // left without Commit: the temporary file goes
      EXPECT_EQ(ReadFile(target), "old");
      EXPECT_EQ(ListDir(dir.dir()), "army.txp");

      auto file = AtomicFile::Create(target);
      ASSERT_TRUE(file);
      ASSERT_TRUE(file->file().Write("new", 3));
      ASSERT_TRUE(file->Commit(durability));
      EXPECT_EQ(ReadFile(target), "new");
      EXPECT_EQ(ListDir(dir.dir()), "army.txp");
      ASSERT_TRUE(WriteFileAtomically(target, "old"));
    }
  }
}

TEST(AtomicFile, TwoWritersOfOneTargetEachWriteAFileOfTheirOwn) {
  TempDir dir;
  const std::string target = dir.Path("p.txc");
  auto first = AtomicFile::Create(target);
  auto second = AtomicFile::Create(target);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->file().id(), second->file().id());
  ASSERT_TRUE(first->file().Write("first whole", 11));
  ASSERT_TRUE(second->file().Write("second whole", 12));
  ASSERT_TRUE(first->Commit(AtomicFile::Durability::kDerived));
  EXPECT_EQ(ReadFile(target), "first whole");
  ASSERT_TRUE(second->Commit(AtomicFile::Durability::kDerived));
  EXPECT_EQ(ReadFile(target), "second whole");
  EXPECT_EQ(ListDir(dir.dir()), "p.txc");
}

TEST(AtomicFile, ALongLegalNameIsNotMadeTooLongByTheTemporaryOne) {
  TempDir dir;
  const std::string target = dir.Path(std::string(251, 'n') + ".txc");
  ASSERT_TRUE(WriteFileAtomically(target, "glued"));
  EXPECT_EQ(ReadFile(target), "glued");
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
// Far beyond MAX_PATH. Windows holds paths of up to 32767 characters, but
// Wine, which runs these tests, keeps to the Unix limit of 4096 bytes for
// the path it makes of a Windows one.
constexpr std::size_t kLongestPath = 3000;
#else
constexpr char kSeparator = '/';
// PATH_MAX with its terminating zero.
constexpr std::size_t kLongestPath = 4095;
#endif

// A new folder inside dir whose path, with its last separator, is length
// characters long, made of folders of up to 200 characters.
std::string FolderOfLength(const TempDir& dir, std::size_t length) {
  std::string folder = dir.dir();
  char letter = 'a';
  std::size_t left = length - folder.size();  // the last separator included
  while (left > 1) {
    const std::size_t name = left > 202 ? 200 : left - 2;
    folder += kSeparator + std::string(name, letter++);
    left -= name + 1;
  }
  std::filesystem::create_directories(std::filesystem::path(folder));
  return folder + kSeparator;
}

TEST(DeepPaths, SaveOpenGlueAndLocateWorkForEveryPathTheSystemHolds) {
  TempDir dir;
  const struct {
    const char* name;
    std::string folder;
    std::string project;  // its name
  } cases[] = {
      {"a folder 300 characters deep", FolderOfLength(dir, dir.dir().size() + 301), "p.txp"},
      {"a project of the longest path", FolderOfLength(dir, kLongestPath - 5), "p.txp"},
      {"a project of the longest name", FolderOfLength(dir, dir.dir().size() + 20),
       std::string(251, 'p') + ".txp"},
  };
  for (const auto& c : cases) {
    for (bool named : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (named ? ", named" : ""));
      NamedTemporaryFiles naming(named);
      const std::string project = c.folder + c.project;
      const std::string a = c.folder + "a.txm";
      const std::string b = c.folder + "b.txm";
      ASSERT_TRUE(WriteFileAtomically(a, "a1\r\na2\r\n"));
      ASSERT_TRUE(WriteFileAtomically(b, "b1\r\n"));
      // A project holds paths of up to 1023 bytes: these are relative ones.
      project::ProjectData data;
      data.modules = {"a.txm", "b.txm"};
      const Status saved = project::SaveProjectFile(project, data);
      ASSERT_TRUE(saved) << testing_support::RenderBytes(saved.error());
      auto loaded = project::LoadProjectFile(project);
      ASSERT_TRUE(loaded) << testing_support::RenderBytes(loaded.error());
      EXPECT_EQ(*loaded, data);

      auto glued = colony::Glue(project, {a, b});
      ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
      EXPECT_EQ(*glued, colony::GluedColonyPath(project));
      EXPECT_EQ(ReadFile(*glued), "a1\r\na2\r\nb1\r\n");
      EXPECT_TRUE(IdOf(*glued));
      EXPECT_TRUE(ModifiedTimeOf(*glued));
      EXPECT_FALSE(SameFile(*glued, project));
      auto located = colony::Locate({a, b}, 3);
      ASSERT_TRUE(located) << testing_support::RenderBytes(located.error());
      EXPECT_EQ(*located, (colony::Location{b, 1}));

      // The glue's record beside the colony, derived data, is left where it
      // can be and may be left out: it is no part of what is checked here.
      const std::string colonyName = c.project.substr(0, c.project.size() - 1) + "c";
      std::string listed = ListDir(c.folder);
      if (const std::size_t at = listed.find(" " + colonyName + ".map"); at != std::string::npos)
        listed.erase(at, colonyName.size() + 5);
      EXPECT_EQ(listed, "a.txm b.txm " + std::min(colonyName, c.project) + " " +
                            std::max(colonyName, c.project));
      std::filesystem::remove(std::filesystem::path(*glued));
      std::error_code ignored;  // (a path too long for std::filesystem here)
      std::filesystem::remove(std::filesystem::path(colony::RecordPath(*glued)), ignored);
    }
  }

  // A path that is too long is named in the error, whoever made it so.
  const std::string folder = FolderOfLength(dir, dir.dir().size() + 20);
  const std::string a = dir.Write("a.txm", "a1\r\n");
  const std::string tooLongName = std::string(252, 'p') + ".txp";  // 256 characters
  const std::string project = folder + tooLongName;
  const std::string colonyFile = colony::GluedColonyPath(project);
  const std::string module = folder + std::string(252, 'm') + ".txm";
#ifndef _WIN32
  // (Windows' longest path is beyond what Wine can hold.)
  const std::string deep = FolderOfLength(dir, kLongestPath - 5) + "pp.txp";  // one too many
#endif
  const struct {
    const char* name;
    std::function<Error()> fail;
    std::string file;
  } tooLong[] = {
      {"save", [&] { return project::SaveProjectFile(project, {}).error(); }, project},
      {"open", [&] { return project::LoadProjectFile(project).error(); }, project},
      {"glue", [&] { return colony::Glue(project, {a}).error(); }, colonyFile},
      {"a module",
       [&] {
         return colony::Glue(folder + "p.txp", {a, module}).error();
       },
       module},
#ifndef _WIN32
      {"open a path too deep", [&] { return project::LoadProjectFile(deep).error(); }, deep},
#endif
  };
  for (const auto& c : tooLong) {
    SCOPED_TRACE(c.name);
    const Error error = c.fail();
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.reason, "слишком длинное имя");
  }
}

TEST(AtomicFile, FailuresNameTheTarget) {
  TempDir dir;
  const std::string nowhere = dir.Path("no such folder/army.txp");
  auto missingFolder = WriteFileAtomically(nowhere, "x");
  ASSERT_FALSE(missingFolder);
  EXPECT_EQ(missingFolder.error().file, nowhere);
  EXPECT_EQ(missingFolder.error().reason, "путь не найден");

  // A folder where the file should go: the move over it fails.
  const std::string folder = dir.Path("taken.txp");
  std::filesystem::create_directory(folder);
  auto taken = WriteFileAtomically(folder, "x");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().file, folder);
  EXPECT_EQ(ListDir(dir.dir()), "taken.txp");
}

// An AtomicFile left with no temporary file has nothing to commit, however
// it came to that: a Commit then is the caller's mistake, and target is
// left as it was.
TEST(AtomicFile, ACommitWithNothingLeftToCommitIsRefusedAndTouchesNothing) {
  const struct {
    const char* name;
    bool targetIsFolder;
    std::function<void(AtomicFile&)> leave;
    AtomicFile::State left;
    const char* targetHolds;
  } cases[] = {
      {"committed already", false,
       [](AtomicFile& file) { ASSERT_TRUE(file.Commit(AtomicFile::Durability::kDerived)); },
       AtomicFile::State::kCommitted, "new"},
      {"its move failed", true,
       [](AtomicFile& file) { ASSERT_FALSE(file.Commit(AtomicFile::Durability::kDurable)); },
       AtomicFile::State::kDiscarded, nullptr},
      {"moved from", false, [](AtomicFile& file) { AtomicFile taken(std::move(file)); },
       AtomicFile::State::kNone, "old"},
  };
  for (bool named : {false, true}) {
    NamedTemporaryFiles naming(named);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (named ? ", named" : ", the system's own"));
      TempDir dir;
      const std::string target = dir.Path("army.txp");
      if (c.targetIsFolder)
        std::filesystem::create_directory(target);
      else
        dir.Write("army.txp", "old");
      auto file = AtomicFile::Create(target);
      ASSERT_TRUE(file);
      ASSERT_TRUE(file->file().Write("new", 3));
      c.leave(*file);
      EXPECT_EQ(file->state(), c.left);
      for (auto durability : {AtomicFile::Durability::kDerived, AtomicFile::Durability::kDurable}) {
#ifdef NDEBUG
        const Status refused = file->Commit(durability);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().file, target);
        EXPECT_EQ(refused.error().reason, "непредвиденная ошибка");
#else
        EXPECT_DEATH((void)file->Commit(durability), "AtomicFile::Commit without a temporary file");
#endif
        EXPECT_EQ(file->state(), c.left);
        EXPECT_EQ(ListDir(dir.dir()), "army.txp");
        if (c.targetHolds != nullptr) {
          EXPECT_EQ(ReadFile(target), c.targetHolds);
        }
      }
    }
  }
}

TEST(File, OpenReadRefusesWhatIsNoRegularFileAndNamesIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("folder.txm"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.Path("missing.txm"), "файл не найден"},
      {dir.Path("folder.txm"), "это папка, а не файл"},
      {dir.Path("no such folder/a.txm"), "путь не найден"},
  };
  for (const auto& c : cases) {
    auto file = File::OpenRead(c.path);
    ASSERT_FALSE(file) << c.path;
    EXPECT_EQ(file.error().file, c.path);
    EXPECT_EQ(file.error().reason, c.reason) << c.path;
    EXPECT_EQ(file.error().what, "");
  }
}

TEST(File, CreateNewNeverTakesAnExistingFile) {
  TempDir dir;
  const std::string existing = dir.Write("taken.tmp", "someone's");
  auto file = File::CreateNew(existing, dir.Path("army.txc"));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().file, dir.Path("army.txc"));
  EXPECT_EQ(ReadFile(existing), "someone's");
}

TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore) {
  TempDir dir;
  const std::string path = dir.Write("p.txp", Pattern(100000));
  auto whole = ReadWholeFile(path, 100000);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(*whole == Pattern(100000));
  auto over = ReadWholeFile(path, 99999);
  ASSERT_FALSE(over);
  EXPECT_EQ(testing_support::RenderBytes(over.error().As("Не удалось открыть проект")),
            "Не удалось открыть проект " + path + ": файл слишком велик");
}

TEST(SameFile, OneFileHoweverSpelledAndNamesWhereNothingIsThere) {
  TempDir dir;
  const std::string file = dir.Write("p.txp", "x");
  const std::string other = dir.Write("q.txp", "x");
  std::filesystem::create_directory(dir.Path("sub"));
  const std::string roundabout = dir.Path("sub/../p.txp");
  EXPECT_TRUE(SameFile(file, file));
  EXPECT_TRUE(SameFile(file, roundabout));
  EXPECT_FALSE(SameFile(file, other));
  EXPECT_TRUE(SameFile(dir.Path("none.txc"), dir.Path("none.txc")));
  EXPECT_FALSE(SameFile(dir.Path("none.txc"), dir.Path("none.txp")));
  EXPECT_EQ(IdOf(dir.Path("none.txc")), std::nullopt);
  EXPECT_EQ(IdOf(file), IdOf(roundabout));
}

}  // namespace
}  // namespace platform
