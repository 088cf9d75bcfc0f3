// POSIX files for the native build (tests, benchmarks, the command line on
// Linux). POSIX has no share modes: "shared with no other program" cannot be
// had here, so files are plainly opened.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/reasons.h"

namespace platform {
namespace {

// Makes a system call until no signal interrupts it: a call that a caught
// signal interrupts fails with EINTR having done nothing, and is made
// again. Every call on files goes through here, however unlikely its
// interruption (a signal handler without SA_RESTART, FUSE, NFS); close
// alone does not, since after EINTR its descriptor is gone all the same on
// Linux.
template <class Call>
auto Uninterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// realpath's own way of failing: no name.
char* RealPath(const char* path) {
  for (;;) {
    char* resolved = ::realpath(path, nullptr);
    if (resolved != nullptr || errno != EINTR) return resolved;
  }
}

int Stat(const char* path, struct stat* st) {
  return Uninterrupted([&] { return ::stat(path, st); });
}

int FileStat(int fd, struct stat* st) {
  return Uninterrupted([&] { return ::fstat(fd, st); });
}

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
    if (!folder.empty() && Stat(folder.c_str(), &st) != 0) return reason::kPathNotFound;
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

// The folder a file is to be made in, as the user knows it: the folder part
// of path, or the current folder's full path for a bare name.
std::string FolderName(const std::string& path) {
  std::string folder = detail::FolderPrefix(path);
  if (folder.empty()) {
    char* current = ::getcwd(nullptr, 0);
    folder = current ? current : ".";
    std::free(current);
    return folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// A file that cannot be made for lack of rights is the folder's fault, not
// the fault of the file the user asked for.
Error CreationFailure(int err, const std::string& target) {
  if (err == EACCES || err == EPERM)
    return Error{"", FolderName(target), reason::kCannotCreateInFolder};
  return Error{"", target, ReasonFor(err, target)};
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The signals that end a process unless it is told otherwise, and that
// GuardTemporaryFiles catches to remove the named temporary files first.
constexpr int kInterruptions[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM, SIGPIPE,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// The named temporary files being written, for the handler of those
// signals: the descriptor of the folder (-1: the place is free) and the
// name in it. A place is filled and emptied only while the signals are
// blocked; the handler reads a name only once its folder is published.
struct GuardedFile {
  std::atomic<int> folder{-1};
  char name[16] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
GuardedFile guardedFiles[8];

extern "C" void RemoveGuardedFilesAndEnd(int signal) {
  for (GuardedFile& guarded : guardedFiles) {
    const int folder = guarded.folder.load(std::memory_order_acquire);
    if (folder >= 0) Uninterrupted([&] { return ::unlinkat(folder, guarded.name, 0); });
  }
  // SA_RESETHAND gave the signal its default action back, and it stays
  // blocked until this handler returns: then it ends the process as it
  // would have ended it without the handler.
  ::raise(signal);
}

// Keeps the signals above from coming between a named temporary file's
// creation, move or removal and its place among the guarded files.
class InterruptionsBlocked {
 public:
  InterruptionsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kInterruptions) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~InterruptionsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptionsBlocked(const InterruptionsBlocked&) = delete;
  InterruptionsBlocked& operator=(const InterruptionsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// The place taken for name in folder; -1 when every place is taken (the
// file is then removed by its AtomicFile only).
int Guard(int folder, const std::string& name) {
  if (name.size() >= sizeof(GuardedFile::name)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(guardedFiles)); ++i) {
    GuardedFile& guarded = guardedFiles[i];
    if (guarded.folder.load(std::memory_order_relaxed) >= 0) continue;
    name.copy(guarded.name, name.size());
    guarded.name[name.size()] = '\0';
    guarded.folder.store(folder, std::memory_order_release);
    return i;
  }
  return -1;
}

void Unguard(int place) {
  if (place >= 0) guardedFiles[place].folder.store(-1, std::memory_order_release);
}

// Systems and file systems without O_TMPFILE say so in one of these ways
// (a kernel older than 3.11 takes the flag for O_DIRECTORY alone).
bool NoAnonymousFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// The name under which the kernel lets an anonymous file be linked into a
// folder without CAP_DAC_READ_SEARCH (which AT_EMPTY_PATH needs).
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Without /proc an anonymous file could never be given its name.
bool Linkable(int fd) {
  struct stat viaProc {};
  struct stat direct {};
  return Stat(ProcPath(fd).c_str(), &viaProc) == 0 && FileStat(fd, &direct) == 0 &&
         viaProc.st_dev == direct.st_dev && viaProc.st_ino == direct.st_ino;
}

}  // namespace

std::string ReasonForSystemError(unsigned long code) { return ReasonFor(static_cast<int>(code)); }

Error File::LastFailure() const { return Failure(ReasonFor(errno, shownAs_)); }

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

Result<File> File::OpenRead(const std::string& path) {
  File f;
  f.shownAs_ = path;
  // O_NONBLOCK: opening a FIFO must not wait for a writer. It changes
  // nothing for the regular files that pass the check below.
  f.fd_ = Uninterrupted(
      [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (f.fd_ < 0) return f.LastFailure();
  struct stat st {};
  if (FileStat(f.fd_, &st) != 0) return f.LastFailure();
  if (S_ISDIR(st.st_mode)) return f.Failure(ReasonFor(EISDIR));
  if (!S_ISREG(st.st_mode)) return f.Failure(reason::kNotRegularFile);
  f.id_ = IdFromStat(st);
  f.size_ = static_cast<std::uint64_t>(st.st_size);
  f.modified_ = ModifiedFromStat(st);
  f.changed_ = ChangedFromStat(st);
  return f;
}

// Nothing on POSIX keeps another process from a file: shared as it is.
Result<File> File::OpenReadShared(const std::string& path) { return OpenRead(path); }

Result<File> File::CreateNew(const std::string& path, const std::string& shownAs) {
  File f;
  f.shownAs_ = shownAs;
  f.fd_ = Uninterrupted([&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
  if (f.fd_ < 0) return f.LastFailure();
  struct stat st {};
  if (FileStat(f.fd_, &st) != 0) return f.LastFailure();
  f.id_ = IdFromStat(st);
  return f;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  const ssize_t n = Uninterrupted([&] { return ::read(fd_, buffer, size); });
  if (n < 0) return LastFailure();
  return static_cast<std::size_t>(n);
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = Uninterrupted([&] { return ::write(fd_, p, size); });
    if (n < 0) return LastFailure();
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return Ok{};
}

Status File::Flush() {
  if (Uninterrupted([&] { return ::fsync(fd_); }) != 0) return LastFailure();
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
  if (Stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdFromStat(st);
}

std::optional<FileTime> ModifiedTimeOf(const std::string& path) {
  struct stat st {};
  if (Stat(path.c_str(), &st) != 0) return std::nullopt;
  return ModifiedFromStat(st);
}

std::optional<FileTime> ChangedTimeOf(const std::string& path) {
  struct stat st {};
  if (Stat(path.c_str(), &st) != 0) return std::nullopt;
  return ChangedFromStat(st);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // A symbolic link's name is the name it leads to.
  std::unique_ptr<char, decltype(&std::free)> realA(RealPath(a.c_str()), &std::free);
  std::unique_ptr<char, decltype(&std::free)> realB(RealPath(b.c_str()), &std::free);
  return realA && realB && std::strcmp(realA.get(), realB.get()) == 0;
}

Result<AtomicFile> AtomicFile::Create(const std::string& target) {
  AtomicFile atomic;
  atomic.target_ = target;
  atomic.file_.shownAs_ = target;
  const std::string prefix = detail::FolderPrefix(target);
  const int folder = Uninterrupted([&] {
    return ::open(prefix.empty() ? "." : prefix.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  });
  if (folder < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Error{"", target, reason::kPathNotFound};
    return Error{"", target, ReasonFor(errno)};
  }
  atomic.folder_.fd_ = folder;
  File& file = atomic.file_;
  if (!detail::NamedTemporaryFilesForced()) {
    file.fd_ = Uninterrupted(
        [&] { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    if (file.fd_ < 0 && !NoAnonymousFiles(errno)) return CreationFailure(errno, target);
    if (file.fd_ >= 0 && !Linkable(file.fd_)) file.Close();
    if (file.fd_ >= 0) atomic.state_ = State::kAnonymous;
  }
  for (int attempt = 1; file.fd_ < 0; ++attempt) {
    InterruptionsBlocked blocked;
    std::string name = detail::TemporaryName();
    file.fd_ = Uninterrupted([&] {
      return ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
    });
    if (file.fd_ >= 0) {
      atomic.state_ = State::kNamed;
      atomic.guard_ = Guard(folder, name);
      atomic.temp_ = std::move(name);
    } else if (errno != EEXIST || attempt >= detail::kTemporaryNameTries) {
      return CreationFailure(errno, target);
    }
  }
  struct stat st {};
  if (FileStat(file.fd_, &st) != 0) return file.LastFailure();
  file.id_ = IdFromStat(st);
  return atomic;
}

Status AtomicFile::MoveOverTarget(Durability durability) {
  const bool durable = durability == Durability::kDurable;
  if (durable) {
    if (auto flushed = file_.Flush(); !flushed) return flushed;
  }
  {
    // From the name given here to the move over target no signal comes in
    // between: a name left behind could only be one SIGKILL's.
    InterruptionsBlocked blocked;
    if (state_ == State::kAnonymous) {
      const std::string anonymous = ProcPath(file_.fd_);
      for (int attempt = 1; state_ == State::kAnonymous; ++attempt) {
        std::string name = detail::TemporaryName();
        if (Uninterrupted([&] {
              return ::linkat(AT_FDCWD, anonymous.c_str(), folder_.fd_, name.c_str(),
                              AT_SYMLINK_FOLLOW);
            }) == 0) {
          state_ = State::kNamed;
          temp_ = std::move(name);
        } else if (errno != EEXIST || attempt >= detail::kTemporaryNameTries) {
          return CreationFailure(errno, target_);
        }
      }
    }
    if (auto closed = file_.Close(); !closed) {
      Discard();
      return closed;
    }
    const std::string name = BaseName(target_);
    if (Uninterrupted([&] {
          return ::renameat(folder_.fd_, temp_.c_str(), folder_.fd_, name.c_str());
        }) != 0) {
      const int err = errno;
      Discard();
      return Error{"", target_, ReasonFor(err, target_)};
    }
    Unguard(guard_);
    guard_ = -1;
    temp_.clear();
    state_ = State::kCommitted;
  }
  if (durable) {
    // The new name lasts once the folder holding it is on the disk. The file
    // is in place already; a folder that cannot be flushed (some file
    // systems refuse) leaves it as durable as that system allows.
    const int folder = Uninterrupted(
        [&] { return ::openat(folder_.fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder >= 0) {
      Uninterrupted([&] { return ::fsync(folder); });
      ::close(folder);
    }
  }
  return Ok{};
}

void AtomicFile::Remove() noexcept {
  InterruptionsBlocked blocked;
  file_.Close();
  if (state_ == State::kNamed)
    Uninterrupted([&] { return ::unlinkat(folder_.fd_, temp_.c_str(), 0); });
  Unguard(guard_);
  guard_ = -1;
  temp_.clear();
  state_ = State::kDiscarded;
}

void GuardTemporaryFiles() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction remove {};
  remove.sa_handler = RemoveGuardedFilesAndEnd;
  sigemptyset(&remove.sa_mask);
  for (int signal : kInterruptions) sigaddset(&remove.sa_mask, signal);
  remove.sa_flags = SA_RESETHAND;
  for (int signal : kInterruptions) {
    // A signal the caller had ignored (nohup, a background job) stays so.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &remove, nullptr);
  }
}

namespace detail {

std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<Status> KernelCopy(File& in, File& out) {
#ifdef __linux__
  // Each call copies at most this much: a large module is copied in steps,
  // so a failure part-way still leaves in and out at matching offsets.
  constexpr std::size_t kStep = 1u << 30;
  for (;;) {
    const ssize_t n = Uninterrupted(
        [&] { return ::copy_file_range(in.fd_, nullptr, out.fd_, nullptr, kStep, 0); });
    if (n == 0) return Status(Ok{});
    if (n < 0) {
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
