#pragma once
// Dialogs built from a res::DialogTemplate: every control is created at its rectangle in dialog
// units, scaled with the dialog font, and found by its control number. Modal (DoModal) or
// modeless (Create); the controls exist from OnInitDialog until the dialog ends or is destroyed.

#include <QDialog>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/widgets/command_event.h"
#include "platform/widgets/command_ui.h"
#include "res/dialog_template.h"

namespace platform {

// Notifications beyond clicks.
namespace notify {
inline constexpr int kSetFocus = 0x100;
inline constexpr int kKillFocus = 0x200;
inline constexpr int kChange = 0x300;
inline constexpr int kDeltaPos = -722;  // an up-down arrow; the step comes with it
}  // namespace notify

// The control number of a widget of a dialog; 0 for none.
int GetDlgCtrlID(const QWidget* widget);
void SetDlgCtrlID(QWidget* widget, int id);
// Sends a control's notification to its parent now, as a command event.
void NotifyParent(QWidget* control, int code);

class Canvas;
class DataExchange;

// Results of a dialog.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// Horizontal and vertical base units of a font: the average width of its letters and its height.
// x pixels = dlu * cx / 4, y pixels = dlu * cy / 8.
Size DialogBaseUnits(const QFont& font);
// The font a template asks for, in pixels for the screen's resolution.
QFont DialogFont(const res::DialogTemplate& dialogTemplate);

// The kind of window behind a control, by the names the dialog code compares ("Button", "Edit",
// "Static", "ComboBox", ...), and whether a button is owner-drawn.
std::string GetClassName(const QWidget* widget);
void SetClassName(QWidget* widget, std::string_view className);
bool IsOwnerDrawButton(const QWidget* widget);
void SetOwnerDrawButton(QWidget* widget, bool ownerDraw);

// Window text of any control, in code page 1252.
std::string GetWindowText(const QWidget* widget);
void SetWindowText(QWidget* widget, std::string_view text);

class Dialog : public QDialog {
 public:
  // The template is looked up by number (res::FindDialogTemplate) or given directly.
  explicit Dialog(int templateId, QWidget* parent = nullptr);
  explicit Dialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
  ~Dialog() override;

  // Builds the controls, runs OnInitDialog and the event loop; returns the result of EndDialog
  // (kDialogOk, kDialogCancel), -1 when the template is missing. The controls are destroyed at the end.
  int DoModal();
  // Modeless: builds the controls and runs OnInitDialog. A child template (or asChild) makes the
  // dialog a child window of the parent instead of a window of its own. False without template.
  bool Create(QWidget* parent, bool asChild = false);
  // Destroys the controls (OnDestroy first) and hides the dialog; the object stays.
  void DestroyWindow();
  bool IsWindowCreated() const { return created_; }
  void EndDialog(int result);

  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& dx);
  // Runs DoDataExchange; false (with the focus on the field) when an exchange failed.
  bool UpdateData(bool save = true);
  virtual void OnOK();
  virtual void OnCancel();
  // Commands, posted commands and control notifications; true when handled.
  // Button 1 is OnOK, button 2 OnCancel.
  virtual bool OnCommand(int id, int code);
  // An up-down step (notify::kDeltaPos with +1 or -1); true when handled.
  virtual bool OnNotify(int id, int code, int value);
  // Update handler of a command before its menu opens or its toolbar button is refreshed;
  // true when this window set the state.
  virtual bool OnUpdateCommand(CommandUI& ui);

  QWidget* GetDlgItem(int id) const;
  // The controls in template order (z-order), the ones still alive.
  std::vector<QWidget*> GetControls() const;
  // Puts the replacement in the place of control `id`: the same number, kind, rectangle, text,
  // visibility, enabled state and tab position. The old widget is deleted. False if there is none.
  bool SubclassDlgItem(int id, QWidget* replacement);
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, std::string_view text);

  int GetTemplateId() const { return template_.id; }
  const res::DialogTemplate& GetTemplate() const { return template_; }
  // Dialog units to pixels with this dialog's font.
  Rect MapDialogRect(const Rect& dialogUnits) const;
  Rect GetClientRect() const { return {0, 0, width(), height()}; }

 protected:
  // Whole background; false lets the platform fill it with the window colour.
  virtual bool OnEraseBkgnd(Canvas& canvas);
  virtual void OnSize(int cx, int cy);
  virtual void OnDestroy();

  // Sets the template before the dialog is created (derived classes that pick it later);
  // false when there is no template with that number.
  bool SetTemplate(int templateId);

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void accept() override;
  void reject() override;
  void done(int result) override;

 private:
  bool Build();
  QWidget* CreateControl(const res::ControlTemplate& control, QWidget* previous);
  void Wire(QWidget* control);
  void DestroyControls();
  void FocusFirstControl();

  res::DialogTemplate template_;
  bool haveTemplate_ = false;
  bool created_ = false;
  bool ending_ = false;
  std::vector<QPointer<QWidget>> controls_;
};

}  // namespace platform
