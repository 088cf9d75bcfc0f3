// What files need beyond open, read and write, the same on every system.
#include "platform/file.h"

#include <algorithm>
#include <cassert>
#include <random>
#include <utility>

#include "platform/file_system.h"
#include "platform/reasons.h"

namespace platform {
namespace {

bool namedTemporaryFilesForced = false;

}  // namespace

namespace detail {

std::string TemporaryName() {
  static thread_local std::random_device random;
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = "~cg";
  std::uint32_t bits = random();
  for (int i = 0; i < 5; ++i, bits /= 36) name += kDigits[bits % 36];
  return name + ".tmp";
}

void ForceNamedTemporaryFiles(bool force) { namedTemporaryFilesForced = force; }
bool NamedTemporaryFilesForced() { return namedTemporaryFilesForced; }

}  // namespace detail

File::File(File&& other) noexcept { Swap(other); }

File& File::operator=(File&& other) noexcept {
  // The file this one held goes with taken, and is closed with it.
  File taken(std::move(other));
  Swap(taken);
  return *this;
}

void File::Swap(File& other) noexcept {
  using std::swap;
  swap(shownAs_, other.shownAs_);
  swap(id_, other.id_);
  swap(size_, other.size_);
  swap(modified_, other.modified_);
  swap(changed_, other.changed_);
#ifdef _WIN32
  swap(handle_, other.handle_);
#else
  swap(fd_, other.fd_);
#endif
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileId> idA = IdOf(a);
  if (idA) {
    const std::optional<FileId> idB = IdOf(b);
    if (idB) return *idA == *idB;
  }
  return SameName(a, b);
}

ChunkReader::ChunkReader()
    : buffer_(static_cast<char*>(::operator new[](kBufferBytes, kBufferAlignment))) {}

Status ChunkReader::ForEachChunk(File& file, const std::function<bool(std::string_view)>& visit) {
  // A size of 0 is also what files of the system that tell no size say
  // (Linux's /proc): those are read until a read brings nothing.
  std::uint64_t unread = file.size();
  for (;;) {
    auto n = file.Read(buffer_.get(), kBufferBytes);
    if (!n) return n.error();
    if (*n == 0 || !visit(std::string_view(buffer_.get(), *n))) return Ok{};
    if (unread != 0) {
      if (*n >= unread) return Ok{};
      unread -= *n;
    }
  }
}

Result<std::string_view> ChunkReader::Read(File& file, std::size_t wanted) {
  wanted = std::min(wanted, kBufferBytes);
  std::size_t got = 0;
  while (got < wanted) {
    auto n = file.Read(buffer_.get() + got, wanted - got);
    if (!n) return n.error();
    if (*n == 0) break;
    got += *n;
  }
  return std::string_view(buffer_.get(), got);
}

Status ChunkReader::CopyTo(File& in, File& out) {
  if (std::optional<Status> copied = detail::KernelCopy(in, out)) return *copied;
  return CopyTo(in, out, [](std::string_view) {});
}

Status ChunkReader::CopyTo(File& in, File& out, const std::function<void(std::string_view)>& seen) {
  Status written = Ok{};
  Status read = ForEachChunk(in, [&](std::string_view chunk) {
    seen(chunk);
    written = out.Write(chunk.data(), chunk.size());
    return written.ok();
  });
  if (!read) return read;
  return written;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(other.target_),
      file_(std::move(other.file_)),
      state_(std::exchange(other.state_, State::kNone)),
      temp_(std::exchange(other.temp_, {})),
      guard_(std::exchange(other.guard_, -1)),
#ifdef _WIN32
      deleteOnClose_(std::exchange(other.deleteOnClose_, false)) {
}
#else
      folder_(std::move(other.folder_)) {
}
#endif

AtomicFile::~AtomicFile() {
  if (Open()) Discard();
}

Status AtomicFile::Commit(Durability durability) {
  if (!Open()) {
    assert(false && "AtomicFile::Commit without a temporary file to commit");
    return Error{"", target_, reason::kUnexpected};
  }
  return MoveOverTarget(durability);
}

void AtomicFile::Discard() noexcept {
  assert(Open() && "AtomicFile::Discard without a temporary file to discard");
  if (Open()) Remove();
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
  auto file = File::OpenRead(path);
  if (!file) return file.error();
  if (file->size() > limit) return Error{"", path, reason::kTooLarge};
  std::string data;
  data.reserve(static_cast<std::size_t>(file->size()));
  ChunkReader reader;
  bool tooLarge = false;
  auto read = reader.ForEachChunk(*file, [&](std::string_view chunk) {
    // A file that grows while it is read is held to the limit all the same.
    tooLarge = data.size() + chunk.size() > limit;
    if (!tooLarge) data += chunk;
    return !tooLarge;
  });
  if (!read) return read.error();
  if (tooLarge) return Error{"", path, reason::kTooLarge};
  if (auto closed = file->Close(); !closed) return closed.error();
  return data;
}

Status WriteFileAtomically(const std::string& path, std::string_view data) {
  auto file = AtomicFile::Create(path);
  if (!file) return file.error();
  if (auto written = file->file().Write(data.data(), data.size()); !written) return written;
  return file->Commit(AtomicFile::Durability::kDurable);
}

}  // namespace platform
