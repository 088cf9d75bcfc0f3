#include "project/project_file.h"

#include <cstring>

#include "platform/file.h"

namespace project {
namespace {

constexpr char kCannotOpen[] = "Не удалось открыть проект";
constexpr char kCannotSave[] = "Не удалось сохранить проект";

// The largest file the format allows: every string at its longest and the
// most modules. A larger file is no project (a film, a disk image) and is
// not read into memory.
constexpr std::size_t kMaxProjectFileBytes = 4 * 4 + (3 + kMaxModules) * (4 + kMaxStringBytes) + 4;

constexpr const char* kStringFieldNames[] = {"путь к колонии-противнику", "путь к игре",
                                             "путь к редактору"};
constexpr const char* kGeometryFieldNames[] = {"высота окна", "ширина окна", "левый край окна",
                                               "верхний край окна"};

void PutInt32(std::string& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

void PutString(std::string& out, const std::string& text) {
  PutInt32(out, static_cast<std::int32_t>(text.size()));
  out += text;
}

// Reads the fields in order and stops at the first fault, which it names.
class Reader {
 public:
  Reader(std::string_view bytes, const std::string& path) : bytes_(bytes), path_(path) {}

  std::size_t remaining() const { return bytes_.size() - pos_; }

  platform::Result<std::int32_t> Int32(const std::string& field) {
    if (remaining() < 4) return Fault("файл обрывается в поле «" + field + "»");
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
      u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
  }

  platform::Result<std::string> String(const std::string& field) {
    auto length = Int32(field);
    if (!length) return length.error();
    if (*length < 0 || static_cast<std::size_t>(*length) > kMaxStringBytes)
      return Fault("недопустимая длина " + std::to_string(*length) + " в поле «" + field + "»");
    const auto n = static_cast<std::size_t>(*length);
    if (remaining() < n) return Fault("файл обрывается в поле «" + field + "»");
    std::string_view raw = bytes_.substr(pos_, n);
    pos_ += n;
    // The edit fields and the list box hold zero-terminated texts.
    return std::string(raw.substr(0, raw.find('\0')));
  }

  platform::Error Fault(std::string reason) const {
    return platform::Error{kCannotOpen, path_, std::move(reason)};
  }

 private:
  std::string_view bytes_;
  const std::string& path_;
  std::size_t pos_ = 0;
};

}  // namespace

platform::Status CheckEncodable(const ProjectData& data, const std::string& path) {
  auto tooLong = [&](const std::string& field) {
    return platform::Error{kCannotSave, path,
                           field + " длиннее " + std::to_string(kMaxStringBytes) + " байт"};
  };
  const std::string* texts[] = {&data.opponent, &data.game, &data.editor};
  for (int i = 0; i < 3; ++i)
    if (texts[i]->size() > kMaxStringBytes) return tooLong(kStringFieldNames[i]);
  for (std::size_t i = 0; i < data.modules.size(); ++i)
    if (data.modules[i].size() > kMaxStringBytes)
      return tooLong("путь к модулю " + std::to_string(i + 1));
  if (data.modules.size() > kMaxModules)
    return platform::Error{kCannotSave, path,
                           "в списке больше " + std::to_string(kMaxModules) + " модулей"};
  return platform::Ok{};
}

std::string EncodeProject(const ProjectData& data) {
  std::string out;
  PutInt32(out, data.geometry.height);
  PutInt32(out, data.geometry.width);
  PutInt32(out, data.geometry.left);
  PutInt32(out, data.geometry.top);
  PutString(out, data.opponent);
  PutString(out, data.game);
  PutString(out, data.editor);
  if (!data.modules.empty()) {
    PutInt32(out, static_cast<std::int32_t>(data.modules.size()));
    for (const auto& m : data.modules) PutString(out, m);
  }
  return out;
}

platform::Result<ProjectData> DecodeProject(std::string_view bytes, const std::string& path) {
  Reader in(bytes, path);
  ProjectData data;
  std::int32_t* geometry[] = {&data.geometry.height, &data.geometry.width, &data.geometry.left,
                              &data.geometry.top};
  for (int i = 0; i < 4; ++i) {
    auto v = in.Int32(kGeometryFieldNames[i]);
    if (!v) return v.error();
    *geometry[i] = *v;
  }
  std::string* texts[] = {&data.opponent, &data.game, &data.editor};
  for (int i = 0; i < 3; ++i) {
    auto s = in.String(kStringFieldNames[i]);
    if (!s) return s.error();
    *texts[i] = std::move(*s);
  }
  if (in.remaining() == 0) return data;  // no modules: the file ends after the editor path
  auto count = in.Int32("число модулей");
  if (!count) return count.error();
  if (*count < 1) {
    if (in.remaining() != 0) return in.Fault("лишние байты после поля «число модулей»");
    return data;
  }
  if (static_cast<std::uint32_t>(*count) > kMaxModules)
    return in.Fault("число модулей " + std::to_string(*count) + " больше допустимого (" +
                    std::to_string(kMaxModules) + ")");
  // Every module takes at least its 4-byte length: a count the rest of the
  // file cannot hold is a broken file, and is refused before anything is
  // allocated for it.
  if (static_cast<std::size_t>(*count) > in.remaining() / 4)
    return in.Fault("число модулей " + std::to_string(*count) + " больше, чем в файле");
  data.modules.reserve(static_cast<std::size_t>(*count));
  for (std::int32_t i = 0; i < *count; ++i) {
    auto s = in.String("модуль " + std::to_string(i + 1));
    if (!s) return s.error();
    data.modules.push_back(std::move(*s));
  }
  // The count says where the file ends: more bytes mean a count that was
  // changed, and modules that would be lost without a word.
  if (in.remaining() != 0) return in.Fault("лишние байты после модуля " + std::to_string(*count));
  return data;
}

platform::Status SaveProjectFile(const std::string& path, const ProjectData& data) {
  if (auto ok = CheckEncodable(data, path); !ok) return ok;
  if (auto written = platform::WriteFileAtomically(path, EncodeProject(data)); !written)
    return written.error().As(kCannotSave);
  return platform::Ok{};
}

platform::Result<ProjectData> LoadProjectFile(const std::string& path) {
  auto bytes = platform::ReadWholeFile(path, kMaxProjectFileBytes);
  if (!bytes) return bytes.error().As(kCannotOpen);
  return DecodeProject(*bytes, path);
}

}  // namespace project
