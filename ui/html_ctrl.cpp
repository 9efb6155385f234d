/*
 * Lays the control's window text out as markup into a content image as tall as the text needs
 * (capped at kMaxContentHeight) and paints the slice of it that the scroll position selects, so
 * scrolling only moves the slice. DrawItem lays the text out again when the text changed or
 * contentValid_ was cleared by a new background, header bitmap, shrink setting, resize or a shown
 * or hidden scroll bar. Render first measures on a scratch image, shrinking the print size if
 * allowed, then draws the final pass and updates the bar. Mouse handling hit-tests the link
 * rectangles that the layout stored in state_, which are in content coordinates.
 */
#include "ui/html_ctrl.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/canvas.h"
#include "platform/open_url.h"
#include "platform/qt_text.h"
#include "platform/widgets/message_box.h"
#include "res/resources.h"
#include "text/cp1252_literal.h"
#include "ui/canvas_markup_surface.h"
#include "ui/skin_settings.h"

namespace ui {
namespace {

using namespace text::literals;

constexpr int kMarkupPoints = 8;
// Gaps typed into a text ("<newline" N ">" with a huge N) must not ask for gigabytes of image;
// content below this height is cut off.
constexpr int kMaxContentHeight = 32767;
constexpr std::string_view kNoBrowserMessage =
    "Es wurde kein Webbrowser gefunden. Die Funktion kann nur ausgeführt werden, wenn ein Webbrowser "
    "installiert ist."_cp;

// An image that draws like a memory device context of the screen: same resolution as the control.
QImage MemoryImage(int width, int height, int dpiY) {
  // The minimum of 1 keeps the image non-empty when the client area has no width or height.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Converts dots per inch to dots per metre with rounding: 96 dpi gives 96 / 0.0254 = 3779.5,
  // plus 0.5 truncates to 3780.
  const int dpm = static_cast<int>(dpiY / 0.0254 + 0.5);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  return image;
}

// Removes trailing spaces only; tabs and other whitespace stay.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl(QWidget* parent, int controlId) : platform::OwnerDrawButton(parent, controlId) {
  handCursor_ = res::LoadCursor(GetSkinSettings().linkCursorId);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setSingleStep(1);
  scrollBar_->hide();
  // Only user actions on the bar are handled; VScroll sets the bar's value itself.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &CHtmlCtrl::OnScrollAction);
}

CHtmlCtrl::~CHtmlCtrl() = default;

void CHtmlCtrl::SetBackgroundColor(platform::ColorRef color) {
  state_.backgroundColor = color;
  contentValid_ = false;
}

void CHtmlCtrl::SetHeaderBitmap(const QImage& bitmap) {
  headerBitmap_ = bitmap;
  contentValid_ = false;
}

QRect CHtmlCtrl::ClientRect() const {
  const int barWidth = scrollBarShown_ ? scrollBar_->width() : 0;
  return QRect(0, 0, std::max(width() - barWidth, 0), height());
}

// Button states (focus, pressed, disabled) do not change the look.
void CHtmlCtrl::DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) {
  std::string text = GetWindowText();
  // Newlines become spaces before the comparison, so a text differing only in that way is not laid
  // out again; MeasureContentHeight does the same so its result matches.
  std::replace(text.begin(), text.end(), '\n', ' ');
  // Render may clear contentValid_ through UpdateScrollBar when the bar appears or disappears,
  // which is why the result is checked again after the first call.
  if (text != drawnText_ || !contentValid_) {
    Render(ClientRect(), text);
    // Showing or hiding the bar changed the client width: lay out once more for it.
    if (!contentValid_) Render(ClientRect(), text);
  }
  drawnText_ = text;

  // The content image is exactly as wide as the client area; the control clips the rest.
  canvas.DrawImage(content_, 0, -scrollPosition_);
}

void CHtmlCtrl::OnDestroy() {
  imageList_.clear();
  content_ = QImage();
  // Clearing the flag makes the next DrawItem lay the text out again instead of drawing the freed
  // image.
  contentValid_ = false;
}

int CHtmlCtrl::MeasureContentHeight(int clientWidth) const {
  std::string text = GetWindowText();
  std::replace(text.begin(), text.end(), '\n', ' ');
  // A copy, because LayoutMarkup writes into the state and this method is const.
  MarkupControlState state = state_;  // the links of the shown layout stay as they are
  QImage scratch = MemoryImage(clientWidth, 1, logicalDpiY());
  platform::Canvas canvas(scratch);
  CanvasMarkupSurface surface(canvas, &imageList_, &headerBitmap_);
  // A one-pixel-high scratch image suffices because this is a measuring pass, called with the same
  // flag as Render's measuring passes.
  const int64_t bottom = LayoutMarkup(surface, {0, 0, clientWidth, 1}, text, true, kMarkupPoints, state);
  return static_cast<int>(std::clamp<int64_t>(bottom, 0, kMaxContentHeight));
}

void CHtmlCtrl::SetShrinkToFit(int minPoints) {
  minPoints_ = minPoints;
  contentValid_ = false;
  update();
}

void CHtmlCtrl::Render(const QRect& client, const std::string& text) {
  ++layoutCount_;
  // Each new layout starts at the top.
  scrollPosition_ = 0;
  // QRect's right and bottom are inclusive, so 1 is added: a client 200 pixels wide from x 0 has
  // right() 199 and gives a markup right of 200.
  const MarkupRect rect{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
  const int clientHeight = client.height();
  const int dpiY = logicalDpiY();

  int contentHeight = clientHeight;
  int points = kMarkupPoints;
  {
    QImage scratch = MemoryImage(client.width(), clientHeight, dpiY);
    platform::Canvas canvas(scratch);
    CanvasMarkupSurface surface(canvas, &imageList_, &headerBitmap_);
    int64_t bottom = LayoutMarkup(surface, rect, text, true, points, state_);
    // Shrinks only when minPoints_ is positive, one point at a time: with minPoints_ 6 and text
    // too tall at 8, it tries 7 and then 6 and stops there even if the text is still too tall.
    while (bottom - rect.top > clientHeight && points > minPoints_ && minPoints_ > 0) {
      --points;
      bottom = LayoutMarkup(surface, rect, text, true, points, state_);
    }
    contentHeight = static_cast<int>(
        std::clamp<int64_t>(bottom - rect.top, clientHeight, std::max(kMaxContentHeight, clientHeight)));
  }
  layoutPoints_ = points;
  content_ = MemoryImage(client.width(), contentHeight, dpiY);
  // A null image means the allocation failed.
  if (content_.isNull()) {
    // Out of memory: show what fits into the control.
    contentHeight = clientHeight;
    content_ = MemoryImage(client.width(), contentHeight, dpiY);
  }
  {
    platform::Canvas canvas(content_);
    CanvasMarkupSurface surface(canvas, &imageList_, &headerBitmap_);
    // The final pass draws with the same point size and records the link rectangles into state_.
    LayoutMarkup(surface, {rect.left, rect.top, rect.right, rect.top + contentHeight}, text, false, points, state_);
  }
  contentRect_ = {rect.left, rect.top, rect.right, rect.top + contentHeight};
  contentValid_ = true;
  UpdateScrollBar();
}

void CHtmlCtrl::UpdateScrollBar() {
  // A 500-pixel content in a 300-pixel client gives a maximum of 200.
  scrollMaximum_ = std::max(ContentHeight() - ClientRect().height(), 0);
  scrollPosition_ = std::min(scrollPosition_, scrollMaximum_);
  scrollBar_->setRange(0, scrollMaximum_);
  scrollBar_->setPageStep(state_.pageStep);
  scrollBar_->setValue(scrollPosition_);
  const bool show = scrollMaximum_ > 0;
  // Only a change of visibility resizes the client area, so only then is the layout invalidated
  // and a repaint requested.
  if (show != scrollBarShown_) {
    scrollBarShown_ = show;
    PlaceScrollBar();
    scrollBar_->setVisible(show);
    // The client area changed size, as after a resize.
    contentValid_ = false;
    update();
  }
}

void CHtmlCtrl::PlaceScrollBar() {
  const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
  // The bar sits at the right edge of the whole widget whether or not it is visible.
  scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
}

void CHtmlCtrl::resizeEvent(QResizeEvent* event) {
  // Qt may repeat a resize event without a change of size (rendering a hidden widget does).
  if (size() != lastSize_) contentValid_ = false;
  lastSize_ = size();
  PlaceScrollBar();
  platform::OwnerDrawButton::resizeEvent(event);
}

// Line and page steps stay within 0 and scrollMaximum_; thumb codes take `position` as given.
void CHtmlCtrl::VScroll(int code, int position) {
  int pos = scrollPosition_;
  switch (code) {
    case kSbLineUp:
      if (pos > 0) --pos;
      break;
    case kSbLineDown:
      if (pos < scrollMaximum_) ++pos;
      break;
    case kSbPageUp:
      // With position 5 and a page step of 20 the result is 0.
      if (pos > 0) pos = std::max(pos - state_.pageStep, 0);
      break;
    case kSbPageDown:
      if (pos < scrollMaximum_) pos = std::min(pos + state_.pageStep, scrollMaximum_);
      break;
    case kSbThumbPosition:
    case kSbThumbTrack:
      pos = position;
      break;
    default:
      break;
  }
  if (pos != scrollPosition_) {
    scrollPosition_ = pos;
    scrollBar_->setValue(pos);
    // Repainting copies another part of the content image; no new layout.
    repaint();
  }
}

void CHtmlCtrl::OnScrollAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      VScroll(kSbLineUp, 0);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      VScroll(kSbLineDown, 0);
      break;
    case QAbstractSlider::SliderPageStepSub:
      VScroll(kSbPageUp, 0);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      VScroll(kSbPageDown, 0);
      break;
    case QAbstractSlider::SliderMove:
      // Dragging reports the slider position, which becomes the new scroll position.
      VScroll(kSbThumbTrack, scrollBar_->sliderPosition());
      break;
    default:
      break;
  }
  // The bar shows our position, not the step it would have taken by itself.
  scrollBar_->setSliderPosition(scrollPosition_);
}

int CHtmlCtrl::HitSlot(const QPoint& point) const {
  // Slots are filled from the first; the first empty rectangle ends the search.
  for (int i = 0; i < kTextLinkSlotCount; ++i) {
    const MarkupRect& r = state_.links[static_cast<size_t>(i)].rect;
    if (r.IsEmpty()) return -1;
    // The point is moved into content coordinates by adding the scroll position.
    if (r.Contains(point.x(), point.y() + scrollPosition_)) return i;
  }
  return -1;
}

void CHtmlCtrl::SetHandCursor() {
  if (handCursor_) setCursor(*handCursor_);
}

void CHtmlCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (HitSlot(event->position().toPoint()) >= 0)
    SetHandCursor();
  else
    unsetCursor();
}

void CHtmlCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    platform::OwnerDrawButton::mousePressEvent(event);
    return;
  }
  // Reset at each left press so a press outside a click region leaves -1.
  clickedRegion_ = -1;
  const int slot = HitSlot(event->position().toPoint());
  if (slot < 0) {
    platform::OwnerDrawButton::mousePressEvent(event);
    return;
  }
  SetHandCursor();
  const LinkSlot& link = state_.links[static_cast<size_t>(slot)];
  switch (link.kind) {
    case LinkKind::Web:
      OpenWebLink(link.text);
      event->accept();
      return;
    case LinkKind::Mail:
      SendMail(link.text);
      event->accept();
      return;
    // Any kind other than web and mail records its slot and passes the press on, so the parent
    // gets a button click.
    default:
      clickedRegion_ = slot;
      platform::OwnerDrawButton::mousePressEvent(event);
      return;
  }
}

void CHtmlCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click on a link starts nothing again.
  const int slot = HitSlot(event->position().toPoint());
  // Only a double click on a link of another kind than Button is swallowed; Button links and
  // clicks elsewhere reach the base class.
  if (event->button() == Qt::LeftButton && slot >= 0 &&
      state_.links[static_cast<size_t>(slot)].kind != LinkKind::Button) {
    event->accept();
    return;
  }
  platform::OwnerDrawButton::mouseDoubleClickEvent(event);
}

void CHtmlCtrl::OpenWebLink(const std::string& link) {
  // On failure the message about a missing web browser is shown with an OK button.
  if (!platform::OpenUrl(TrimRight(link))) platform::MessageBox(kNoBrowserMessage, platform::mb::kOk, this);
}

void CHtmlCtrl::SendMail(const std::string& addresses) {
  std::string to;
  // Each recipient is trimmed on both sides, empty ones are skipped and the rest are joined with
  // commas.
  for (std::string recipient : SplitMailRecipients(addresses)) {
    recipient = TrimRight(recipient);
    recipient.erase(0, recipient.find_first_not_of(' '));
    if (recipient.empty()) continue;
    if (!to.empty()) to += ',';
    to += recipient;
  }
  if (to.empty()) return;
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // The comma-joined recipients become the path of the mailto URL.
  url.setPath(platform::ToQString(to));
  // Without a mail program nothing happens.
  platform::OpenUrl(url);
}

}  // namespace ui
