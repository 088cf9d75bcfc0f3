// The pictures of the toolbar and of the path rows' pickers, drawn as the
// window draws them.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/owners_win32.h"
#include "ui/pictures.h"

namespace {

// The colour a picture leaves at (x, y) when drawn over magenta.
COLORREF PixelOf(HIMAGELIST list, int index, int x, int y) {
  return testing_support::PixelAfter(
      ui::kPictureSize, ui::kPictureSize, x, y,
      [&](HDC dc, const RECT&) { ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT); });
}

TEST(Pictures, TheToolbarHasEachNamedPictureWithATransparentBackground) {
  const platform::UniqueImageList pictures = ui::CreateToolBarImages();
  ASSERT_TRUE(pictures);
  HIMAGELIST list = pictures.get();
  EXPECT_EQ(ImageList_GetImageCount(list), ui::kToolBarPictureCount);
  int width = 0, height = 0;
  ImageList_GetIconSize(list, &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  // The blank page: the corner is background, the page's outline black,
  // its inside white.
  const int page = static_cast<int>(ui::Picture::kNewPage);
  EXPECT_EQ(PixelOf(list, page, 0, 0), RGB(255, 0, 255));
  EXPECT_EQ(PixelOf(list, page, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(list, page, 4, 8), RGB(255, 255, 255));
  // The arrow up is red inside.
  EXPECT_EQ(PixelOf(list, static_cast<int>(ui::Picture::kArrowUp), 7, 10), RGB(255, 0, 0));
}

TEST(Pictures, ThePickersHandHasAGreyedOutlineForTheDisabledState) {
  const platform::UniqueImageList pictures = ui::CreatePickerImages();
  ASSERT_TRUE(pictures);
  HIMAGELIST list = pictures.get();
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int skin = 0, grey = 0, black = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (PixelOf(list, ui::kPickerNormal, x, y) == RGB(255, 224, 192)) ++skin;
      const COLORREF disabled = PixelOf(list, ui::kPickerDisabled, x, y);
      if (disabled == RGB(128, 128, 128)) ++grey;
      if (disabled == RGB(0, 0, 0) || disabled == RGB(255, 224, 192)) ++black;
    }
  }
  EXPECT_GT(skin, 20);
  EXPECT_GT(grey, 20);
  EXPECT_EQ(black, 0);
}

}  // namespace
