// Feeds arbitrary bytes to the project-file decoder. Besides the crashes,
// leaks and undefined behaviour the sanitizers catch, every file the decoder
// accepts must survive a round trip: encoding what it decoded and decoding
// that again gives the same project, and encoding is stable from then on;
// and a byte appended to a valid file makes it one the decoder refuses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/project_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_project_file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = "fuzz.txp";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  auto decoded = project::DecodeProject(bytes, path);
  if (!decoded) {
    if (decoded.error().file != path) Fail("a refused file must be named");
    if (decoded.error().reason.empty()) Fail("a refused file must say why");
    return 0;
  }
  const project::ProjectData& first = *decoded;
  if (!project::CheckEncodable(first, path)) Fail("decoded data is not encodable");

  const std::string encoded = project::EncodeProject(first);
  if (encoded.size() > size) Fail("encoding is longer than the file it came from");

  auto again = project::DecodeProject(encoded, path);
  if (!again) Fail("an encoded project does not decode");
  if (!(*again == first)) Fail("round trip changed the project");
  if (project::EncodeProject(*again) != encoded) Fail("encoding is not stable");

  // The last field says where a project ends: any byte after it is a
  // damaged file, never a project with something quietly left out.
  if (project::DecodeProject(encoded + static_cast<char>(size & 0xFF), path))
    Fail("bytes after a valid project were taken");
  return 0;
}
