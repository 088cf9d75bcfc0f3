#include "ui/pictures.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
namespace {

// One character a pixel, 16 rows of 16. '.' is transparent; the others are
// the colours of the 16-colour palette these pictures were always drawn in.
using PixelMap = std::array<std::string_view, kPictureSize>;

struct Colour {
  char key;
  std::uint8_t red, green, blue;
};

constexpr Colour kPalette[] = {
    {'k', 0, 0, 0},       {'w', 255, 255, 255}, {'g', 192, 192, 192}, {'d', 128, 128, 128},
    {'y', 255, 255, 0},   {'a', 255, 192, 0},   {'o', 128, 128, 0},   {'r', 255, 0, 0},
    {'m', 128, 0, 0},     {'b', 0, 0, 255},     {'n', 0, 0, 128},     {'c', 0, 128, 128},
    {'s', 255, 224, 192}, {'e', 224, 160, 112},
};

constexpr const Colour* FindColour(char key) {
  for (const Colour& colour : kPalette) {
    if (colour.key == key) return &colour;
  }
  return nullptr;
}

constexpr bool IsWellFormed(const PixelMap& map) {
  for (std::string_view row : map) {
    if (row.size() != static_cast<std::size_t>(kPictureSize)) return false;
    for (char key : row) {
      if (key != '.' && FindColour(key) == nullptr) return false;
    }
  }
  return true;
}

struct PictureRow {
  Picture picture;
  PixelMap pixels;
};

// The toolbar's pictures, one row each in the order of Picture, which
// names them; the compiler checks the order and every pixel below.
constexpr PictureRow kPictures[] = {
    // A blank page with yellow rays
    {Picture::kNewPage,
     {{
         "............a...",
         ".kkkkkkkkka.a.a.",
         ".kwwwwwwwwkyyy..",
         ".kwwwwwwwaayyyaa",
         ".kwwwwwwwwkyyy..",
         ".kwwwwwwwwa.a.a.",
         ".kwwwwwwwwk.a...",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kkkkkkkkkk.....",
     }}},
    // A page of text with yellow rays
    {Picture::kTextPage,
     {{
         "............a...",
         ".kkkkkkkkka.a.a.",
         ".kwwwwwwwwkyyy..",
         ".kwwwwwwwaayyyaa",
         ".kwdddddwwkyyy..",
         ".kwwwwwwwwa.a.a.",
         ".kwddddddwk.a...",
         ".kwwwwwwwwk.....",
         ".kwdddddwwk.....",
         ".kwwwwwwwwk.....",
         ".kwddddddwk.....",
         ".kwwwwwwwwk.....",
         ".kwdddddwwk.....",
         ".kwwwwwwwwk.....",
         ".kwwwwwwwwk.....",
         ".kkkkkkkkkk.....",
     }}},
    // A page of text, a red arrow bending down into a diskette
    {Picture::kSaveToDiskette,
     {{
         "kkkkkkkk........",
         "kwwwwwwk........",
         "kwwwwwwkrrrrr...",
         "kwddddwkrrrrr...",
         "kwwwwwwk...rr...",
         "kwdddwwk.rrrrrr.",
         "kwwwwwwk..rrrr..",
         "kwddddkkkkkrrkkk",
         "kwwwwwknwwwwwwnk",
         "kwwwwwknwwwwwwnk",
         "kkkkkkknwwwwwwnk",
         "......knnnnnnnnk",
         "......knkkkkkknk",
         "......knkgnggknk",
         "......knkgnggknk",
         "......kkkkkkkkkk",
     }}},
    // A blue arrow pointing right at a column of marks, a red plus
    {Picture::kAddToList,
     {{
         "..r.............",
         "..r.......kk....",
         "rrrrr.....kk.ddd",
         "..r.............",
         "..r...b...kk....",
         "......bb..kk.ddd",
         "......bbb.......",
         ".bbbbbbbb.kk....",
         ".bbbbbbbb.kk.ddd",
         "......bbb.......",
         "......bb..kk....",
         "......b...kk.ddd",
         "................",
         "..........kk....",
         "..........kk.ddd",
         "................",
     }}},
    // A blue arrow pointing left away from a column of marks, a red minus
    {Picture::kRemoveFromList,
     {{
         "................",
         "..........kk....",
         "rrrrr.....kk.ddd",
         "................",
         "...b......kk....",
         "..bb......kk.ddd",
         ".bbb............",
         ".bbbbbbbb.kk....",
         ".bbbbbbbb.kk.ddd",
         ".bbb............",
         "..bb......kk....",
         "...b......kk.ddd",
         "................",
         "..........kk....",
         "..........kk.ddd",
         "................",
     }}},
    // A red arrow up
    {Picture::kArrowUp,
     {{
         ".......kk.......",
         "......krrk......",
         ".....krrrrk.....",
         "....krrrrrrk....",
         "...krrrrrrrrk...",
         "..krrrrrrrrrrk..",
         ".krrrrrrrrrrrrk.",
         "krrrrrrrrrrrrrrk",
         "kkkkkrrrrrrkkkkk",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         ".....kkkkkk.....",
     }}},
    // A red arrow down
    {Picture::kArrowDown,
     {{
         ".....kkkkkk.....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "....krrrrrrk....",
         "kkkkkrrrrrrkkkkk",
         "krrrrrrrrrrrrrrk",
         ".krrrrrrrrrrrrk.",
         "..krrrrrrrrrrk..",
         "...krrrrrrrrk...",
         "....krrrrrrk....",
         ".....krrrrk.....",
         "......krrk......",
         ".......kk.......",
     }}},
    // A shining light bulb
    {Picture::kLightBulb,
     {{
         ".......oo.......",
         "................",
         "..o..........o..",
         "...o..kkkk..o...",
         ".....kyyyyk.....",
         "....kyywyyyk....",
         "....kywyyyyk....",
         "oo..kyyyyyyk..oo",
         "....kyyyyyyk....",
         ".....kyyyyk.....",
         "......kyyk......",
         ".o....kddk....o.",
         "......kggk......",
         "......kddk......",
         ".......kk.......",
         "................",
     }}},
    // A hand pointing right
    {Picture::kHandRight,
     {{
         "................",
         "................",
         "................",
         "................",
         "....kkkkk.......",
         "kkkkswsssk......",
         "wwwkssssssskkkkk",
         "wwwksssssssssssk",
         "wwwkssseskkkkkk.",
         "wwwkssssseesk...",
         "wwwksssskkkk....",
         "wwwkssseessk....",
         "kkkkssssskk.....",
         "....kssssk......",
         ".....kkkk.......",
         "................",
     }}},
};

constexpr bool IsInOrderAndWellFormed() {
  if (std::size(kPictures) != static_cast<std::size_t>(kToolBarPictureCount)) return false;
  for (std::size_t i = 0; i < std::size(kPictures); ++i) {
    if (kPictures[i].picture != static_cast<Picture>(i) || !IsWellFormed(kPictures[i].pixels))
      return false;
  }
  return true;
}
static_assert(IsInOrderAndWellFormed());

const PixelMap& PixelsOf(Picture picture) {
  return kPictures[static_cast<std::size_t>(picture)].pixels;
}

struct Bitmaps {
  platform::UniqueGdi<HBITMAP> colour;
  platform::UniqueGdi<HBITMAP> mask;
};

// A 32-bit top-down colour bitmap with alpha, and the monochrome mask the
// image list needs besides (set bits are transparent). Transparent pixels
// are black in the colour bitmap, as the mask's XOR drawing expects.
bool MakeBitmaps(const std::array<std::string, kPictureSize>& rows, Bitmaps& out) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kPictureSize;
  info.bmiHeader.biHeight = -kPictureSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  out.colour.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!out.colour || !bits) return false;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  // Monochrome rows are padded to 16 bits: 16 pixels fit in two bytes.
  std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(kPictureSize) * 2, 0);
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) {
      const char key = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      std::uint32_t pixel = 0;
      if (const Colour* colour = FindColour(key)) {
        pixel = 0xFF000000u | (std::uint32_t{colour->red} << 16) |
                (std::uint32_t{colour->green} << 8) | colour->blue;
      } else {
        maskBits[static_cast<std::size_t>(y * 2 + x / 8)] |=
            static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
      pixels[y * kPictureSize + x] = pixel;
    }
  }
  GdiFlush();
  out.mask.reset(CreateBitmap(kPictureSize, kPictureSize, 1, 1, maskBits.data()));
  return static_cast<bool>(out.mask);
}

bool AddPicture(HIMAGELIST list, const std::array<std::string, kPictureSize>& rows) {
  Bitmaps bitmaps;
  return MakeBitmaps(rows, bitmaps) &&
         ImageList_Add(list, bitmaps.colour.get(), bitmaps.mask.get()) >= 0;
}

std::array<std::string, kPictureSize> Rows(const PixelMap& map) {
  std::array<std::string, kPictureSize> rows;
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = std::string(map[y]);
  return rows;
}

// The disabled look of a picture: its dark outline in grey over a white
// copy shifted one pixel down and right; everything else is left out.
std::array<std::string, kPictureSize> DisabledRows(const PixelMap& map) {
  std::array<std::string, kPictureSize> rows;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    std::string& row = rows[y];
    row.assign(kPictureSize, '.');
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (x > 0 && y > 0 && map[y - 1][x - 1] == 'k') row[x] = 'w';
      if (map[y][x] == 'k') row[x] = 'd';
    }
  }
  return rows;
}

platform::UniqueImageList NewImageList(int count) {
  return platform::UniqueImageList(
      ImageList_Create(kPictureSize, kPictureSize, ILC_COLOR32 | ILC_MASK, count, 0));
}

}  // namespace

platform::UniqueImageList CreateToolBarImages() {
  platform::UniqueImageList list = NewImageList(kToolBarPictureCount);
  if (!list) return {};
  for (int index = 0; index < kToolBarPictureCount; ++index) {
    if (!AddPicture(list.get(), Rows(PixelsOf(static_cast<Picture>(index))))) return {};
  }
  return list;
}

platform::UniqueImageList CreatePickerImages() {
  platform::UniqueImageList list = NewImageList(2);
  if (!list) return {};
  const PixelMap& hand = PixelsOf(Picture::kHandRight);
  if (!AddPicture(list.get(), Rows(hand)) || !AddPicture(list.get(), DisabledRows(hand))) return {};
  return list;
}

void DrawCentredPicture(HDC dc, const RECT& rect, HIMAGELIST pictures, int index, bool pressed) {
  const int shift = pressed ? 1 : 0;
  const int x = rect.left + (rect.right - rect.left - kPictureSize) / 2 + shift;
  const int y = rect.top + (rect.bottom - rect.top - kPictureSize) / 2 + shift;
  ImageList_Draw(pictures, index, dc, x, y, ILD_TRANSPARENT);
}

}  // namespace ui
