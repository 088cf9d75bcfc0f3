#pragma once
// The reading under the line follow (locator.h): the colony and the
// modules each through one platform::ChunkReader and its buffer, the lines
// counted as the bytes pass, and bytes held in memory to be aligned.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"

namespace colony::detail {

// The carriage returns at the start of chunk, up to the wanted-th: how many
// there are, and the bytes they were counted in (up to and with the
// wanted-th, else the whole chunk).
struct Counted {
  std::int64_t lines;
  std::size_t bytes;
};
Counted CountLines(std::string_view chunk, std::int64_t wanted);

inline std::int64_t CountCrs(std::string_view bytes) { return CountLines(bytes, INT64_MAX).lines; }

// Bytes read into memory, not cleared before they are read into.
class Bytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }

  void Reserve(std::size_t capacity);
  void Append(std::string_view bytes);
  // The rest of file, to its end, straight into memory: about expected
  // bytes.
  platform::Status ReadRest(platform::File& file, std::uint64_t expected);

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The colony, opened shared, read from its start in pieces of the sizes
// asked. A read that fails is kept (failure()), not an error: a colony
// that cannot be read is an answer (FollowedLine::kColonyUnreadable).
class ColonyReader {
 public:
  ColonyReader(std::string path, platform::File file);

  // The next bytes, exactly wanted (ChunkReader::kBufferBytes at most)
  // unless the colony ends first; valid until the next read. nullopt when
  // it cannot be read.
  std::optional<std::string_view> Next(std::size_t wanted);
  // The size when opened, and the bytes read since.
  std::uint64_t size() const { return file_.size(); }
  std::uint64_t read() const { return read_; }
  const std::optional<std::string>& failure() const { return failure_; }

  // The colony opened anew, the first `skip` bytes passed over, and the
  // rest of it read into bytes. False, with failure() set, when it cannot
  // be.
  bool ReadRestAgain(std::uint64_t skip, Bytes& bytes);

 private:
  bool Failed(const platform::Error& error);

  std::string path_;
  platform::File file_;
  platform::ChunkReader reader_;
  std::uint64_t read_ = 0;
  std::optional<std::string> failure_;
};

// The modules of the list, one open at a time (a module listed twice is
// one file, opened without sharing): walked chunk by chunk, or read on in
// pieces across their ends. Errors name the module.
class ModuleReader {
 public:
  explicit ModuleReader(const std::vector<std::string>& modules) : modules_(modules) {}

  // Opens module i, closing the one open.
  platform::Status Open(std::size_t i);
  // The rest of the open module, chunk by chunk, until visit returns false.
  platform::Status ForEachChunk(const std::function<bool(std::string_view)>& visit);
  // The next bytes, at most `most`, all of one module (module()): the
  // rest of the open one, then each later module opened in turn; empty at
  // the end of the last. Valid until the next read.
  platform::Result<std::string_view> Next(std::size_t most);
  // The module Next reads from (the list's size past its end), and the
  // size of the one open when it was opened (0: none open).
  std::size_t module() const { return module_; }
  std::uint64_t openSize() const { return file_ ? file_->size() : 0; }
  // Nothing open, and Next at the end of the list.
  void Finish() {
    file_.reset();
    module_ = modules_.size();
  }

  // The size of module i, opened and closed (the open one's, when module
  // i is the one open, listed again).
  platform::Result<std::uint64_t> SizeOf(std::size_t i) const;
  // Module i opened anew, the first `skip` bytes passed over, and the rest
  // of it appended to bytes.
  platform::Status ReadRestAgain(std::size_t i, std::uint64_t skip, Bytes& bytes);

 private:
  const std::vector<std::string>& modules_;
  std::size_t module_ = 0;
  std::optional<platform::File> file_;
  platform::ChunkReader reader_;
};

}  // namespace colony::detail
