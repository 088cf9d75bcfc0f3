// Win32 files: opened with share mode 0, so while a command has a file open
// no other program can open it, and a file another program holds open
// cannot be opened here ("файл занят другой программой").
#include <windows.h>

#include <string>

#include "platform/file.h"

namespace platform {
namespace {

std::string ReasonFor(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return "файл не найден";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return "путь не найден";
    case ERROR_ACCESS_DENIED: return "нет доступа";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "файл занят другой программой";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "нет места на диске";
    case ERROR_WRITE_PROTECT: return "диск защищён от записи";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return "недопустимое имя файла";
    case ERROR_FILENAME_EXCED_RANGE: return "слишком длинное имя";
    case ERROR_NOT_READY: return "устройство не готово";
    case ERROR_WRITE_FAULT: return "ошибка записи";
    case ERROR_READ_FAULT: return "ошибка чтения";
    default: return "ошибка " + std::to_string(err);
  }
}

Error SystemError(const std::string& path) { return Error{"", path, ReasonFor(GetLastError())}; }

bool IsValid(void* h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

}  // namespace

File File::FromHandle(void* handle) {
  File f;
  f.handle_ = handle;
  return f;
}

File::File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsValid(handle_)) CloseHandle(handle_);
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

File::~File() {
  if (IsValid(handle_)) CloseHandle(handle_);
}

Result<File> File::OpenRead(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return SystemError(path);
  return FromHandle(h);
}

Result<File> File::Create(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return SystemError(path);
  return FromHandle(h);
}

bool File::is_open() const { return IsValid(handle_); }

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(handle_, buffer, want, &got, nullptr)) return Error{"", "", ReasonFor(GetLastError())};
  return static_cast<std::size_t>(got);
}

Status File::Write(const void* data, std::size_t size) {
  auto p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD wrote = 0;
    if (!WriteFile(handle_, p, chunk, &wrote, nullptr)) return Error{"", "", ReasonFor(GetLastError())};
    if (wrote == 0) return Error{"", "", ReasonFor(ERROR_WRITE_FAULT)};
    p += wrote;
    size -= wrote;
  }
  return Ok{};
}

Status File::Close() {
  if (!IsValid(handle_)) return Ok{};
  HANDLE h = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h)) return Error{"", "", ReasonFor(GetLastError())};
  return Ok{};
}

Status MoveFileOver(const std::string& from, const std::string& to) {
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return SystemError(to);
  return Ok{};
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }

std::string LastErrorReason() { return ReasonFor(GetLastError()); }

}  // namespace platform
