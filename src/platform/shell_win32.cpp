#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

namespace platform {

static_assert(kShowHidden == SW_HIDE);

std::string ShellErrorReason(long long code) {
  switch (code) {
    case 0:
    case SE_ERR_OOM:
      return "недостаточно памяти";
    case SE_ERR_FNF:
      return "файл не найден";
    case SE_ERR_PNF:
      return "путь не найден";
    case SE_ERR_ACCESSDENIED:
      return "нет доступа";
    case ERROR_BAD_FORMAT:
      return "файл не является программой Windows";
    case SE_ERR_SHARE:
      return "файл занят другой программой";
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
      return "нет программы для этого типа файлов";
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return "программа не ответила";
    case SE_ERR_DLLNOTFOUND:
      return "не найдена нужная библиотека";
    default:
      return "ошибка " + std::to_string(code);
  }
}

Status ShellOpen(void* owner, const std::string& verb, const std::string& file,
                 const std::string& parameters, int showCommand) {
  const HINSTANCE result =
      ShellExecuteA(static_cast<HWND>(owner), verb.c_str(), file.c_str(),
                    parameters.empty() ? nullptr : parameters.c_str(), nullptr, showCommand);
  // The result is an HINSTANCE only for 16-bit compatibility; it is a number.
  const auto code = static_cast<long long>(reinterpret_cast<INT_PTR>(result));
  if (code > 32) return Ok{};
  return Error{"", file, ShellErrorReason(code)};
}

}  // namespace platform
