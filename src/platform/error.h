#pragma once
// What a failed operation tells the user: a short Russian sentence naming
// the file and the reason. The texts are UTF-8; the file is a path in the
// system's ANSI code page, exactly as the user chose or typed it, so each
// front end converts the two kinds of text on its own way to the screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string what;    // UTF-8, e.g. "Не удалось прочитать модуль"
  std::string file;    // ANSI code page bytes; may be empty
  std::string reason;  // UTF-8, e.g. "файл не найден"

  // The same failure, told as part of what the caller was doing.
  Error As(std::string doing) const {
    Error e = *this;
    e.what = std::move(doing);
    return e;
  }
};

// "<what> <file>: <reason>", with each piece passed through the converter
// its encoding needs. Without a file: "<what>: <reason>".
template <class Text, class FromUtf8, class FromAnsi>
Text Render(const Error& e, FromUtf8 fromUtf8, FromAnsi fromAnsi) {
  Text out = fromUtf8(e.what);
  if (!e.file.empty()) {
    if (!e.what.empty()) out += fromUtf8(" ");
    out += fromAnsi(e.file);
  }
  if (!e.reason.empty()) {
    out += fromUtf8(": ");
    out += fromUtf8(e.reason);
  }
  return out;
}

// The error box's rule: a message gains a full stop when its last byte has a
// greater value than '.' (letters and digits do; '.', ')' and '"' do not).
// Works on UTF-8 and on ANSI bytes alike, since both end the same way.
std::string WithFullStop(std::string message);
std::wstring WithFullStop(std::wstring message);

// A value or the error that kept it from being made.
template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

struct Ok {};
using Status = Result<Ok>;

}  // namespace platform
