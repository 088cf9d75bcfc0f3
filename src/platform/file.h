#pragma once
// Files as the program uses them: every file is opened, used and closed
// within one command, and while it is open no other program may share it
// (Win32: share mode 0). Paths are ANSI code page bytes; on Windows they
// reach the system through its wide calls as full paths in the \\?\ form,
// so a path is never refused for being longer than MAX_PATH.
//
// Every failure comes back as an Error naming the file as the user knows it
// and a short Russian reason ("файл не найден", "файл занят другой
// программой", ...); its what is left to the caller, which alone knows what
// it was doing: platform errors are finished with Error::As.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace platform {

// Which file a path names, whatever spelling reached it: two open files are
// the same file when their ids are equal.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// When a file's content last changed, in the system's own units (POSIX:
// nanoseconds since 1970; Windows: 100 ns since 1601). Only ever compared
// with another time from the same system, never shown.
struct FileTime {
  std::int64_t ticks = 0;
  friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

class AtomicFile;
class File;
namespace detail {
// Copies the rest of in to out inside the kernel where the system can;
// nullopt where it cannot for these files, and the caller copies through
// memory from where the kernel left off. For ChunkReader::CopyTo only.
std::optional<Status> KernelCopy(File& in, File& out);
}  // namespace detail

class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes; errors on this path are lost, call Close() to see them

  // Opens an existing regular file for reading, shared with no other
  // program. A folder, a device, a pipe or anything else that is not a
  // regular file is refused before a byte is read: reading one could block
  // for ever or never end.
  static Result<File> OpenRead(const std::string& path);
  // The same, but other programs may go on reading, writing, renaming and
  // deleting it meanwhile, and a program that holds it open (with sharing
  // of reading) does not keep it from being read: for a file made for
  // another program, such as the glued colony the game may hold.
  static Result<File> OpenReadShared(const std::string& path);
  // Creates a file that must not exist yet, for writing, shared with no
  // other program: never an existing file, never through a link. Errors
  // name shownAs, the file the user knows this one as (a temporary file is
  // known by the file it is to become).
  static Result<File> CreateNew(const std::string& path, const std::string& shownAs);

  // Reads up to size bytes; 0 at the end of the file.
  Result<std::size_t> Read(void* buffer, std::size_t size);
  // Writes all size bytes or fails.
  Status Write(const void* data, std::size_t size);
  // Hands what the system still holds of the file's data to the disk.
  Status Flush();
  // Closes; reports what the system reports.
  Status Close();

  FileId id() const { return id_; }
  // The size when opened, in bytes.
  std::uint64_t size() const { return size_; }
  // When opened (files opened by OpenRead): the last change of the content,
  // and the last change of the file at all, its name included, whichever
  // is later: a file moved or linked into place keeps the time its content
  // was written, but is changed as the file that name holds (POSIX st_ctim,
  // Windows ChangeTime).
  FileTime modified() const { return modified_; }
  FileTime changed() const { return changed_; }

 private:
  friend class AtomicFile;
  friend std::optional<Status> detail::KernelCopy(File& in, File& out);
#ifdef _WIN32
  // OpenRead with the sharing (FILE_SHARE_*) given to other programs.
  static Result<File> OpenForReading(const std::string& path, unsigned long share);
#endif
  Error Failure(const std::string& reason) const { return Error{"", shownAs_, reason}; }
  Error LastFailure() const;
  void Swap(File& other) noexcept;

  std::string shownAs_;
  FileId id_;
  std::uint64_t size_ = 0;
  FileTime modified_;
  FileTime changed_;
#ifdef _WIN32
  // None held: nullptr, as UniqueHandle holds none (owners_win32.h).
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// The id of the file at path; nullopt when nothing is there or it cannot be
// looked at.
std::optional<FileId> IdOf(const std::string& path);

// The last change of the content of the file at path, looked at without
// opening it for reading, so a file another program holds open can be
// looked at too; nullopt when nothing is there or it cannot be looked at.
std::optional<FileTime> ModifiedTimeOf(const std::string& path);
// The same for File::changed().
std::optional<FileTime> ChangedTimeOf(const std::string& path);

// Whether two paths name one file: the same id when both exist, else the
// same name (SameName).
bool SameFile(const std::string& a, const std::string& b);
// Whether two paths are one name as the system compares names: on Windows
// case is ignored and both are made full paths first; on POSIX symbolic
// links are followed. Two names of one file (hard links) are not one name.
bool SameName(const std::string& a, const std::string& b);

// Streams files through one buffer of its own. A command that reads many
// files makes one ChunkReader and reads them all through the same memory:
// nothing is allocated per file.
class ChunkReader {
 public:
  static constexpr std::size_t kBufferBytes = 256 * 1024;

  ChunkReader();

  // Calls visit with each chunk of the rest of the file, in order, until the
  // end or until visit returns false. Once as many bytes as the file held
  // when it was opened have come, no read is made only to hear that nothing
  // follows (one system call in three for a small module).
  Status ForEachChunk(File& file, const std::function<bool(std::string_view)>& visit);
  // The next bytes of the file, in this reader's buffer until its next
  // use: as many as wanted (kBufferBytes at most) unless the file ends
  // first, one read if once is enough; empty at its end. For a reader
  // that takes a file in pieces of its own sizes, as a comparison of two
  // files side by side does.
  Result<std::string_view> Read(File& file, std::size_t wanted);
  // Appends the rest of in to out. A failure names the file that failed.
  Status CopyTo(File& in, File& out);
  // The same, through this reader's buffer, handing seen each chunk before
  // it is written, so a caller looks at the bytes it copies without reading
  // them again (the kernel's own copy, which never shows them, is not
  // used).
  Status CopyTo(File& in, File& out, const std::function<void(std::string_view)>& seen);

 private:
  // Page-aligned: the system copies file data into it fastest so (a buffer
  // 16 bytes off, as the heap hands out, made reading 100 MiB 4 % slower).
  static constexpr std::align_val_t kBufferAlignment{4096};
  struct FreeBuffer {
    void operator()(char* buffer) const { ::operator delete[](buffer, kBufferAlignment); }
  };
  std::unique_ptr<char, FreeBuffer> buffer_;
};

// A new content for the file at target. It is written to a temporary file
// in target's folder and moved over target by Commit only: until then
// target is untouched, and an AtomicFile destroyed without Commit removes
// its temporary file, whatever way its owner leaves.
//
// The temporary file does not outlive its process either, where the system
// can see to it: on Linux it has no name until Commit (O_TMPFILE), on
// Windows it is created to be deleted when closed until Commit (or, where
// the system cannot clear that, marked for deletion at once after it is
// made); a process that is killed leaves nothing behind. A file system
// that cannot do so gets a named file, "~cg" and five random letters or
// digits and ".tmp", created where no file is (never an existing file,
// never a link), which GuardTemporaryFiles has removed when the process is
// interrupted.
//
// Its states, and what moves it from one to the next:
//
//   kNone --Create--> kAnonymous --Commit names it--+
//     |                   |                          v
//     +------Create-------|--------------------->  kNamed --Commit moves it--> kCommitted
//                         |                        |   |
//                  Discard|                 Discard|   |Discard, once the console's
//                         v                        |   |handler took it (Windows)
//                     kDiscarded <-----------------+   +--> kTakenByHandler
//
// Discard is what the destructor does, and what Commit does when the file
// cannot be closed or moved over target; a Commit that fails to flush or
// to name the file leaves it as it was, to be tried again. A move hands the
// file and its state on and leaves kNone behind. Commit and Discard are
// taken from kAnonymous and kNamed only: from any other state they are the
// caller's mistake, which asserts, and Commit refuses it
// (reason::kUnexpected) without touching target.
//
// Errors name target, except that a folder in which no file may be
// created is named itself (reason::kCannotCreateInFolder).
class AtomicFile {
 public:
  enum class Durability {
    // Derived data that can be made again: moved into place as it is.
    kDerived,
    // The user's own data: flushed to the disk before it replaces target
    // (and the move after it), so a power cut leaves the old file or the
    // new one, never an empty or garbled one.
    kDurable,
  };

  enum class State {
    // No temporary file: not made yet, or gone with a move.
    kNone,
    // Nothing of it outlives the process: on Linux it has no name; on
    // Windows the system deletes it when it is closed.
    kAnonymous,
    // A name in target's folder that this AtomicFile removes, and
    // GuardTemporaryFiles' handler too where one of its places was free.
    kNamed,
    // Moved over target.
    kCommitted,
    // Removed, target untouched.
    kDiscarded,
    // Windows: closed and removed by the console's handler (GuardTemporaryFiles).
    kTakenByHandler,
  };

  static Result<AtomicFile> Create(const std::string& target);
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  File& file() { return file_; }
  State state() const { return state_; }
  // kAnonymous or kNamed to kCommitted.
  Status Commit(Durability durability);

 private:
  AtomicFile() = default;
  // Whether there is a temporary file to commit or discard.
  bool Open() const { return state_ == State::kAnonymous || state_ == State::kNamed; }
  // kAnonymous or kNamed to kDiscarded (Windows: or kTakenByHandler):
  // removes what is left of the temporary file once it is of no use.
  void Discard() noexcept;
  // What each system does for Commit and Discard, from kAnonymous or kNamed.
  Status MoveOverTarget(Durability durability);
  void Remove() noexcept;
#ifdef _WIN32
  // Frees the file's place among the handler's; false when the handler
  // has closed and removed it already (its handle is then forgotten).
  bool TakeBackFromHandler() noexcept;
#endif

  std::string target_;
  File file_;
  State state_ = State::kNone;
  // The temporary file's name in target's folder, once it has one (Linux:
  // kNamed only; Windows: from its creation); empty once it is gone.
  std::string temp_;
  // kNamed: its place among the files GuardTemporaryFiles removes; -1 for
  // none.
  int guard_ = -1;
#ifdef _WIN32
  // kAnonymous: made so by the handle's delete-on-close state, set at its
  // creation, rather than by a mark for deletion set after it.
  bool deleteOnClose_ = false;
#else
  // Target's folder (O_PATH), closed with the AtomicFile: the temporary
  // file is made, named, moved and removed relative to it, so its name
  // never makes a path too long.
  File folder_;
#endif
};

// For a program that writes files from a console: when it is interrupted
// (POSIX: SIGHUP, SIGINT, SIGQUIT, SIGTERM and the like, unless the signal
// is ignored; Windows: Ctrl+C, Ctrl+Break, the console closed), it removes
// the named temporary files of AtomicFiles that are not committed and then
// ends as the interruption ends it. On POSIX a write beyond the limit of a
// file's size (ulimit -f) then fails with "файл слишком велик" instead of
// ending the process (SIGXFSZ is ignored). Call once, at the start.
void GuardTemporaryFiles();

namespace detail {
// For tests: AtomicFile acts as on a file system that cannot remove its
// temporary file for it (no O_TMPFILE; Windows: no deletion while open),
// with a named temporary file.
void ForceNamedTemporaryFiles(bool force);
#ifdef _WIN32
// For tests: pause is called at the instant each temporary file has been
// created, before anything else is done to it; removedOnClose tells whether
// it is created to be deleted when its handle is closed. nullptr: none.
void PauseAtTemporaryFileCreation(void (*pause)(bool removedOnClose));
// For tests: the nth of the calls on files this layer makes from now on
// (n >= 1) that the fault applies to fails with the system's error code
// error, having done nothing (a handle it closes is closed all the same);
// error 0 cuts the nth read or write of two bytes or more to half of them.
// Every call on files is counted, in the path the program always takes.
// n = 0 takes the fault away. Returns whether the fault set before fell.
bool InjectFileFault(long n, unsigned long error);
#endif
}  // namespace detail

// Why a call on a file or a stream failed, in the user's words, from the
// code the system gave (POSIX: errno; Windows: GetLastError()): the same
// reason the calls above give for it.
std::string ReasonForSystemError(unsigned long code);

// Reads a whole regular file into memory (for small files: project files);
// a file larger than limit is refused.
Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit);

// Replaces the file at path with data, durably, as AtomicFile does.
Status WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace platform
