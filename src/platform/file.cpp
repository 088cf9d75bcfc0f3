// What files need beyond open, read and write, the same on every system.
#include "platform/file.h"

#include <random>
#include <utility>

#include "platform/file_system.h"

namespace platform {
namespace {

// The temporary file's own name: short whatever the target's (a legal
// target name must not fail for being too long with a suffix), and never
// one a user gave.
std::string TemporaryName(const std::string& target) {
  static thread_local std::random_device random;
  constexpr char kHex[] = "0123456789abcdef";
  std::string name = detail::FolderPrefix(target) + "~ColonyGlue-";
  for (std::uint32_t bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += kHex[bits & 0xF];
  return name + ".tmp";
}

}  // namespace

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
  return detail::SameName(a, b);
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

Status ChunkReader::CopyTo(File& in, File& out) {
  if (std::optional<Status> copied = detail::KernelCopy(in, out)) return *copied;
  Status written = Ok{};
  Status read = ForEachChunk(in, [&](std::string_view chunk) {
    written = out.Write(chunk.data(), chunk.size());
    return written.ok();
  });
  if (!read) return read;
  return written;
}

AtomicFile::AtomicFile(std::string target, std::string temp, File file)
    : target_(std::move(target)), temp_(std::move(temp)), file_(std::move(file)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      file_(std::move(other.file_)) {
  other.temp_.clear();
}

AtomicFile::~AtomicFile() {
  if (temp_.empty()) return;
  file_.Close();
  detail::RemoveQuietly(temp_);
}

Result<AtomicFile> AtomicFile::Create(const std::string& target) {
  // A name of another's can only be met by chance; a few tries settle it.
  for (int attempt = 0;; ++attempt) {
    std::string temp = TemporaryName(target);
    auto file = File::CreateNew(temp, target);
    if (file) return AtomicFile(target, std::move(temp), std::move(*file));
    if (file.error().reason != reason::kAlreadyExists || attempt == 16) return file.error();
  }
}

Status AtomicFile::Commit(Durability durability) {
  const bool durable = durability == Durability::kDurable;
  if (durable) {
    if (auto flushed = file_.Flush(); !flushed) return flushed;
  }
  if (auto closed = file_.Close(); !closed) return closed;
  if (auto moved = detail::MoveOver(temp_, target_, durable); !moved) return moved;
  temp_.clear();
  return Ok{};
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
