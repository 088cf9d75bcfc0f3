#include "screenshot.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver.h"

namespace e2e {
namespace {

struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

HBITMAP NewTopDownBitmap(int width, int height, std::uint32_t** pixels) {
  *pixels = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) *pixels = static_cast<std::uint32_t*>(bits);
  return bitmap;
}

Capture CaptureScreen(const RECT& rect) {
  Capture c;
  Canvas canvas(rect.right - rect.left, rect.bottom - rect.top);
  if (!canvas) return c;
  canvas.CopyScreen(rect.left, rect.top);
  c.width = canvas.width();
  c.height = canvas.height();
  c.pixels.assign(canvas.pixels(), canvas.pixels() + static_cast<std::size_t>(c.width) * c.height);
  for (auto& p : c.pixels) p &= 0xFFFFFF;
  return c;
}

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
  static std::uint32_t table[256] = {};
  if (table[1] == 0) {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::size_t start = png.size();
  png += type;
  png += data;
  PutBig32(png, Crc32(png, start));
}

// A PNG with the image data in uncompressed deflate blocks: no library
// needed, and a viewer cannot tell the difference.
std::string EncodePng(const Capture& c) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(c.height) * (1 + 3 * c.width));
  for (int y = 0; y < c.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < c.width; ++x) {
      std::uint32_t p = c.pixels[static_cast<std::size_t>(y) * c.width + x];
      raw.push_back(static_cast<char>((p >> 16) & 0xFF));
      raw.push_back(static_cast<char>((p >> 8) & 0xFF));
      raw.push_back(static_cast<char>(p & 0xFF));
    }
  }
  std::string z = {'\x78', '\x01'};
  std::uint32_t a = 1, b = 0;
  for (char ch : raw) {
    a = (a + static_cast<unsigned char>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, pos, n);
    pos += n;
    if (last) break;
  }
  PutBig32(z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(c.width));
  PutBig32(header, static_cast<std::uint32_t>(c.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      dc_(CreateCompatibleDC(nullptr)),
      bitmap_(NewTopDownBitmap(width, height, &pixels_)),
      selected_(dc_.get(), bitmap_.get()) {
  if (!dc_) pixels_ = nullptr;
}

void Canvas::CopyScreen(int left, int top) {
  const auto screen = platform::WindowDc::Client(nullptr);
  BitBlt(dc_.get(), 0, 0, width_, height_, screen.get(), left, top, SRCCOPY);
  GdiFlush();
}

bool SaveScreenshot(const RECT& rect, const std::wstring& pngPath) {
  Capture c = CaptureScreen(rect);
  if (c.pixels.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path(), ignored);
  WriteBytes(pngPath, EncodePng(c));
  return Exists(pngPath);
}

std::size_t DistinctColours(const RECT& rect) {
  Capture c = CaptureScreen(rect);
  return std::set<std::uint32_t>(c.pixels.begin(), c.pixels.end()).size();
}

}  // namespace e2e
