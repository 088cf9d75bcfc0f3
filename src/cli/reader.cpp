#include "cli/reader.h"

#include <memory>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "colony/line_number.h"
#include "platform/error.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/encoding.h"
#include "platform/full_path.h"
#endif

namespace cli {
namespace {

// Whole seconds, decimal digits only, up to the int32 range.
std::optional<std::chrono::seconds> ParseSeconds(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return std::nullopt;
  return std::chrono::seconds(value);
}

// The project as glue, locate, edit and run take it: the path as typed,
// with the file name the system opens. Windows drops trailing dots and
// spaces from a name ("p.txp." opens p.txp), so the colony is named from
// the name of the project's full path (p.txc), as the window names it from
// its caption; elsewhere names are taken as they are. nullopt, after saying
// why, when that name does not fit the code page.
std::optional<std::string> ProjectPath(const std::string& typed) {
#ifdef _WIN32
  const std::wstring full = platform::FullPath(platform::AnsiToWide(typed));
  const std::size_t name = full.find_last_of(L"\\/");
  const std::size_t typedName = typed.find_last_of("\\/:");
  const std::string_view last =
      std::string_view(typed).substr(typedName == std::string::npos ? 0 : typedName + 1);
  if (last.empty() || last == "." || last == ".." || full.empty() || name == std::wstring::npos ||
      name + 1 == full.size())
    return typed;
  const std::optional<std::string> fullName = platform::WideToAnsiExact(full.substr(name + 1));
  if (!fullName) {
    WriteErr("colony: " + platform::OutsideCodePageMessage(platform::WideToUtf8(full)) + "\n");
    return std::nullopt;
  }
  return typed.substr(0, typedName == std::string::npos ? 0 : typedName + 1) + *fullName;
#else
  return typed;
#endif
}

}  // namespace

Reader& Reader::Refuse(const std::string& problem) {
  refused_ = Usage(problem);
  return *this;
}

Reader& Reader::Count(std::size_t count) {
  if (refused_) return *this;
  if (args_.size() != count + 1) return Refuse("неверное число аргументов для " + args_[0]);
  request_.project = args_[1];
  return *this;
}

Reader& Reader::ProjectAndWait() {
  if (refused_) return *this;
  std::optional<std::string> project;
  std::optional<std::chrono::seconds> wait;
  for (std::size_t i = 1; i < args_.size(); ++i) {
    const std::string_view arg = args_[i];
    if (arg == "--wait") {
      if (wait) return Refuse("--wait указан дважды");
      if (i + 1 == args_.size()) return Refuse("после --wait нужно число секунд");
      wait = ParseSeconds(args_[++i]);
      if (!wait)
        return Refuse("неверное значение --wait: " + Path(args_[i]) +
                      " (нужно целое число секунд, 0 — ждать без конца)");
    } else if (arg.starts_with("--")) {
      return Refuse("неизвестный ключ " + Path(std::string(arg)));
    } else if (project) {
      return Refuse("лишний аргумент " + Path(std::string(arg)));
    } else {
      project = std::string(arg);
    }
  }
  if (!project) return Refuse("не указан проект");
  request_.project = *project;
  if (wait) request_.wait = *wait;
  return *this;
}

Reader& Reader::AsOpened() {
  if (refused_) return *this;
  const std::optional<std::string> path = ProjectPath(request_.project);
  if (!path)
    refused_ = 1;
  else
    request_.project = *path;
  return *this;
}

Reader& Reader::Line(std::size_t at) {
  if (refused_) return *this;
  const std::optional<std::int32_t> line = colony::ParseLineNumber(args_[at]);
  if (!line) return Refuse(platform::WithFullStop(colony::InvalidIntegerMessage(Path(args_[at]))));
  request_.line = *line;
  return *this;
}

int Reader::Open(Work work) {
  if (refused_) return *refused_;
  // What starts a program is the command's own: run and edit bring it.
  session::Session session;
  const platform::Result<project::ProjectData> data = session.Open(request_.project);
  if (!data) return Fail(data.error());
  return work(session, *data, request_);
}

}  // namespace cli
