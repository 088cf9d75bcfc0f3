#include "colony/glue_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "colony/gluer.h"
#include "colony/locator.h"
#include "error_text.h"
#include "platform/file.h"
#include "temp_dir.h"

namespace colony {
namespace {

using testing_support::TempDir;

GlueRecord Sample() {
  GlueRecord r;
  r.colonyBytes = 12;
  r.colonyModified.ticks = -5;
  r.colonyId = {7, 1ull << 60};
  // Paths as a project may hold them: spaces, a line break, nothing at all.
  r.modules = {{"C:\\war\\a b.txm", 5}, {"", 0}, {"x\ny\r.txm", 7}};
  return r;
}

TEST(GlueRecord, IsReadBackAsWrittenAndNothingElseIsRead) {
  const std::string text = EncodeRecord(Sample());
  EXPECT_TRUE(text.starts_with("ColonyGlue glue record 1\n"));
  EXPECT_EQ(DecodeRecord(text), Sample());
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"nothing", ""},
      {"cut short", text.substr(0, text.size() - 1)},
      {"a byte more", text + "\n"},
      {"another version", "ColonyGlue glue record 2" + text.substr(text.find('\n'))},
      {"modules adding up to more than the colony",
       "ColonyGlue glue record 1\ncolony 3 0 0 0\nmodule 4 1 a\nend 1\n"},
      {"modules adding up to less",
       "ColonyGlue glue record 1\ncolony 3 0 0 0\nmodule 2 1 a\nend 1\n"},
      {"a count that is not the modules'", "ColonyGlue glue record 1\ncolony 0 0 0 0\nend 1\n"},
      {"a path longer than the record",
       "ColonyGlue glue record 1\ncolony 1 0 0 0\nmodule 1 99 a\nend 1\n"},
      {"a negative size", "ColonyGlue glue record 1\ncolony -1 0 0 0\nend 0\n"},
      {"CR LF line ends", "ColonyGlue glue record 1\r\ncolony 0 0 0 0\r\nend 0\r\n"},
  };
  for (const auto& r : refused) EXPECT_FALSE(DecodeRecord(r.bytes)) << r.what;
}

// The record is derived data: one that cannot be written never fails the
// glue, and the lookup then goes through the whole colony.
TEST(GlueRecord, OneThatCannotBeWrittenLeavesTheGlueWhole) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a1\r\na2\r\n");
  const std::string b = dir.Write("b.txm", "b1\r\nb2\r\n");
  const std::string project = dir.Path("p.txp");
  std::filesystem::create_directory(dir.Path("p.txc.map"));  // in the record's way
  auto glued = Glue(project, {a, b});
  ASSERT_TRUE(glued) << testing_support::RenderBytes(glued.error());
  EXPECT_EQ(testing_support::ReadFile(*glued), "a1\r\na2\r\nb1\r\nb2\r\n");
  EXPECT_EQ(testing_support::ListDir(dir.dir()), "a.txm b.txm p.txc p.txc.map");
  auto followed = FollowLine(*glued, {b, a}, 3);
  ASSERT_TRUE(followed);
  EXPECT_FALSE(followed->recorded);
  EXPECT_EQ(followed->now, (Location{b, 1}));
}

// A glue leaves a record that describes its colony alone: the next glue's
// colony is another file, and a colony edited after the glue is too.
TEST(GlueRecord, DescribesTheColonyItsGlueMadeAndNoOther) {
  TempDir dir;
  const std::string a = dir.Write("a.txm", "a1\r\n");
  const std::string project = dir.Path("p.txp");
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    auto glued = Glue(project, {a});
    ASSERT_TRUE(glued);
    auto colony = platform::File::OpenReadShared(*glued);
    ASSERT_TRUE(colony);
    const std::optional<GlueRecord> record = ReadRecord(*glued, *colony);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->modules, (std::vector<GlueRecord::Module>{{a, 4}}));
  }
  // The colony written over by another program, the same size.
  const std::string colonyPath = dir.Path("p.txc");
  std::filesystem::remove(colonyPath);
  dir.Write("p.txc", "zz\r\n");
  auto colony = platform::File::OpenReadShared(colonyPath);
  ASSERT_TRUE(colony);
  EXPECT_FALSE(ReadRecord(colonyPath, *colony));
}

}  // namespace
}  // namespace colony
