#pragma once
// The four skinned window bases: a painted background (colour, the background picture, the content
// panel of control 7900) and, for dialogs and pages, owner-drawn buttons turned into the program's
// own controls by the prefix of their caption ("<html>", "<text>", "<check>", "<head>", "<field>",
// "<button>", in any letter case).

#include <QImage>
#include <string>

#include "platform/geometry.h"
#include "platform/picture.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/property_sheet.h"
#include "ui/skin/resize_dlg.h"
#include "ui/skin_settings.h"

namespace ui {

// Control number of the placeholder of a dialog's content panel.
inline constexpr int kContentPanelId = 7900;

// Where the background picture goes in a client area of cw x ch: squeezed to exactly the client
// area when it is larger than the window in the tighter direction, else enlarged in proportion
// until it covers the whole area, centred (its overhang lies outside the area).
platform::Rect PicturePlacement(int cw, int ch, int pw, int ph);

// Converts the tagged owner-drawn buttons of the dialog and hides control 7900; returns the
// placeholder's rectangle in the dialog's client coordinates (empty without one).
platform::Rect ConvertSkinControls(platform::Dialog& dialog, const SkinFamily& family);

// Paints a skinned background through one memory image: outer fill with a family-coloured
// outline, the picture (loaded from the path when not yet loaded), and optionally a content panel
// inside the image. The caller may draw a panel onto the window afterwards.
void PaintSkinBackground(platform::Canvas& canvas, const platform::Rect& client, const SkinFamily& family,
                         platform::ColorRef outerFill, const std::string& picturePath, platform::Picture& picture,
                         const platform::Rect& panelInImage);
// A content panel: the family colour with a black border.
void PaintContentPanel(platform::Canvas& canvas, const platform::Rect& panel, platform::ColorRef familyColor);

class CBgDlg : public platform::Dialog {
 public:
  explicit CBgDlg(int templateId, QWidget* parent = nullptr) : platform::Dialog(templateId, parent) {}
  explicit CBgDlg(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr)
      : platform::Dialog(dialogTemplate, parent) {}

  bool OnInitDialog() override;
  const platform::Rect& GetContentPanel() const { return panel_; }

 protected:
  bool OnEraseBkgnd(platform::Canvas& canvas) override;
  void OnDestroy() override;
  // For a dialog that grows with its window: the panel follows its controls.
  void SetContentPanel(const platform::Rect& panel) { panel_ = panel; }

 private:
  platform::Picture picture_;
  platform::Rect panel_;
};

class CBgChildDlg : public CResizeDlg {
 public:
  CBgChildDlg() = default;

  void DoDataExchange(platform::DataExchange&) override {}
  bool OnInitDialog() override;

 protected:
  bool OnEraseBkgnd(platform::Canvas& canvas) override;
  void OnDestroy() override;

 private:
  // What the painted background depends on.
  struct BackgroundKey {
    int width = 0;
    int height = 0;
    platform::Rect panel;
    platform::ColorRef familyColor = 0;
    platform::ColorRef outerFillColor = 0;
    std::string picturePath;
    bool operator==(const BackgroundKey&) const = default;
  };

  platform::Picture picture_;
  // The view is repainted piece by piece whenever a field changes; the whole background is only
  // painted again when something it depends on changed.
  QImage background_;
  BackgroundKey backgroundKey_;
};

class CBgPropertySheet : public platform::PropertySheet {
 public:
  CBgPropertySheet(std::string caption, QWidget* parent = nullptr, int firstPage = 0)
      : platform::PropertySheet(std::move(caption), parent, firstPage) {}

  bool OnInitDialog() override;

 protected:
  bool OnEraseBkgnd(platform::Canvas& canvas) override;
  void OnDestroy() override;

 private:
  platform::Picture picture_;
};

class CBgPropertyPage : public platform::PropertyPage {
 public:
  explicit CBgPropertyPage(int templateId) : platform::PropertyPage(templateId) {}
  explicit CBgPropertyPage(const res::DialogTemplate& dialogTemplate) : platform::PropertyPage(dialogTemplate) {}

  bool OnInitDialog() override;
  const platform::Rect& GetContentPanel() const { return panel_; }

 protected:
  bool OnEraseBkgnd(platform::Canvas& canvas) override;
  void OnDestroy() override;

 private:
  platform::Picture picture_;
  platform::Rect panel_;
};

}  // namespace ui
