// The preview control in the window: its size follows A4, and it repaints from its buffer.

#include "app/form_ctrl.h"

#include <gtest/gtest.h>

#include <QImage>

#include "form/layout.h"
#include "platform/printer.h"
#include "tests/widgets/output/picture_file.h"

namespace {

using output_test::PictureFile;

// The height stays and the width follows A4: 500 × 210 / 297 = 353.5, taken as 353; the position
// is not touched.
TEST(FormCtrl, FitToA4KeepsThePosition) {
  app::CFormCtrl ctrl;
  ctrl.move(30, 40);
  ctrl.resize(600, 500);
  ctrl.FitToA4();
  EXPECT_EQ(QSize(353, 500), ctrl.size());
  EXPECT_EQ(QPoint(30, 40), ctrl.pos());
  // With height 0 no width can be derived, and the size is left as it was.
  ctrl.resize(600, 0);
  ctrl.FitToA4();
  EXPECT_EQ(QSize(600, 0), ctrl.size());
}

// Two grabs at one size render once, because the second paint only copies the buffer.
TEST(FormCtrl, RepaintCopiesTheBufferAndANewSizeRendersAgain) {
  PictureFile pic(800, 1131);
  app::CFormCtrl ctrl;
  ctrl.resize(800, 1131);
  ctrl.SetBackground(pic.Path());
  ctrl.grab();
  ctrl.grab();
  EXPECT_EQ(1, ctrl.GetPreview().GetRenderCount());
  EXPECT_DOUBLE_EQ(1.0, ctrl.GetPreview().GetScale());
  // At 400 × 600 the 800 × 1131 picture is scaled by 0.5 to about 400 × 566; centring it in 600
  // leaves (600 − 565.5) / 2 ≈ 17 px above.
  ctrl.resize(400, 600);
  const QImage shown = ctrl.grab().toImage();
  EXPECT_EQ(2, ctrl.GetPreview().GetRenderCount());
  EXPECT_DOUBLE_EQ(0.5, ctrl.GetPreview().GetScale());
  EXPECT_EQ(17, ctrl.GetPreview().GetPictureTop());
  EXPECT_EQ(qRgb(255, 255, 0), shown.pixel(0, 17)) << "picture corner shown at the centred position";
  // A new form is drawn over the background it has.
  ctrl.SetForm(ComposedForm(Nachnahmebrief));
  ctrl.grab();
  EXPECT_EQ(2, ctrl.GetPreview().GetRenderCount());
}

// Without a form PrintForm fails before the print dialog is requested, so the request counter
// stays unchanged.
TEST(FormCtrl, WithoutAFormPrintsNothing) {
  app::CFormCtrl ctrl;
  const int requests = platform::GetPrintDialogRequestCount();
  EXPECT_FALSE(ctrl.PrintForm());
  EXPECT_EQ(requests, platform::GetPrintDialogRequestCount());
}

}  // namespace
