// POSIX files for the native build (tests, benchmarks, the command line on
// Linux). POSIX has no share modes: "shared with no other program" cannot be
// had here, so files are plainly opened.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file.h"

namespace platform {
namespace {

std::string ReasonFor(int err) {
  switch (err) {
    case ENOENT: return "файл не найден";
    case ENOTDIR: return "путь не найден";
    case EACCES:
    case EPERM: return "нет доступа";
    case EISDIR: return "это папка, а не файл";
    case ENOSPC: return "нет места на диске";
    case EROFS: return "диск только для чтения";
    case EBUSY:
    case ETXTBSY: return "файл занят другой программой";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EIO: return "ошибка ввода-вывода";
    default: return "ошибка " + std::to_string(err);
  }
}

Error SystemError(const std::string& path) { return Error{"", path, ReasonFor(errno)}; }

Result<int> OpenDescriptor(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return SystemError(path);
  return fd;
}

}  // namespace

File File::FromDescriptor(int fd) {
  File f;
  f.fd_ = fd;
  return f;
}

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

Result<File> File::OpenRead(const std::string& path) {
  auto fd = OpenDescriptor(path, O_RDONLY);
  if (!fd) return fd.error();
  // A folder opens too; its first read fails with EISDIR.
  return FromDescriptor(*fd);
}

Result<File> File::Create(const std::string& path) {
  auto fd = OpenDescriptor(path, O_RDWR | O_CREAT | O_TRUNC);
  if (!fd) return fd.error();
  return FromDescriptor(*fd);
}

bool File::is_open() const { return fd_ >= 0; }

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Error{"", "", ReasonFor(errno)};
  }
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{"", "", ReasonFor(errno)};
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

Status File::Close() {
  if (fd_ < 0) return Ok{};
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return Error{"", "", ReasonFor(errno)};
  return Ok{};
}

Status MoveFileOver(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return SystemError(to);
  return Ok{};
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

std::string LastErrorReason() { return ReasonFor(errno); }

}  // namespace platform
