#pragma once
// A titled block of label rows, each with a value box to its right. The caption holds the
// title and the labels, one per line; the font shrinks until the rows fit the height.

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/widgets/owner_draw_button.h"

namespace ui {

class CFieldCtrl : public platform::OwnerDrawButton {
 public:
  static constexpr int kMaxRows = 100;
  static constexpr int kChildPlaces = 10;

  explicit CFieldCtrl(QWidget* parent = nullptr, int controlId = 0);

  // Reads the window text into title, labels and bold flags.
  void PrepareCaption();

  void SetBackgroundColor(platform::ColorRef c) {
    background_ = c;
    update();
  }
  void SetValue(int row, const std::string& text);
  void SetLink(int row, int link);
  void SetImage(int row, int image);
  void SetImages(std::vector<QImage> images) {
    images_ = std::move(images);
    update();
  }
  void SetChildWindow(int place, QWidget* window, bool framed = true);

  bool GetShowTitle() const { return showTitle_; }
  const std::string& GetTitle() const { return title_; }
  int GetRowCount() const { return rowCount_; }
  const std::string& GetLabel(int row) const { return labels_[static_cast<size_t>(row)]; }
  bool GetBold(int row) const { return bold_[static_cast<size_t>(row)] != 0; }
  int GetClickedRow() const { return clickedRow_; }

  // Metrics of the last fitting (pixels) and the font size it chose (tenths of a point).
  int GetRowHeight() const { return rowHeight_; }
  int GetGap() const { return gap_; }
  int GetMargin() const { return margin_; }
  int GetLabelWidth() const { return labelWidth_; }
  int GetFontSize() const { return fontSize_; }
  // The band of row i, top and bottom, in client coordinates.
  std::pair<int, int> RowBand(int row) const;
  // The row whose value box holds the point, or -1.
  int HitRow(int x, int y) const;

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Fit(platform::Canvas& canvas);
  template <typename T>
  using Rows = std::array<T, kMaxRows>;

  bool layoutNeeded_ = true;
  int imageSize_ = 16;
  std::vector<QImage> images_;
  platform::ColorRef background_ = platform::Rgb(255, 255, 255);
  platform::ColorRef border_ = platform::Rgb(0, 0, 0);
  platform::ColorRef labelText_ = platform::Rgb(0, 0, 0);
  platform::ColorRef rowLine_ = platform::Rgb(0, 0, 0);
  platform::ColorRef titleColor_ = platform::Rgb(65, 72, 82);
  platform::ColorRef titleText_ = platform::Rgb(255, 255, 255);
  int fontSize_ = 120;
  int rowHeight_ = 0;
  int gap_ = 0;
  int labelWidth_ = 0;
  int margin_ = 0;
  bool showTitle_ = true;
  std::array<QPointer<QWidget>, kChildPlaces> children_{};
  std::array<bool, kChildPlaces> frameChild_{};
  std::optional<QCursor> fieldCursor_;
  int clickedRow_ = -1;
  std::string title_;
  Rows<std::string> labels_{};
  Rows<std::string> values_{};
  Rows<int> bold_{};
  Rows<int> link_{};
  Rows<int> image_{};
  Rows<platform::ColorRef> valueBackground_{};
  Rows<platform::ColorRef> valueText_{};
  int rowCount_ = 0;
};

}  // namespace ui
