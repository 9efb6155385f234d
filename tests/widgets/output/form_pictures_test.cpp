// The pictures the build draws into the program folder: real GIF and JPEG files of A4
// proportion, with every box of the kind's layout outlined where the preview maps it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "form/form_kind.h"
#include "form/layout.h"
#include "platform/picture.h"

namespace {

std::string Magic(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string head(n, '\0');
  in.read(head.data(), static_cast<std::streamsize>(n));
  return head;
}

TEST(FormPictures, EveryKindHasAGifWithItsBoxesOutlined) {
  for (const FormKindInfo& info : kFormKinds) {
    const std::string path = std::string(BORVENDA_PROGRAM_DIR "/") + info.pictureFile;
    EXPECT_EQ("GIF8", Magic(path, 4)) << path;
    platform::Picture pic;
    ASSERT_TRUE(pic.Load(path)) << path;
    EXPECT_EQ(800, pic.GetWidth());
    EXPECT_EQ(1131, pic.GetHeight());
    const QImage& img = pic.Image();
    const FormLayout& layout = GetFormLayout(info.kind);
    for (int i = 0; i < layout.GetCount(); ++i) {
      const LayoutRow& row = layout.GetRow(i);
      // The outline runs along the box's top edge: darker than the paper just above it.
      const int x = (row.left + row.right) / 2 * 800 / 210;
      const int y = row.top * 1131 / 297;
      EXPECT_LT(qGray(img.pixel(x, y)), qGray(img.pixel(x, y - 3)) - 30)
          << info.pictureFile << " row " << i << " " << row.key;
    }
  }
}

TEST(FormPictures, BackgroundIsAJpeg) {
  const std::string path = BORVENDA_PROGRAM_DIR "/bg0.jpg";
  EXPECT_EQ(std::string("\xFF\xD8\xFF", 3), Magic(path, 3));
  platform::Picture pic;
  EXPECT_TRUE(pic.Load(path));
  EXPECT_GT(pic.GetWidth(), 0);
}

}  // namespace
