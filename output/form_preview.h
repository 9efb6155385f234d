#pragma once
// The on-screen picture of a form without the window: background buffer with the form picture
// scaled and centred, the mapping of millimetres into it, and the field texts drawn over it.
// CFormCtrl shows it in a window; the headless PNG output draws it into an image.

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/composed_form.h"
#include "output/text_fit.h"
#include "platform/canvas.h"

namespace output {

class FormPreview {
 public:
  FormPreview();
  ~FormPreview();
  FormPreview(const FormPreview&) = delete;
  FormPreview& operator=(const FormPreview&) = delete;

  void SetBackground(const std::string& path) {
    backgroundPath_ = path;
    rendered_ = false;
  }
  // The form drawn over the background from now on; the background stays as it is.
  void SetForm(ComposedForm form) { form_ = std::move(form); }
  // Null until a form was set.
  const ComposedForm* GetForm() const { return form_ ? &*form_ : nullptr; }
  void SetFillColor(platform::ColorRef color) { fillColor_ = color; }
  platform::ColorRef GetFillColor() const { return fillColor_; }

  // The client area changed size: the background is rendered again.
  void SetClientSize(int width, int height);
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  bool IsRendered() const { return rendered_; }
  void Invalidate() { rendered_ = false; }

  // Decodes the picture and draws it scaled and centred into a new buffer of the client size.
  // A picture that cannot be loaded gives a white page on which DrawItem outlines the boxes.
  void RenderBackground(const platform::Canvas& compatible);
  // The erase step: renders when needed, then copies the buffer.
  void PaintBackground(platform::Canvas& canvas);
  // The form's texts (and the black box of its mode) over the background, each in the size the
  // paper gets with the form's offsets, scaled; a box whose text paper will cut is outlined in red.
  void DrawItem(platform::Canvas& canvas);

  // Millimetres to control pixels; unchanged when no picture was ever scaled.
  platform::Rect MapToPreview(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  // The width of an A4 page in portrait for a height; 0 for height 0.
  static int A4WidthForHeight(int height);
  static int A4HeightForWidth(int width);

  double GetScale() const { return scale_; }
  int32_t GetPictureWidth() const { return pictureWidth_; }
  int32_t GetPictureHeight() const { return pictureHeight_; }
  int32_t GetPictureLeft() const { return pictureLeft_; }
  int32_t GetPictureTop() const { return pictureTop_; }
  const QImage& GetBuffer() const { return buffer_; }
  // How often the picture file was decoded; the erase alone must not decode it.
  int GetRenderCount() const { return renderCount_; }
  // The page drawn when the picture is missing: A4 at 300 dpi.
  static constexpr int32_t kBlankPageWidth = 2480;
  static constexpr int32_t kBlankPageHeight = 3508;
  // The last render found no usable picture at the background path.
  bool IsPictureMissing() const { return pictureMissing_; }

 private:
  bool rendered_ = false;
  bool pictureMissing_ = false;
  std::string backgroundPath_;
  platform::ColorRef fillColor_ = platform::Rgb(255, 255, 255);
  QImage buffer_;
  double scale_ = 0.0;
  int32_t pictureWidth_ = 0;
  int32_t pictureHeight_ = 0;
  int32_t pictureLeft_ = 0;
  int32_t pictureTop_ = 0;
  std::optional<ComposedForm> form_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int renderCount_ = 0;
  std::unique_ptr<TextFitter> fitter_;
  std::vector<platform::Font> fonts_;
  double fontsDpi_ = -1.0;
};

}  // namespace output
