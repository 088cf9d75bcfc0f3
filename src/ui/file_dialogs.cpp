#include "ui/file_dialogs.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include "platform/owners_win32.h"
#include "ui/ansi_path.h"

namespace ui {
namespace {

// Long enough for any path the system can hand back.
constexpr DWORD kPathBufferChars = 32768;

bool EndsWithLnk(const std::wstring& path) {
  if (path.size() < 4) return false;
  const wchar_t* tail = path.c_str() + path.size() - 4;
  return CompareStringOrdinal(tail, 4, L".lnk", 4, TRUE) == CSTR_EQUAL;
}

enum class Kind { kOpen, kSave };

std::optional<std::string> Choose(HWND owner, const FileDialog& dialog, const wchar_t* fileName,
                                  Kind kind) {
  const std::wstring filter = DoubleNulFilter(dialog.filter);
  std::vector<wchar_t> buffer(kPathBufferChars, L'\0');
  lstrcpynW(buffer.data(), fileName, static_cast<int>(buffer.size()));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrDefExt = dialog.defaultExtension;
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // A name typed or chosen in the save dialog may be any file's: a module's
  // source or another project. The system asks before one is replaced, and
  // the dialog stays open when the answer is no.
  if (kind == Kind::kSave) ofn.Flags |= OFN_OVERWRITEPROMPT;
  const BOOL chosen = kind == Kind::kOpen ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
  if (!chosen) return std::nullopt;

  std::wstring path(buffer.data());
  // Windows hands back a chosen shortcut's target, Wine the shortcut itself:
  // resolving here gives the same answer on both.
  if (kind == Kind::kOpen) path = ResolveShortcut(path);

  return AnsiPathOrRefuse(owner, path);
}

}  // namespace

std::wstring DoubleNulFilter(std::wstring_view filter) {
  std::wstring out(filter);
  for (wchar_t& c : out) {
    if (c == L'|') c = L'\0';
  }
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

std::wstring ResolveShortcut(const std::wstring& path) {
  if (!EndsWithLnk(path)) return path;
  platform::ComPtr<IShellLinkW> link;
  platform::ComPtr<IPersistFile> file;
  std::wstring target;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 link.put())) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put())) &&
      SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
    std::vector<wchar_t> buffer(kPathBufferChars, L'\0');
    if (link->GetPath(buffer.data(), static_cast<int>(buffer.size()), nullptr, 0) == S_OK) {
      target = buffer.data();
    }
  }
  // A shortcut to something that is not a file (a printer, a control panel
  // item) has no path: the shell can still open the shortcut itself.
  return target.empty() ? path : target;
}

std::optional<std::string> ChooseOpen(HWND owner, const FileDialog& dialog,
                                      const wchar_t* fileName) {
  return Choose(owner, dialog, fileName, Kind::kOpen);
}

std::optional<std::string> ChooseSave(HWND owner, const FileDialog& dialog,
                                      const wchar_t* fileName) {
  return Choose(owner, dialog, fileName, Kind::kSave);
}

}  // namespace ui
