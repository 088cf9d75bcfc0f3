// Win32 files: opened with share mode 0, so while a command has a file open
// no other program can open it, and a file another program holds open
// cannot be opened here (reason::kBusy). Paths reach the system through its
// wide calls in the \\?\ form (SystemPath): any path Windows can hold works,
// however far beyond MAX_PATH it reaches.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/full_path.h"
#include "platform/owners_win32.h"
#include "platform/reasons.h"

namespace platform {
namespace {

// The calls on files below all go through here: each is the system's own
// call, unless a test has injected a fault (detail::InjectFileFault), which
// then falls on one of them in the same path the program always takes.
namespace sys {

struct Fault {
  long at = 0;      // the call it falls on, of those it applies to; 0: none
  DWORD error = 0;  // 0: a read or a write cut short
  long counted = 0;
  bool fell = false;
};
Fault fault;

// Whether the fault falls on this call; applies: it is a call of the
// fault's kind.
bool Falls(bool applies) {
  if (fault.at == 0 || !applies || ++fault.counted != fault.at) return false;
  fault.fell = true;
  return true;
}

bool Fails() {
  if (!Falls(fault.error != 0)) return false;
  SetLastError(fault.error);
  return true;
}

HANDLE Create(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  if (Fails()) return INVALID_HANDLE_VALUE;
  return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

BOOL Read(HANDLE h, void* buffer, DWORD size, DWORD* got) {
  if (Fails()) return FALSE;
  if (Falls(fault.error == 0 && size >= 2)) size /= 2;
  return ReadFile(h, buffer, size, got, nullptr);
}

BOOL Write(HANDLE h, const void* data, DWORD size, DWORD* wrote) {
  if (Fails()) return FALSE;
  if (Falls(fault.error == 0 && size >= 2)) size /= 2;
  return WriteFile(h, data, size, wrote, nullptr);
}

BOOL Flush(HANDLE h) { return !Fails() && FlushFileBuffers(h); }

BOOL Close(HANDLE h) {
  if (Falls(fault.error != 0)) {
    // A handle whose closing fails is gone all the same.
    CloseHandle(h);
    SetLastError(fault.error);
    return FALSE;
  }
  return CloseHandle(h);
}

BOOL Info(HANDLE h, BY_HANDLE_FILE_INFORMATION* info) {
  return !Fails() && GetFileInformationByHandle(h, info);
}

BOOL InfoEx(HANDLE h, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size) {
  return !Fails() && GetFileInformationByHandleEx(h, kind, info, size);
}

BOOL SetInfo(HANDLE h, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size) {
  return !Fails() && SetFileInformationByHandle(h, kind, info, size);
}

BOOL Delete(const std::wstring& path) { return !Fails() && DeleteFileW(path.c_str()); }

}  // namespace sys

std::string ReasonFor(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return reason::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return reason::kPathNotFound;
    case ERROR_ACCESS_DENIED: return reason::kAccessDenied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return reason::kAlreadyExists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return reason::kBusy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return reason::kDiskFull;
    case ERROR_WRITE_PROTECT: return reason::kWriteProtected;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return reason::kInvalidName;
    case ERROR_FILENAME_EXCED_RANGE: return reason::kNameTooLong;
    case ERROR_NOT_READY: return reason::kNotReady;
    case ERROR_WRITE_FAULT: return reason::kWriteFault;
    case ERROR_READ_FAULT: return reason::kReadFault;
    case ERROR_IO_DEVICE: return reason::kIoError;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return reason::kOutOfMemory;
    default: return reason::ErrorCode(err);
  }
}

// A name too long for the file system is told apart from one that is not
// there: Windows file systems hold names of up to 255 characters and paths
// of up to 32767, and not every system says so when one is longer (Wine 8
// says "file not found").
std::string ReasonFor(DWORD err, const std::string& path) {
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME) {
    const std::wstring wide = AnsiToWide(path);
    std::size_t name = 0;
    for (wchar_t c : wide) {
      name = c == L'\\' || c == L'/' ? 0 : name + 1;
      if (name > 255) return reason::kNameTooLong;
    }
    if (wide.size() > 32767) return reason::kNameTooLong;
  }
  return ReasonFor(err);
}

// A File's handle follows UniqueHandle's rule (owners_win32.h): nullptr
// when it holds none, and neither nullptr nor INVALID_HANDLE_VALUE, which
// CreateFileW fails with, is a handle.
bool IsValid(HANDLE h) { return owners::HandleTraits::IsValid(h); }
constexpr HANDLE kNoHandle = owners::HandleTraits::Invalid();

std::optional<BY_HANDLE_FILE_INFORMATION> InfoOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!sys::Info(h, &info)) return std::nullopt;
  return info;
}

FileId IdFromInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileId{info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

FileTime ModifiedFromInfo(const BY_HANDLE_FILE_INFORMATION& info) {
  const FILETIME& t = info.ftLastWriteTime;
  return FileTime{
      static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime)};
}

// The path as the wide calls take it, whatever its length: the ANSI bytes
// made wide, made a full path and put in the \\?\ form, which the system
// takes as it stands, without the limit of MAX_PATH. Devices (NUL, COM1)
// and paths in a system form already stay as they are.
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = AnsiToWide(path);
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  const std::wstring full = FullPath(wide);
  // A path the system cannot make full: the call that gets it says why.
  if (full.empty()) return wide;
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The later of the content's last change and the file's (ChangeTime: its
// name and attributes too).
FileTime ChangedFromHandle(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) {
  const FileTime modified = ModifiedFromInfo(info);
  FILE_BASIC_INFO basic{};
  if (!sys::InfoEx(h, FileBasicInfo, &basic, sizeof basic)) return modified;
  return std::max(modified, FileTime{static_cast<std::int64_t>(basic.ChangeTime.QuadPart)});
}

// A handle to look at the file at path with. No access asked for, every
// kind of sharing allowed: this looks at a file even while another program
// holds it open, and changes nothing. Empty for anything but a disk file.
UniqueHandle OpenToLookAt(const std::string& path) {
  UniqueHandle h(sys::Create(SystemPath(path), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS));
  if (h && GetFileType(h.get()) != FILE_TYPE_DISK) h.reset();
  return h;
}

// What GetFileInformationByHandle tells of the file at path.
std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(const std::string& path) {
  const UniqueHandle h = OpenToLookAt(path);
  if (!h) return std::nullopt;
  return InfoOfHandle(h.get());
}

// The folder a file is to be made in, as the user knows it: the folder part
// of path, or the full path of the current folder for a bare name (of the
// drive's for "C:name").
std::string FolderName(const std::string& path) {
  std::string folder = detail::FolderPrefix(path);
  if (folder.empty() || folder.back() == ':') {
    const std::wstring full = FullPath(AnsiToWide(folder.empty() ? std::string(".") : folder));
    return full.empty() ? std::string(".") : WideToAnsi(full);
  }
  // A root ("\", "C:\") keeps its separator; other folders lose it.
  const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
  if (!root) folder.pop_back();
  return folder;
}

// A file that cannot be made for lack of rights is the folder's fault, not
// the fault of the file the user asked for.
Error CreationFailure(DWORD err, const std::string& target) {
  if (err == ERROR_ACCESS_DENIED)
    return Error{"", FolderName(target), reason::kCannotCreateInFolder};
  return Error{"", target, ReasonFor(err, target)};
}

// Marks the file open as h to be deleted when it is closed, or no longer.
// The handle needs DELETE access.
bool MarkForDeletion(HANDLE h, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return sys::SetInfo(h, FileDispositionInfo, &disposition, sizeof disposition);
}

// The handle's delete-on-close state, the one FILE_FLAG_DELETE_ON_CLOSE
// sets at creation: set, or cleared so that closing the handle keeps the
// file. FileDispositionInfoEx with FILE_DISPOSITION_FLAG_ON_CLOSE, written
// out here because the headers give them only to programs that require
// Windows 10. Windows 10 1709 and later on NTFS; false where the system or
// the file system refuses (Wine 8 refuses FileDispositionInfoEx whatever its
// flags, ERROR_INVALID_PARAMETER). The handle needs DELETE access.
bool SetDeleteOnClose(HANDLE h, bool deleted) {
  constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
  constexpr DWORD kDelete = 0x1;   // FILE_DISPOSITION_FLAG_DELETE
  constexpr DWORD kOnClose = 0x8;  // FILE_DISPOSITION_FLAG_ON_CLOSE
  struct {
    DWORD flags;
  } disposition{kOnClose | (deleted ? kDelete : 0)};
  return sys::SetInfo(h, kFileDispositionInfoEx, &disposition, sizeof disposition);
}

// For tests: called at once when a temporary file has been created.
void (*creationPause)(bool removedOnClose) = nullptr;

// Moves the file open as h over target (a system path) through the handle
// itself: no second open, which share mode 0 would refuse. The handle
// needs DELETE access.
bool MoveOver(HANDLE h, const std::wstring& target) {
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                    sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
  return sys::SetInfo(h, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// Why a file could not be moved over target. Windows refuses to replace a
// file that is open, whatever sharing its holder gave, with
// ERROR_ACCESS_DENIED ([MS-FSCC] 2.4.42, FileRenameInformation: "the
// target file was open and ReplaceIfExists is nonzero"; Wine 8 answers the
// same), which reads as a matter of rights. Whether another program holds
// target is found out by opening it as this program opens files, sharing
// nothing: a holder, whatever it shares, makes that a sharing violation.
std::string ReplacementFailure(DWORD err, const std::string& target) {
  if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) {
    const UniqueHandle probe(
        sys::Create(SystemPath(target), GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) return reason::kBusy;
  }
  return ReasonFor(err, target);
}

// The temporary files that could not be marked for deletion, for the
// console's handler, which runs on a thread of its own: their open handles
// and system paths. A place taken by the handler tells its AtomicFile that
// the handler has closed its file.
struct GuardedFile {
  enum class Place { kFree, kGuarded, kTakenByHandler } place = Place::kFree;
  HANDLE handle = kNoHandle;
  std::wstring path;
};
std::mutex guardedMutex;
GuardedFile guardedFiles[8];

// The place taken for the file; -1 when every place is taken (the file is
// then removed by its AtomicFile only).
int Guard(HANDLE h, std::wstring path) {
  const std::lock_guard lock(guardedMutex);
  for (int i = 0; i < static_cast<int>(std::size(guardedFiles)); ++i) {
    if (guardedFiles[i].place != GuardedFile::Place::kFree) continue;
    guardedFiles[i] = GuardedFile{GuardedFile::Place::kGuarded, h, std::move(path)};
    return i;
  }
  return -1;
}

// Frees the place; false when the console's handler has closed and removed
// the file already.
bool Unguard(int place) {
  if (place < 0) return true;
  const std::lock_guard lock(guardedMutex);
  const bool ours = guardedFiles[place].place != GuardedFile::Place::kTakenByHandler;
  guardedFiles[place] = GuardedFile{};
  return ours;
}

BOOL WINAPI RemoveGuardedFiles(DWORD event) {
  {
    const std::lock_guard lock(guardedMutex);
    for (GuardedFile& guarded : guardedFiles) {
      if (guarded.place != GuardedFile::Place::kGuarded) continue;
      // Share mode 0: the file cannot be deleted by name while it is open.
      CloseHandle(guarded.handle);
      DeleteFileW(guarded.path.c_str());
      guarded.place = GuardedFile::Place::kTakenByHandler;
    }
  }
  // Ctrl+C and Ctrl+Break end the process with the status Windows gives it
  // (Wine 8 would end it with 0, as if the work had been done). A closed
  // console or a logoff ends it once the handlers have run.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

}  // namespace

std::string ReasonForSystemError(unsigned long code) { return ReasonFor(code); }

Error File::LastFailure() const { return Failure(ReasonFor(GetLastError(), shownAs_)); }

File::~File() {
  if (IsValid(handle_)) sys::Close(handle_);
}

Result<File> File::OpenRead(const std::string& path) { return OpenForReading(path, 0); }

Result<File> File::OpenReadShared(const std::string& path) {
  return OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

Result<File> File::OpenForReading(const std::string& path, unsigned long share) {
  File f;
  f.shownAs_ = path;
  const std::wstring system = SystemPath(path);
  f.handle_ = sys::Create(system, GENERIC_READ, share, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  if (!IsValid(f.handle_)) {
    const DWORD err = GetLastError();
    // A folder cannot be opened as a file: say so rather than "no access".
    const DWORD attributes = GetFileAttributesW(system.c_str());
    if (err == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return f.Failure(reason::kIsFolder);
    return f.Failure(ReasonFor(err, path));
  }
  // Devices (CON, NUL, AUX, COM1, ...) and pipes open like files; reading
  // them waits for input or never ends.
  if (GetFileType(f.handle_) != FILE_TYPE_DISK) return f.Failure(reason::kNotRegularFile);
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOfHandle(f.handle_);
  if (!info) return f.LastFailure();
  f.id_ = IdFromInfo(*info);
  f.size_ = (std::uint64_t{info->nFileSizeHigh} << 32) | info->nFileSizeLow;
  f.modified_ = ModifiedFromInfo(*info);
  f.changed_ = ChangedFromHandle(f.handle_, *info);
  return f;
}

Result<File> File::CreateNew(const std::string& path, const std::string& shownAs) {
  File f;
  f.shownAs_ = shownAs;
  // CREATE_NEW fails on any existing name, a link included.
  f.handle_ = sys::Create(SystemPath(path), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL);
  if (!IsValid(f.handle_)) return f.LastFailure();
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOfHandle(f.handle_);
  if (!info) return f.LastFailure();
  f.id_ = IdFromInfo(*info);
  return f;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!sys::Read(handle_, buffer, want, &got)) return LastFailure();
  return static_cast<std::size_t>(got);
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!sys::Write(handle_, p, chunk, &wrote)) return LastFailure();
    if (wrote == 0) return Failure(ReasonFor(ERROR_WRITE_FAULT));
    p += wrote;
    size -= wrote;
  }
  return Ok{};
}

Status File::Flush() {
  if (!sys::Flush(handle_)) return LastFailure();
  return Ok{};
}

Status File::Close() {
  if (!IsValid(handle_)) return Ok{};
  const HANDLE h = std::exchange(handle_, kNoHandle);
  if (!sys::Close(h)) return LastFailure();
  return Ok{};
}

std::optional<FileId> IdOf(const std::string& path) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOf(path);
  if (!info) return std::nullopt;
  return IdFromInfo(*info);
}

std::optional<FileTime> ModifiedTimeOf(const std::string& path) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOf(path);
  if (!info) return std::nullopt;
  return ModifiedFromInfo(*info);
}

std::optional<FileTime> ChangedTimeOf(const std::string& path) {
  const UniqueHandle h = OpenToLookAt(path);
  if (!h) return std::nullopt;
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOfHandle(h.get());
  if (!info) return std::nullopt;
  return ChangedFromHandle(h.get(), *info);
}

bool SameName(const std::string& a, const std::string& b) {
  std::wstring fullA = AnsiToWide(a);
  std::wstring fullB = AnsiToWide(b);
  if (std::wstring full = FullPath(fullA); !full.empty()) fullA = std::move(full);
  if (std::wstring full = FullPath(fullB); !full.empty()) fullB = std::move(full);
  return CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                              static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

Result<AtomicFile> AtomicFile::Create(const std::string& target) {
  AtomicFile atomic;
  atomic.target_ = target;
  File& file = atomic.file_;
  file.shownAs_ = target;
  const std::string folder = detail::FolderPrefix(target);
  std::wstring systemTemp;
  // Created to be deleted when its handle is closed, the file goes with
  // the process from the instant it exists, however the process ends:
  // killed, crashed, interrupted. Commit clears that state, where the
  // system can; where it cannot, the file is closed (and so removed) and
  // made again without it, to be marked for deletion once it is made.
  bool onClose = !detail::NamedTemporaryFilesForced();
  for (int attempt = 1; !IsValid(file.handle_); ++attempt) {
    std::string name = folder + detail::TemporaryName();
    systemTemp = SystemPath(name);
    // DELETE: to be marked for deletion, and moved over target through this
    // very handle.
    file.handle_ = sys::Create(systemTemp, GENERIC_READ | GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | (onClose ? FILE_FLAG_DELETE_ON_CLOSE : 0));
    if (IsValid(file.handle_)) {
      if (creationPause != nullptr) creationPause(onClose);
      // Setting the state it has already changes nothing, and tells
      // whether it can be cleared at Commit.
      if (onClose && !SetDeleteOnClose(file.handle_, true)) {
        sys::Close(std::exchange(file.handle_, kNoHandle));
        onClose = false;
        --attempt;
        continue;
      }
      atomic.temp_ = std::move(name);
    } else {
      const DWORD err = GetLastError();
      if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) ||
          attempt >= detail::kTemporaryNameTries)
        return CreationFailure(err, target);
    }
  }
  atomic.deleteOnClose_ = onClose;
  // The one instant the system leaves open where it cannot clear the state
  // at Commit: between the creation and this mark.
  const bool removedBySystem =
      onClose || (!detail::NamedTemporaryFilesForced() && MarkForDeletion(file.handle_, true));
  if (removedBySystem) {
    atomic.state_ = State::kAnonymous;
  } else {
    atomic.state_ = State::kNamed;
    atomic.guard_ = Guard(file.handle_, std::move(systemTemp));
  }
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOfHandle(file.handle_);
  if (!info) return file.LastFailure();
  file.id_ = IdFromInfo(*info);
  return atomic;
}

Status AtomicFile::MoveOverTarget(Durability durability) {
  const bool durable = durability == Durability::kDurable;
  if (durable) {
    if (auto flushed = file_.Flush(); !flushed) return flushed;
  }
  if (state_ == State::kAnonymous) {
    // Named from here on: kept when it is closed.
    const bool kept = deleteOnClose_ ? SetDeleteOnClose(file_.handle_, false)
                                     : MarkForDeletion(file_.handle_, false);
    if (!kept) return file_.LastFailure();
    state_ = State::kNamed;
    deleteOnClose_ = false;
  }
  if (!MoveOver(file_.handle_, SystemPath(target_))) {
    const DWORD err = GetLastError();
    Discard();
    return Error{"", target_, ReplacementFailure(err, target_)};
  }
  state_ = State::kCommitted;
  temp_.clear();
  // Interrupted meanwhile: the console's handler has closed the file.
  if (!TakeBackFromHandler()) return Ok{};
  // The move goes to the disk with the file's own metadata, as
  // MOVEFILE_WRITE_THROUGH has MoveFileEx do it.
  if (durable) sys::Flush(file_.handle_);
  return file_.Close();
}

void AtomicFile::Remove() noexcept {
  if (!TakeBackFromHandler()) {
    state_ = State::kTakenByHandler;
    return;
  }
  bool removedBySystem = state_ == State::kAnonymous;
  if (IsValid(file_.handle_) && !removedBySystem && !detail::NamedTemporaryFilesForced())
    removedBySystem = MarkForDeletion(file_.handle_, true);
  file_.Close();
  if (!removedBySystem && !temp_.empty()) sys::Delete(SystemPath(temp_));
  temp_.clear();
  state_ = State::kDiscarded;
}

bool AtomicFile::TakeBackFromHandler() noexcept {
  if (Unguard(std::exchange(guard_, -1))) return true;
  file_.handle_ = kNoHandle;
  temp_.clear();
  return false;
}

void GuardTemporaryFiles() { SetConsoleCtrlHandler(RemoveGuardedFiles, TRUE); }

namespace detail {

void PauseAtTemporaryFileCreation(void (*pause)(bool removedOnClose)) { creationPause = pause; }

bool InjectFileFault(long n, unsigned long error) {
  const bool fell = sys::fault.fell;
  sys::fault = sys::Fault{n, error};
  return fell;
}

std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  // "C:name" lies in the current folder of drive C.
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

std::optional<Status> KernelCopy(File&, File&) { return std::nullopt; }

}  // namespace detail
}  // namespace platform
