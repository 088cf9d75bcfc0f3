// Win32 files: opened with share mode 0, so while a command has a file open
// no other program can open it, and a file another program holds open
// cannot be opened here (reason::kBusy).
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/owners_win32.h"
#include "platform/reasons.h"

namespace platform {
namespace {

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
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return reason::kOutOfMemory;
    default: return reason::ErrorCode(err);
  }
}

bool IsValid(void* h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

std::optional<BY_HANDLE_FILE_INFORMATION> InfoOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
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

// The later of the content's last change and the file's (ChangeTime: its
// name and attributes too).
FileTime ChangedFromHandle(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) {
  const FileTime modified = ModifiedFromInfo(info);
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) return modified;
  return std::max(modified, FileTime{static_cast<std::int64_t>(basic.ChangeTime.QuadPart)});
}

// A handle to look at the file at path with. No access asked for, every
// kind of sharing allowed: this looks at a file even while another program
// holds it open, and changes nothing. Empty for anything but a disk file.
UniqueHandle OpenToLookAt(const std::string& path) {
  UniqueHandle h(CreateFileA(path.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h && GetFileType(h.get()) != FILE_TYPE_DISK) h.reset();
  return h;
}

// What GetFileInformationByHandle tells of the file at path.
std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(const std::string& path) {
  const UniqueHandle h = OpenToLookAt(path);
  if (!h) return std::nullopt;
  return InfoOfHandle(h.get());
}

// A name the system compares as it opens files: the full path, case ignored
// as the file system ignores it.
std::wstring FullPath(const std::string& path) {
  const std::wstring wide = AnsiToWide(path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  full.resize(length < needed ? length : 0);
  return full.empty() ? wide : full;
}

}  // namespace

Error File::LastFailure() const { return Failure(ReasonFor(GetLastError())); }

File::~File() {
  if (IsValid(handle_)) CloseHandle(handle_);
}

Result<File> File::OpenRead(const std::string& path) {
  File f;
  f.shownAs_ = path;
  f.handle_ = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (!IsValid(f.handle_)) {
    const DWORD err = GetLastError();
    // A folder cannot be opened as a file: say so rather than "no access".
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (err == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return f.Failure(reason::kIsFolder);
    return f.Failure(ReasonFor(err));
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
  f.handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!IsValid(f.handle_)) return f.LastFailure();
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InfoOfHandle(f.handle_);
  if (!info) return f.LastFailure();
  f.id_ = IdFromInfo(*info);
  return f;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, want, &got, nullptr)) return LastFailure();
  return static_cast<std::size_t>(got);
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!WriteFile(handle_, p, chunk, &wrote, nullptr)) return LastFailure();
    if (wrote == 0) return Failure(ReasonFor(ERROR_WRITE_FAULT));
    p += wrote;
    size -= wrote;
  }
  return Ok{};
}

Status File::Flush() {
  if (!FlushFileBuffers(handle_)) return LastFailure();
  return Ok{};
}

Status File::Close() {
  if (!IsValid(handle_)) return Ok{};
  HANDLE h = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) return LastFailure();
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

namespace detail {

bool SameName(const std::string& a, const std::string& b) {
  const std::wstring fullA = FullPath(a);
  const std::wstring fullB = FullPath(b);
  return CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                              static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

std::string FolderPrefix(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  // "C:name" lies in the current folder of drive C.
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

Status MoveOver(const std::string& temp, const std::string& target, bool durable) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
  if (!MoveFileExA(temp.c_str(), target.c_str(), flags))
    return Error{"", target, ReasonFor(GetLastError())};
  return Ok{};
}

void RemoveQuietly(const std::string& path) { DeleteFileA(path.c_str()); }

std::optional<Status> KernelCopy(File&, File&) { return std::nullopt; }

}  // namespace detail
}  // namespace platform
