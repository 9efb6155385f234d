/*
 * Skins four window kinds. At initialisation ConvertSkinControls hides the content-panel
 * placeholder, keeping its rectangle, and replaces each owner-drawn button whose caption starts
 * with a known prefix by the control CreateForCaption builds in the skin family's colours. At each
 * erase, PaintSkinBackground composes the outer fill, the picture placed by PicturePlacement and
 * an optional panel in a memory image, then copies it to the window. CBgDlg and CBgPropertyPage
 * draw the kept panel over that, while CBgChildDlg paints the panel into the image and caches it
 * by size, panel, colours and picture path. Each picture loads at first painting and is destroyed
 * in OnDestroy.
 */
#include "ui/skin/bg_dlg.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "platform/canvas.h"
#include "text/cp1252.h"
#include "ui/controls/bg_tab_ctrl.h"
#include "ui/controls/field_ctrl.h"
#include "ui/controls/label_ctrl.h"
#include "ui/controls/new_button_ctrl.h"
#include "ui/controls/new_check_box.h"
#include "ui/html_ctrl.h"

namespace ui {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

platform::Rect Empty() { return {}; }

bool IsEmpty(const platform::Rect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// The control for a caption, already given the settings of its prefix; null when no prefix fits
// or there is no memory for it. `rest` gets the caption after the prefix.
platform::OwnerDrawButton* CreateForCaption(const std::string& caption, const SkinFamily& family, std::string& rest,
                                            bool& isField) {
  // A prefix's position in this table is its switch case below, so the order must match the cases;
  // "<button>" falls into default.
  static constexpr std::string_view kPrefixes[] = {"<html>", "<text>", "<check>", "<head>", "<field>", "<button>"};
  for (size_t i = 0; i < std::size(kPrefixes); ++i) {
    if (!StartsWithNoCase(caption, kPrefixes[i])) continue;
    rest = caption.substr(kPrefixes[i].size());
    isField = false;
    switch (i) {
      case 0: {
        // Allocation failure gives null, and the caller then leaves the original button in place.
        auto* html = new (std::nothrow) CHtmlCtrl();
        if (html) html->SetBackgroundColor(family.familyColor);
        return html;
      }
      case 1: {
        auto* label = new (std::nothrow) CLabelCtrl();
        if (label) label->SetBackgroundColor(family.familyColor);
        return label;
      }
      case 2:
        return new (std::nothrow) CNewCheckBox();
      case 3: {
        auto* head = new (std::nothrow) CLabelCtrl();
        if (head) {
          head->SetBackgroundColor(family.headingBackground);
          head->SetTextColor(family.headingTextColor);
        }
        return head;
      }
      case 4: {
        auto* field = new (std::nothrow) CFieldCtrl();
        if (field) field->SetBackgroundColor(family.familyColor);
        // isField is set even when allocation failed; the caller checks for null before using it.
        isField = true;
        return field;
      }
      default: {
        auto* button = new (std::nothrow) CNewButtonCtrl();
        if (button) {
          button->SetFaceColor(family.buttonFace);
          button->SetTextColor(family.buttonTextColor);
          button->SetDisabledTextColor(family.buttonDisabledTextColor);
        }
        return button;
      }
    }
  }
  return nullptr;
}

}  // namespace

// Precondition: pw and ph are above 0, which PaintSkinBackground checks. The picture is squeezed
// when the smaller ratio is at most 1, or below 1 when ry is the smaller one. A 1000x500 picture
// in 800x600 gives rx 0.8 and ry 1.2, so it is stretched to {0,0,800,600}. A 400x200 picture gives
// rx 2, ry 3, scale 3, a size of 1200x600 and the rectangle {-200,0,1000,600}.
platform::Rect PicturePlacement(int cw, int ch, int pw, int ph) {
  const double rx = static_cast<double>(cw) / pw;
  const double ry = static_cast<double>(ch) / ph;
  const bool squeeze = (rx <= ry && rx <= 1.0) || (rx > ry && ry < 1.0);
  if (squeeze) return {0, 0, cw, ch};
  // A smaller picture at its own size would leave the rest of the window bare: it is enlarged,
  // keeping its proportions, until it covers the window, and centred (the overhang is cut off).
  const double scale = std::max(rx, ry);
  // The max keeps rounding from leaving the result a pixel short of the window.
  const int w = std::max(cw, static_cast<int>(std::lround(pw * scale)));
  const int h = std::max(ch, static_cast<int>(std::lround(ph * scale)));
  const int x = (cw - w) / 2;
  const int y = (ch - h) / 2;
  return {x, y, x + w, y + h};
}

platform::Rect ConvertSkinControls(platform::Dialog& dialog, const SkinFamily& family) {
  platform::Rect panel = Empty();
  // The walk runs over the controls as they were; a converted one takes its predecessor's place.
  for (QWidget* child : dialog.GetControls()) {
    const int id = platform::GetDlgCtrlID(child);
    if (id == kContentPanelId) {
      const QRect r = child->geometry();
      panel = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      child->hide();
      continue;
    }
    // Only owner-drawn controls of class "Button", in any letter case, are candidates; all others
    // stay as they are.
    if (!text::EqualsNoCase(platform::GetClassName(child), "Button") || !platform::IsOwnerDrawButton(child)) continue;
    std::string rest;
    bool isField = false;
    platform::OwnerDrawButton* control = CreateForCaption(platform::GetWindowText(child), family, rest, isField);
    if (!control) continue;
    control->SetAutoDelete(true);
    dialog.SubclassDlgItem(id, control);
    // The caption becomes the text after the prefix, and only after that is a field prepared.
    control->SetWindowText(rest);
    if (isField) static_cast<CFieldCtrl*>(control)->PrepareCaption();
  }
  return panel;
}

void PaintSkinBackground(platform::Canvas& canvas, const platform::Rect& client, const SkinFamily& family,
                         platform::ColorRef outerFill, const std::string& picturePath, platform::Picture& picture,
                         const platform::Rect& panelInImage) {
  canvas.Save();
  // A picture that failed to load is tried again at the next painting.
  if (!picturePath.empty() && picture.IsNull()) picture.Load(picturePath);
  const int cw = client.Width();
  const int ch = client.Height();
  // A client area with no width or height paints nothing, though Save and Restore still pair up.
  if (cw > 0 && ch > 0) {
    // Everything goes into one image first, so a resized window does not flicker.
    QImage memory(cw, ch, QImage::Format_RGB32);
    {
      // The inner scope ends this canvas before the finished image is copied to the window.
      platform::Canvas image(memory);
      image.SetPen(family.familyColor);
      image.SetBrush(outerFill);
      image.Rectangle({0, 0, cw, ch});
      // The picture is drawn only with a positive size, which also keeps PicturePlacement from
      // dividing by zero.
      if (!picture.IsNull() && picture.GetWidth() > 0 && picture.GetHeight() > 0) {
        image.DrawPicture(picture, PicturePlacement(cw, ch, picture.GetWidth(), picture.GetHeight()));
      }
      if (!IsEmpty(panelInImage)) PaintContentPanel(image, panelInImage, family.familyColor);
    }
    canvas.DrawImage(memory, 0, 0);
  }
  canvas.Restore();
}

void PaintContentPanel(platform::Canvas& canvas, const platform::Rect& panel, platform::ColorRef familyColor) {
  canvas.Save();
  canvas.SetPen(platform::Rgb(0, 0, 0));
  canvas.SetBrush(familyColor);
  canvas.Rectangle(panel);
  canvas.Restore();
}

bool CBgDlg::OnInitDialog() {
  platform::Dialog::OnInitDialog();
  panel_ = ConvertSkinControls(*this, GetSkinSettings().dialog);
  return true;
}

// The background is painted without a panel, and the panel kept at initialisation is then drawn on
// the window over the picture.
bool CBgDlg::OnEraseBkgnd(platform::Canvas& canvas) {
  const SkinFamily& family = GetSkinSettings().dialog;
  PaintSkinBackground(canvas, GetClientRect(), family, family.outerFillColor, family.backgroundPicture, picture_,
                      Empty());
  if (!IsEmpty(panel_)) PaintContentPanel(canvas, panel_, family.familyColor);
  return true;
}

void CBgDlg::OnDestroy() {
  picture_.Destroy();
  platform::Dialog::OnDestroy();
}

bool CBgChildDlg::OnInitDialog() {
  CResizeDlg::OnInitDialog();
  // The returned rectangle is dropped, because each painting looks the placeholder up again.
  ConvertSkinControls(*this, GetSkinSettings().childDialog);
  return true;
}

bool CBgChildDlg::OnEraseBkgnd(platform::Canvas& canvas) {
  const SkinFamily& family = GetSkinSettings().childDialog;
  // Looked up at every painting, so the panel follows its placeholder as the view is resized.
  platform::Rect panel = Empty();
  if (const QWidget* placeholder = GetDlgItem(kContentPanelId)) {
    const QRect r = placeholder->geometry();
    panel = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  const platform::Rect client = GetClientRect();
  const BackgroundKey key{client.Width(),     client.Height(),       panel,
                          family.familyColor, family.outerFillColor, family.backgroundPicture};
  // The image is rebuilt only when none is cached or something in the key changed; otherwise the
  // cached image is copied as it is.
  if (background_.isNull() || !(key == backgroundKey_)) {
    // A zero-size client area paints nothing and keeps whatever was cached.
    if (client.Width() <= 0 || client.Height() <= 0) return true;
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    {
      platform::Canvas imageCanvas(image);
      PaintSkinBackground(imageCanvas, client, family, family.outerFillColor, family.backgroundPicture, picture_,
                          panel);
    }
    // A picture that failed to load is tried again at the next painting, so nothing is kept.
    if (!family.backgroundPicture.empty() && picture_.IsNull()) {
      background_ = QImage();
      canvas.DrawImage(image, 0, 0);
      return true;
    }
    background_ = std::move(image);
    backgroundKey_ = key;
  }
  canvas.DrawImage(background_, 0, 0);
  return true;
}

void CBgChildDlg::OnDestroy() {
  // The cached image is released along with the picture.
  background_ = QImage();
  picture_.Destroy();
  CResizeDlg::OnDestroy();
}

bool CBgPropertySheet::OnInitDialog() {
  const bool result = platform::PropertySheet::OnInitDialog();
  SkinSettings& skin = GetSkinSettings();
  // The sheet family's colour is copied into the shared settings' tab colour before the tab
  // control is replaced.
  skin.tabColor = skin.sheet.familyColor;
  if (auto* tabs = new (std::nothrow) CBgTabCtrl()) {
    // A tab control that could not be attached is deleted here; if allocation fails, the sheet
    // keeps its own tab control.
    if (!SubclassDlgItem(platform::kSheetTabControlId, tabs)) delete tabs;
  }
  return result;
}

// A sheet paints no content panel, only the background and picture.
bool CBgPropertySheet::OnEraseBkgnd(platform::Canvas& canvas) {
  const SkinFamily& family = GetSkinSettings().sheet;
  PaintSkinBackground(canvas, GetClientRect(), family, family.outerFillColor, family.backgroundPicture, picture_,
                      Empty());
  return true;
}

void CBgPropertySheet::OnDestroy() {
  picture_.Destroy();
  platform::PropertySheet::OnDestroy();
}

bool CBgPropertyPage::OnInitDialog() {
  platform::PropertyPage::OnInitDialog();
  panel_ = ConvertSkinControls(*this, GetSkinSettings().page);
  return true;
}

bool CBgPropertyPage::OnEraseBkgnd(platform::Canvas& canvas) {
  const SkinFamily& family = GetSkinSettings().page;
  PaintSkinBackground(canvas, GetClientRect(), family, family.outerFillColor, family.backgroundPicture, picture_,
                      Empty());
  if (!IsEmpty(panel_)) PaintContentPanel(canvas, panel_, family.familyColor);
  return true;
}

void CBgPropertyPage::OnDestroy() {
  picture_.Destroy();
  platform::PropertyPage::OnDestroy();
}

}  // namespace ui
