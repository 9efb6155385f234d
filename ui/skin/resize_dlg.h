#pragma once
// A dialog that lives as a view inside a frame: it keeps every control's rectangle proportional to
// its client area as the frame is resized, and turns owner-drawn buttons captioned "text" into
// caption panels. It also carries what the hosting frame needs: menu, toolbar and drop-downs.

#include <QImage>
#include <array>

#include "platform/geometry.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/owner_draw_button.h"

namespace ui {

struct ResizeEntry {
  int controlId = 0;  // for entry 0 the template number
  // Reference rectangle in the dialog's client coordinates as the dialog opened.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool customButton = false;  // a converted caption panel; the resizing ignores it
  bool keepHeight = false;
  bool keepSize = false;
};

class CResizeDlg : public platform::Dialog {
 public:
  static constexpr int kMaxEntries = 200;
  static constexpr int kDropDowns = 10;

  CResizeDlg();
  ~CResizeDlg() override;

  // Creates the dialog from the template as a child window of the parent; false without template.
  bool CreateView(int templateId, int menuId, QWidget* parent);
  // Destroys the window and deletes the object (true), or does nothing when there is no window.
  bool DestroyView();

  bool GetResizeEntry(int controlId, ResizeEntry& entry) const;
  bool SetResizeEntry(int controlId, const ResizeEntry& entry);
  int GetEntryCount() const { return entryCount_; }

  bool OnInitDialog() override;
  // A view is never closed by Enter or Escape.
  void OnOK() override {}
  void OnCancel() override {}
  // Called by the hosting frame after it has shown the view.
  virtual void OnViewActivated() {}

  // What the view declares to its host: the template it is created from, its menu and toolbar.
  int GetViewTemplateId() const { return templateId_; }
  int GetMenuId() const { return menuId_; }
  int GetToolbarId() const { return toolbarId_; }
  int GetToolbarBitmapId() const { return toolbarBitmapId_; }
  const std::array<int, kDropDowns>& GetDropDownCommands() const { return dropDownCommands_; }
  const std::array<int, kDropDowns>& GetDropDownValues() const { return dropDownValues_; }

 protected:
  void OnSize(int cx, int cy) override;

  int templateId_ = 0;
  int menuId_ = 0;
  int toolbarId_ = 0;
  int toolbarBitmapId_ = 0;
  std::array<int, kDropDowns> dropDownCommands_{};
  std::array<int, kDropDowns> dropDownValues_{};

 private:
  void BuildResizeTable();
  void ConvertPanels();

  std::array<ResizeEntry, kMaxEntries> entries_{};
  int entryCount_ = 0;
};

// An owner-drawn caption panel: text (and an optional picture) on a sunken field, or flat on the
// button face.
class CPanelCtrl : public platform::OwnerDrawButton {
 public:
  explicit CPanelCtrl(QWidget* parent = nullptr);

  unsigned alignment = 0;  // platform::dt horizontal flags
  platform::ColorRef textColor = platform::Rgb(0, 0, 0);
  platform::ColorRef backgroundColor = platform::Rgb(255, 255, 255);
  bool flat = false;
  bool transparent = true;
  QImage imageList;  // pictures of 16 x 16 side by side
  int image = -1;
  int contextMenuId = 0;
  bool wordWrap = false;

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;
};

}  // namespace ui
