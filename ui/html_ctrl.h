#pragma once
// An owner-drawn push button that shows its window text as markup: the text is laid out into an
// image as tall as the content, scrolled with a vertical bar when taller than the control, with
// web and mail links and click regions under the mouse. A click outside the links reaches the
// parent as a plain button click.

#include <QCursor>
#include <QImage>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/widgets/owner_draw_button.h"
#include "ui/markup.h"

class QScrollBar;

namespace ui {

// Scroll codes of VScroll.
enum ScrollCode : int {
  kSbLineUp = 0,
  kSbLineDown = 1,
  kSbPageUp = 2,
  kSbPageDown = 3,
  kSbThumbPosition = 4,
  kSbThumbTrack = 5,
};

class CHtmlCtrl : public platform::OwnerDrawButton {
 public:
  // The window text (SetWindowText, code page 1252) is the markup; it is laid out again only
  // when it changed, the control was resized or the background colour was set.
  explicit CHtmlCtrl(QWidget* parent = nullptr, int controlId = 0);
  ~CHtmlCtrl() override;

  // Takes effect at the next repaint, which lays the text out again.
  void SetBackgroundColor(platform::ColorRef color);
  // A text taller than the control is laid out in smaller print, down to `minPoints`, before a
  // scroll bar is shown (0: always the normal size). For short summaries in a window that a large
  // screen scale leaves little room.
  void SetShrinkToFit(int minPoints);
  // The size in points of the last layout.
  int LayoutPoints() const { return layoutPoints_; }

  // Slot of the click region hit by the last left click, -1 if none.
  int GetClickedRegion() const { return clickedRegion_; }

  // Pictures for "<img" N ">" (each imageWidth wide) and "<hbmp>"; nothing in the program sets them.
  std::vector<QImage>& ImageList() { return imageList_; }
  void SetHeaderBitmap(const QImage& bitmap);

  void VScroll(int code, int position);

  int ScrollPosition() const { return scrollPosition_; }
  int ScrollMaximum() const { return scrollMaximum_; }
  int PageStep() const { return state_.pageStep; }
  int ContentHeight() const { return contentRect_.bottom - contentRect_.top; }
  // The area the text is shown in: the control less the scroll bar when it is shown.
  QRect ClientRect() const;
  bool IsScrollBarShown() const { return scrollBarShown_; }
  const std::array<LinkSlot, kLinkSlotCount>& Links() const { return state_.links; }
  // How often the text was laid out, for callers that check the layout is not repeated.
  int LayoutCount() const { return layoutCount_; }
  // The height the current text needs when laid out `clientWidth` pixels wide, for windows that
  // size themselves to their text. Changes nothing of what is shown.
  int MeasureContentHeight(int clientWidth) const;

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;
  void OnDestroy() override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Render(const QRect& client, const std::string& text);
  void UpdateScrollBar();
  void PlaceScrollBar();
  void OnScrollAction(int action);
  int HitSlot(const QPoint& point) const;
  void SetHandCursor();
  void OpenWebLink(const std::string& link);
  void SendMail(const std::string& addresses);

  int imageWidth_ = 16;
  std::vector<QImage> imageList_;
  QImage content_;
  bool contentValid_ = false;
  std::string drawnText_;
  int scrollPosition_ = 0;
  MarkupRect contentRect_;
  int scrollMaximum_ = 0;
  MarkupControlState state_;
  std::optional<QCursor> handCursor_;
  QImage headerBitmap_;
  int clickedRegion_ = -1;

  QScrollBar* scrollBar_ = nullptr;
  bool scrollBarShown_ = false;
  QSize lastSize_;
  int layoutCount_ = 0;
  int minPoints_ = 0;
  int layoutPoints_ = 0;
};

}  // namespace ui
