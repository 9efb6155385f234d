#pragma once
// The dialog of "&Sammeldruck…": a shop's order list, read with the program's own keys or through
// a column profile that the user picks, corrects or creates (a guess from the file's header where
// it looks like a shop's export), the rows as they will print with a check box each, and the
// print of the chosen rows, one job per paper kind. What a print left unprinted can be printed
// later from the same file and profile ("Rest drucken").

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "form/form_kind.h"
#include "form/order_profile.h"
#include "output/order_list_pages.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;

namespace platform {
class Edit;
}

namespace app {

class CFormCtrl;
class OrderRowsModel;

class CSammeldruckDlg : public QDialog {
 public:
  // What an earlier print left unprinted, kept while the program runs.
  struct Rest;

  // `windowKind` is the form shown in the window: rows without a kind of their own take it.
  CSammeldruckDlg(QWidget* parent, FormKind windowKind);
  ~CSammeldruckDlg() override;

  // Reads the file's header and rows; a saved profile that fits the header, or else a guess, is
  // offered for a shop's export. False with the message shown when the file cannot be read.
  bool LoadFile(const std::string& path);
  // Whether a rest of an earlier print is waiting to be printed; forgetting it.
  static bool HasRest();
  static void ForgetRest();
  // Whether a print from this dialog put anything on paper.
  bool PrintedSomething() const { return printedSomething_; }

  // Checks the list again now (the edits do it after a pause).
  void Recheck();
  // Prints the chosen rows; false when nothing was printed.
  bool PrintChosen();
  // Prints what the last print left unprinted.
  bool PrintRest();

  // For tests and the manual's pictures.
  OrderRowsModel& Rows() { return *model_; }
  QTableView* RowView() const { return view_; }
  platform::Edit* TemplateEdit(ProfileField field) const { return templates_[static_cast<size_t>(field)]; }
  QToolButton* InsertButton(ProfileField field) const { return insertButtons_[static_cast<size_t>(field)]; }
  QButtonGroup* KindRule() const { return kindRule_; }
  QComboBox* FixedKind() const { return fixedKind_; }
  QComboBox* ProfileChoice() const { return profileChoice_; }
  platform::Edit* ProfileNameEdit() const { return profileName_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* RestButton() const { return rest_; }
  QLabel* Summary() const { return summary_; }
  QLabel* Problem() const { return problem_; }
  CFormCtrl* Preview() const { return preview_; }
  // Saves the mapping as it stands under the name of the name edit; false with the message shown.
  bool SaveProfile();
  // The profile the mapping describes now; null with the program's own keys.
  const OrderProfile* CurrentProfile() const { return ownKeys_ ? nullptr : &profile_; }

 private:
  void BuildControls();
  static int FormPreviewHeight();
  static int FormPreviewWidth();
  void ChooseFile();
  void FillProfileChoice(const std::string& select);
  // "Shop", or "Shop 2" and so on when that name is saved already.
  std::string NewProfileName() const;
  void ProfileChosen(int index);
  void ShowProfile(const OrderProfile& profile);
  bool ProfileFromControls(OrderProfile& profile, std::string& message) const;
  void FillColumnMenus();
  void MappingChanged();
  void UpdateSummary();
  void ShowRow(const QModelIndex& index);
  bool PrintPapers(const std::vector<FormKind>& papers);
  // Loads the rest's file with its profile and rows; false when the file cannot be read.
  bool RestoreRest(const Rest& rest);

  FormKind windowKind_;  // for the rows without a kind: the window's form, or the rest's
  FormKind shownKind_;   // the form shown in the window
  std::string path_;
  std::vector<std::string> header_;
  bool ownKeys_ = true;
  OrderProfile profile_;
  std::vector<OrderProfile::Filter> moreFilters_;  // filters beyond the one the controls show
  output::OrderListCheck check_;
  bool checked_ = false;
  bool filling_ = false;
  bool printedSomething_ = false;  // the program is filling the controls: no recheck for each change

  QLineEdit* file_ = nullptr;
  QComboBox* profileChoice_ = nullptr;
  platform::Edit* profileName_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* guessNote_ = nullptr;
  QWidget* mapping_ = nullptr;
  std::array<platform::Edit*, kProfileFieldCount> templates_{};
  std::array<QToolButton*, kProfileFieldCount> insertButtons_{};
  QButtonGroup* kindRule_ = nullptr;
  QComboBox* fixedKind_ = nullptr;
  QComboBox* kindColumn_ = nullptr;
  QComboBox* inlandKind_ = nullptr;
  QComboBox* abroadKind_ = nullptr;
  QComboBox* filterColumn_ = nullptr;
  platform::Edit* filterValues_ = nullptr;
  QLabel* moreFiltersNote_ = nullptr;
  QCheckBox* addressBook_ = nullptr;
  OrderRowsModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  CFormCtrl* preview_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* problem_ = nullptr;
  QPushButton* leaveOutBad_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* rest_ = nullptr;
  QTimer* recheck_ = nullptr;
};

}  // namespace app
