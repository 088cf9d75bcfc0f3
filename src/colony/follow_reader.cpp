/*
 * Reads the colony and the modules in pieces through a shared-buffer reader, counts carriage
 * returns in those pieces, and gathers file tails in memory. The two readers treat failure
 * differently: the colony's is stored as a reason and signalled by nullopt or false, while a
 * module's is returned as an error. Both can open a file a second time, pass over a prefix through
 * the same buffer and append the remainder to a Bytes, so a view from an earlier Next must not be
 * used after that.
 */
#include "colony/follow_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "project/module_file.h"

namespace colony::detail {
namespace {

// Passes over the first `bytes` bytes of file through reader's buffer (a
// file that ends first is passed over whole).
platform::Status Skip(platform::ChunkReader& reader, platform::File& file, std::uint64_t bytes) {
  while (bytes > 0) {
    auto read = reader.Read(file, static_cast<std::size_t>(std::min<std::uint64_t>(
                                      bytes, platform::ChunkReader::kBufferBytes)));
    if (!read) return read.error();
    if (read->empty()) return platform::Ok{};
    bytes -= read->size();
  }
  return platform::Ok{};
}

}  // namespace

// The counts live in registers here, not behind the captures of the
// caller's lambda, which would load and store them at every line.
Counted CountLines(std::string_view chunk, std::int64_t wanted) {
  // With "a\rb\rc", wanted 2 gives {2, 4}, just past the second CR; wanted 5 gives {2, 5}, the
  // whole chunk.
  if (chunk.empty()) return {0, 0};  // (an empty view may point nowhere, which memchr must not get)
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  std::int64_t n = 0;
  while (n < wanted &&
         (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
    ++p;
    ++n;
  }
  // p is null once memchr finds nothing, but then n is below wanted and p is not used.
  return {n, n == wanted ? static_cast<std::size_t>(p - chunk.data()) : chunk.size()};
}

void Bytes::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // Growing by at least half keeps repeated appends cheap: at capacity 100, a request for 101
  // allocates 150. The move to a new block invalidates earlier views.
  capacity = std::max(capacity, capacity_ + capacity_ / 2);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (size_) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = capacity;
}

void Bytes::Append(std::string_view bytes) {
  Reserve(size_ + bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

platform::Status Bytes::ReadRest(platform::File& file, std::uint64_t expected) {
  // The extra byte leaves room for the read that reports the end, so a file of the expected size
  // needs no regrowth.
  Reserve(size_ + static_cast<std::size_t>(expected) + 1);
  for (;;) {
    // A read into no space could return 0 and pass for the end of the file, so there must be room
    // before each read.
    if (size_ == capacity_) Reserve(capacity_ * 2);
    auto n = file.Read(data_.get() + size_, capacity_ - size_);
    if (!n) return n.error();
    if (*n == 0) return platform::Ok{};
    size_ += *n;
  }
}

ColonyReader::ColonyReader(std::string path, platform::File file)
    : path_(std::move(path)), file_(std::move(file)) {}

std::optional<std::string_view> ColonyReader::Next(std::size_t wanted) {
  auto read = reader_.Read(file_, wanted);
  if (!read) {
    Failed(read.error());
    return std::nullopt;
  }
  read_ += read->size();
  return *read;
}

// Returns false so that callers can record the reason and return in one statement.
bool ColonyReader::Failed(const platform::Error& error) {
  failure_ = error.reason;
  return false;
}

bool ColonyReader::ReadRestAgain(std::uint64_t skip, Bytes& bytes) {
  auto again = platform::File::OpenReadShared(path_);
  if (!again) return Failed(again.error());
  if (auto skipped = Skip(reader_, *again, skip); !skipped) return Failed(skipped.error());
  if (auto read = bytes.ReadRest(*again, again->size()); !read) return Failed(read.error());
  return true;
}

platform::Status ModuleReader::Open(std::size_t i) {
  // Closed before the next open, because the same file may be listed again and is not shared. If
  // the open fails, nothing is open but module_ is already i.
  file_.reset();
  module_ = i;
  auto in = project::OpenModule(modules_, i);
  if (!in) return in.error();
  file_ = std::move(*in);
  return platform::Ok{};
}

// Needs a module open: file_ is dereferenced unchecked.
platform::Status ModuleReader::ForEachChunk(const std::function<bool(std::string_view)>& visit) {
  if (auto read = reader_.ForEachChunk(*file_, visit); !read)
    return read.error().As(project::kCannotReadModule);
  return platform::Ok{};
}

platform::Result<std::string_view> ModuleReader::Next(std::size_t most) {
  while (module_ < modules_.size()) {
    if (!file_) {
      auto in = project::OpenModule(modules_, module_);
      if (!in) return in.error();
      file_ = std::move(*in);
    }
    auto read = reader_.Read(*file_, most);
    if (!read) return read.error().As(project::kCannotReadModule);
    // Empty modules are stepped over here, so an empty result means only the end of the list.
    if (!read->empty()) return *read;
    file_.reset();
    ++module_;
  }
  return std::string_view();
}

platform::Result<std::uint64_t> ModuleReader::SizeOf(std::size_t i) const {
  // The module open listed here again: its size is in hand, and a second
  // open of it would be refused, as a module is shared with no one.
  if (file_ && modules_[i] == modules_[module_]) return file_->size();
  auto in = project::OpenModule(modules_, i);
  if (!in) return in.error();
  return in->size();
}

// Unlike SizeOf, this opens the file even if it is the one held in file_, so that module must be
// closed first.
platform::Status ModuleReader::ReadRestAgain(std::size_t i, std::uint64_t skip, Bytes& bytes) {
  auto in = project::OpenModule(modules_, i);
  if (!in) return in.error();
  if (auto skipped = Skip(reader_, *in, skip); !skipped)
    return skipped.error().As(project::kCannotReadModule);
  if (auto read = bytes.ReadRest(*in, in->size()); !read)
    return read.error().As(project::kCannotReadModule);
  return platform::Ok{};
}

}  // namespace colony::detail
