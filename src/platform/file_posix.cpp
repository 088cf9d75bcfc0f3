// POSIX files for the native build (tests, benchmarks, the command line on
// Linux). POSIX has no share modes: "shared with no other program" cannot be
// had here, so files are plainly opened.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/reasons.h"

namespace platform {
namespace {

std::string ReasonFor(int err) {
  switch (err) {
    case ENOENT: return reason::kFileNotFound;
    case ENOTDIR: return reason::kPathNotFound;
    case EACCES:
    case EPERM: return reason::kAccessDenied;
    case EISDIR: return reason::kIsFolder;
    case EEXIST: return reason::kAlreadyExists;
    case ELOOP: return reason::kIsLink;
    case ENOSPC:
    case EDQUOT: return reason::kDiskFull;
    case EFBIG: return reason::kTooLarge;
    case EROFS: return reason::kReadOnlyFileSystem;
    case EBUSY:
    case ETXTBSY: return reason::kBusy;
    case ENAMETOOLONG: return reason::kNameTooLong;
    case EIO: return reason::kIoError;
    case ENOMEM: return reason::kOutOfMemory;
    default: return reason::ErrorCode(err);
  }
}

// ENOENT says nothing of which part is missing; Windows tells a missing
// folder from a missing file, and so does the user.
std::string ReasonFor(int err, const std::string& path) {
  if (err == ENOENT) {
    const std::string folder = detail::FolderPrefix(path);
    struct stat st {};
    if (!folder.empty() && ::stat(folder.c_str(), &st) != 0) return reason::kPathNotFound;
  }
  return ReasonFor(err);
}

FileId IdFromStat(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileTime TimeOf(const struct timespec& t) {
  return FileTime{static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec};
}

FileTime ModifiedFromStat(const struct stat& st) { return TimeOf(st.st_mtim); }

FileTime ChangedFromStat(const struct stat& st) {
  return std::max(TimeOf(st.st_mtim), TimeOf(st.st_ctim));
}

}  // namespace

Error File::LastFailure() const { return Failure(ReasonFor(errno, shownAs_)); }

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

Result<File> File::OpenRead(const std::string& path) {
  File f;
  f.shownAs_ = path;
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes
  // nothing for the regular files that pass the check below.
  do {
    f.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (f.fd_ < 0 && errno == EINTR);
  if (f.fd_ < 0) return f.LastFailure();
  struct stat st {};
  if (::fstat(f.fd_, &st) != 0) return f.LastFailure();
  if (S_ISDIR(st.st_mode)) return f.Failure(ReasonFor(EISDIR));
  if (!S_ISREG(st.st_mode)) return f.Failure(reason::kNotRegularFile);
  f.id_ = IdFromStat(st);
  f.size_ = static_cast<std::uint64_t>(st.st_size);
  f.modified_ = ModifiedFromStat(st);
  f.changed_ = ChangedFromStat(st);
  return f;
}

Result<File> File::CreateNew(const std::string& path, const std::string& shownAs) {
  File f;
  f.shownAs_ = shownAs;
  do {
    f.fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (f.fd_ < 0 && errno == EINTR);
  if (f.fd_ < 0) return f.LastFailure();
  struct stat st {};
  if (::fstat(f.fd_, &st) != 0) return f.LastFailure();
  f.id_ = IdFromStat(st);
  return f;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return LastFailure();
  }
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastFailure();
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

Status File::Flush() {
  if (::fsync(fd_) != 0) return LastFailure();
  return Ok{};
}

Status File::Close() {
  if (fd_ < 0) return Ok{};
  const int fd = fd_;
  fd_ = -1;
  // After EINTR the descriptor is gone all the same on Linux.
  if (::close(fd) != 0 && errno != EINTR) return LastFailure();
  return Ok{};
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdFromStat(st);
}

std::optional<FileTime> ModifiedTimeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return ModifiedFromStat(st);
}

std::optional<FileTime> ChangedTimeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return ChangedFromStat(st);
}

namespace detail {

bool SameName(const std::string& a, const std::string& b) { return a == b; }

std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Status MoveOver(const std::string& temp, const std::string& target, bool durable) {
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return Error{"", target, ReasonFor(errno, target)};
  if (durable) {
    // The new name lasts once the folder holding it is on the disk. The file
    // is in place already; a folder that cannot be flushed (some file
    // systems refuse) leaves it as durable as that system allows.
    std::string folder = FolderPrefix(target);
    if (folder.empty()) folder = ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return Ok{};
}

void RemoveQuietly(const std::string& path) { ::unlink(path.c_str()); }

std::optional<Status> KernelCopy(File& in, File& out) {
#ifdef __linux__
  // Each call copies at most this much: a large module is copied in steps,
  // so a failure part-way still leaves in and out at matching offsets.
  constexpr std::size_t kStep = 1u << 30;
  for (;;) {
    const ssize_t n = ::copy_file_range(in.fd_, nullptr, out.fd_, nullptr, kStep, 0);
    if (n == 0) return Status(Ok{});
    if (n < 0) {
      if (errno == EINTR) continue;
      // Whatever the kernel cannot do for these files (other file systems,
      // no support, an old kernel) the read and write loop does from here,
      // and it names the file at fault if the failure is a real one.
      return std::nullopt;
    }
  }
#else
  (void)in;
  (void)out;
  return std::nullopt;
#endif
}

}  // namespace detail
}  // namespace platform
