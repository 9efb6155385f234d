/*
 * Keeps a dialog's controls in proportion to its client area. When the dialog initialises, it
 * records the client rectangle in entry 0 of a fixed table of 200 entries and each control that
 * has an ID in the entries after it. `OnSize` then scales every recorded rectangle by the ratio of
 * the new client size to entry 0. Until `OnInitDialog` has filled the table, `entryCount_` is 0
 * and resizing does nothing. After the table is built, owner-drawn buttons captioned "text" are
 * replaced by `CPanelCtrl` objects, which paint a frame, an optional 16-pixel picture and a
 * caption.
 */
#include "ui/skin/resize_dlg.h"

#include <QPalette>
#include <new>
#include <string>

#include "platform/canvas.h"
#include "text/cp1252.h"

namespace ui {
namespace {

// Only the red, green and blue channels are carried over; the alpha of the Qt colour is dropped.
platform::ColorRef ToColorRef(const QColor& c) { return platform::Rgb(c.red(), c.green(), c.blue()); }

}  // namespace

CResizeDlg::CResizeDlg() : platform::Dialog(0) {}

CResizeDlg::~CResizeDlg() = default;

bool CResizeDlg::CreateView(int templateId, int menuId, QWidget* parent) {
  templateId_ = templateId;
  menuId_ = menuId;
  // If the template cannot be set, no window is created, but the two IDs are already stored.
  if (!SetTemplate(templateId)) return false;
  return Create(parent, true);
}

bool CResizeDlg::DestroyView() {
  if (!IsWindowCreated()) return false;
  DestroyWindow();
  // The object must have been allocated with `new`, and the caller must not touch it after a true
  // return.
  delete this;
  return true;
}

// Linear search over the filled entries, entry 0 included, so passing the template ID returns the
// dialog's own rectangle; with duplicate IDs the first match wins.
bool CResizeDlg::GetResizeEntry(int controlId, ResizeEntry& entry) const {
  for (int i = 0; i < entryCount_; ++i) {
    if (entries_[static_cast<size_t>(i)].controlId == controlId) {
      entry = entries_[static_cast<size_t>(i)];
      return true;
    }
  }
  return false;
}

// The whole entry is replaced, `controlId` too; an unknown ID adds nothing and returns false.
bool CResizeDlg::SetResizeEntry(int controlId, const ResizeEntry& entry) {
  for (int i = 0; i < entryCount_; ++i) {
    if (entries_[static_cast<size_t>(i)].controlId == controlId) {
      entries_[static_cast<size_t>(i)] = entry;
      return true;
    }
  }
  return false;
}

bool CResizeDlg::OnInitDialog() {
  platform::Dialog::OnInitDialog();
  // The table must exist before `ConvertPanels`, which marks the converted controls in it by ID.
  BuildResizeTable();
  ConvertPanels();
  return true;
}

void CResizeDlg::BuildResizeTable() {
  // Clears anything left from an earlier initialisation before the table is refilled.
  entries_.fill(ResizeEntry{});
  const platform::Rect client = GetClientRect();
  entries_[0] = ResizeEntry{GetTemplateId(), client.left, client.top, client.right, client.bottom};
  int count = 1;
  for (QWidget* child : GetControls()) {
    // At most 199 controls are recorded; any further controls keep their size when the dialog is
    // resized.
    if (count >= kMaxEntries) break;
    const int id = platform::GetDlgCtrlID(child);
    // Controls without an ID cannot be found again through `GetDlgItem`, so they are left out.
    if (id == 0) continue;
    ResizeEntry& e = entries_[static_cast<size_t>(count)];
    e.controlId = id;
    const std::string className = text::Lower(platform::GetClassName(child).substr(0, 199));
    // A control whose lowercased class name contains "combobox" keeps its recorded height when
    // resized.
    e.keepHeight = className.find("combobox") != std::string::npos;
    const QRect r = child->geometry();
    e.left = r.left();
    e.top = r.top();
    // The edges are exclusive: left 10 and width 80 give right 90.
    e.right = r.left() + r.width();
    e.bottom = r.top() + r.height();
    ++count;
  }
  entryCount_ = count;
}

void CResizeDlg::ConvertPanels() {
  for (QWidget* child : GetControls()) {
    if (!text::EqualsNoCase(platform::GetClassName(child), "Button") || !platform::IsOwnerDrawButton(child)) continue;
    if (!text::EqualsNoCase(platform::GetWindowText(child), "text")) continue;
    const int id = platform::GetDlgCtrlID(child);
    auto* panel = new (std::nothrow) CPanelCtrl();
    // If allocation fails, this panel and any later ones stay as plain buttons.
    if (!panel) return;  // out of memory: the rest stay as they are
    panel->SetAutoDelete(true);
    SubclassDlgItem(id, panel);
    // The caption "text" only marks which buttons to convert, so it is cleared and never drawn.
    panel->SetWindowText("");
    // Starts at 1 because entry 0 holds the dialog itself, not a control.
    for (int i = 1; i < entryCount_; ++i) {
      if (entries_[static_cast<size_t>(i)].controlId == id) entries_[static_cast<size_t>(i)].customButton = true;
    }
  }
}

void CResizeDlg::OnSize(int cx, int cy) {
  if (entryCount_ == 0) return;
  // A minimised frame leaves the view without area; the layout waits for the restore.
  if (cx < 1 || cy < 1) return;
  const ResizeEntry& dialog = entries_[0];
  const int refWidth = dialog.right - dialog.left;
  const int refHeight = dialog.bottom - dialog.top;
  // A degenerate reference rectangle would divide by zero.
  if (refWidth < 1 || refHeight < 1) return;
  const double sx = static_cast<double>(cx) / refWidth;
  const double sy = static_cast<double>(cy) / refHeight;
  for (int i = 1; i < entryCount_; ++i) {
    const ResizeEntry& e = entries_[static_cast<size_t>(i)];
    // Example: a reference width of 400 and a new width of 600 give sx 1.5, so a control at left
    // 10 that is 80 wide moves to 15 and becomes 120 wide. The casts truncate toward zero.
    const int left = static_cast<int>(e.left * sx);
    const int top = static_cast<int>(e.top * sy);
    int width = static_cast<int>((e.right - e.left) * sx);
    int height = static_cast<int>((e.bottom - e.top) * sy);
    if (e.keepHeight) height = e.bottom - e.top;
    // `keepSize` overrides `keepHeight` and keeps both sizes, but the position still scales.
    if (e.keepSize) {
      width = e.right - e.left;
      height = e.bottom - e.top;
    }
    if (QWidget* child = GetDlgItem(e.controlId)) child->setGeometry(left, top, width, height);
  }
}

// The panel never takes keyboard focus, so tabbing passes over it.
CPanelCtrl::CPanelCtrl(QWidget* parent) : platform::OwnerDrawButton(parent) { setFocusPolicy(Qt::NoFocus); }

void CPanelCtrl::DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) {
  using platform::Rgb;
  platform::Rect r = GetClientRect();
  canvas.Save();
  const platform::ColorRef face = ToColorRef(palette().color(QPalette::Button));
  // A flat panel is filled with the button-face colour and gets no border; otherwise it gets a
  // white outline over `backgroundColor` and the sunken edge below.
  if (flat) {
    canvas.SetPen(face);
    canvas.SetBrush(face);
  } else {
    canvas.SetPen(Rgb(255, 255, 255));
    canvas.SetBrush(backgroundColor);
  }
  canvas.Rectangle(r);
  if (!flat) {
    // Sunken edge: dark grey and black on the top and left, light grey inside at the bottom and right.
    canvas.SetPen(Rgb(128, 128, 128));
    canvas.MoveTo(r.left, r.bottom - 1);
    canvas.LineTo(r.left, r.top);
    canvas.LineTo(r.right - 1, r.top);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    canvas.SetPen(Rgb(0, 0, 0));
    canvas.MoveTo(r.left, r.bottom - 1);
    canvas.LineTo(r.left, r.top);
    canvas.LineTo(r.right - 1, r.top);
    canvas.SetPen(Rgb(192, 192, 192));
    canvas.MoveTo(r.right - 1, r.top);
    canvas.LineTo(r.right - 1, r.bottom - 1);
    canvas.LineTo(r.left, r.bottom - 1);
  }
  // The caption area is inset 3 pixels at each side and 1 pixel at the top and bottom.
  r = {r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
  if (image >= 0 && !imageList.isNull()) {
    // `image` selects a 16-pixel column of the strip, so image 2 is cut from x 32; the picture is
    // centred vertically.
    canvas.DrawImage(imageList.copy(image * 16, 0, 16, 16), r.left, r.top + (r.Height() - 16) / 2);
    // The text starts 19 pixels further right: 16 for the picture and a gap of 3.
    r.left += 19;
  }
  const std::string caption = GetWindowText();
  if (!caption.empty()) {
    platform::Font font;
    if (flat) {
      font = platform::Font::CreatePointFont(100, "Arial Black", canvas);
      // The font is selected before measuring, so the width check uses the 10-point font.
      canvas.SetFont(font);
      // If that font could not be created, or the caption does not fit in the area, the 11-point
      // font is used instead.
      if (font.IsNull() || canvas.GetTextExtent(caption).cx >= r.Width()) {
        font = platform::Font::CreatePointFont(110, "Ms Sans Serif", canvas);
      }
    } else {
      // When the widget's font is set in points, `pixelSize()` is -1, and 11 pixels is used.
      font = platform::Font::CreatePixelFont(this->font().pixelSize() > 0 ? this->font().pixelSize() : 11,
                                             this->font().family().toStdString());
    }
    canvas.SetFont(font);
    canvas.SetTextColor(textColor);
    canvas.SetBkColor(backgroundColor);
    canvas.SetBkMode(transparent ? platform::BkMode::kTransparent : platform::BkMode::kOpaque);
    canvas.DrawText(caption, r, alignment | (wordWrap ? 0x810u : 0x824u));
  }
  canvas.Restore();
}

}  // namespace ui
