#pragma once
// A property sheet: pages built from templates behind a row of tabs whose texts are the pages'
// captions, with "OK" and "Abbrechen". A page is created when it is first shown; leaving it takes
// its controls into its members (UpdateData), and a refused exchange keeps it in front.

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/widgets/dialog.h"

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace platform {

class PropertyPage : public Dialog {
 public:
  explicit PropertyPage(int templateId) : Dialog(templateId) {}
  explicit PropertyPage(const res::DialogTemplate& dialogTemplate) : Dialog(dialogTemplate) {}

  // Leaving the page; false keeps it in front.
  virtual bool OnKillActive() { return UpdateData(true); }
  // Showing the page; shown again, it puts its members into the controls afresh, so a typed
  // value comes back the way the page shows it.
  virtual bool OnSetActive();
  bool OnInitDialog() override;
  // The sheet ends with OK or Abbrechen; nothing to do by default.
  void OnOK() override {}
  void OnCancel() override {}
  // Enter and Escape inside a page go to the sheet's buttons.
  bool OnCommand(int id, int code) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool firstSetActive_ = true;
};

// Control number of a sheet's tab row.
inline constexpr int kSheetTabControlId = 12320;

class PropertySheet : public QDialog {
 public:
  PropertySheet(std::string caption, QWidget* parent = nullptr, int startPage = 0);
  ~PropertySheet() override;

  // Pages are not owned; they must live until DoModal returns.
  void AddPage(PropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  int GetActiveIndex() const;
  PropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
  // Leaves the current page (which may refuse) and shows the other; false when refused.
  bool SetActivePage(int index);

  // kDialogOk or kDialogCancel.
  int DoModal();
  virtual bool OnInitDialog() { return true; }
  // OK, after every page took its values (OnOK): false keeps the sheet open, as it stands.
  virtual bool OnApply() { return true; }
  // Buttons 1 and 2; true when handled.
  virtual bool OnCommand(int id, int code);

  // The tab row (12320) and the buttons 1 and 2.
  QWidget* GetDlgItem(int id) const;
  // Only the tab row can be replaced, by another tab bar; its tabs and current tab carry over.
  bool SubclassDlgItem(int id, QWidget* replacement);
  Rect GetClientRect() const { return {0, 0, width(), height()}; }

 protected:
  // Whole background; false lets the platform fill it.
  virtual bool OnEraseBkgnd(Canvas& canvas);
  virtual void OnDestroy() {}
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void Build();
  void Layout();
  void ShowPage(int index);
  void ConnectTabs();
  void Finish(int result);
  void DestroyPages();

  std::string caption_;
  int startPage_;
  std::vector<PropertyPage*> pages_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int shown_ = -1;
  bool switching_ = false;
  Size pageSize_;
};

}  // namespace platform
