/*
 * Shows an order list in the Sammeldruck dialog, lets the user map its columns to form fields
 * through a profile, checks every row and prints the chosen ones. LoadFile reads the header and
 * picks the program's own keys, the first saved profile that binds to the header, or a guessed
 * one. ShowProfile then fills the controls while `filling_` keeps their change signals from
 * starting the recheck timer, and Recheck reads the file through the model so that UpdateSummary
 * can show counts and enable printing. PrintPapers hands the chosen rows to PrintOrderRows. Papers
 * left unprinted are kept as a rest in a static shared by all dialogs, and that rest can only be
 * printed while the file's time and size are unchanged.
 */
#include "app/batch_print_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/batch_print_command.h"
#include "app/form_ctrl.h"
#include "app/order_rows_model.h"
#include "form/compose.h"
#include "form/layout.h"
#include "form/money.h"
#include "form/order_profile_file.h"
#include "form/shop_column_guess.h"
#include "output/form_checks.h"
#include "output/order_list_choice.h"
#include "output/paper_kinds.h"
#include "platform/qt_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "settings/cached_data_ini.h"
#include "settings/folders.h"
#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace app {

// What an earlier print left unprinted: the same file (unchanged), the same reading, the same
// rows left out; only the papers not printed.
struct CSammeldruckDlg::Rest {
  // The order list the rest belongs to; RestoreRest loads it again through LoadFile.
  std::string path;
  // Together with `size`, compared against FileStamp in PrintRest; any difference makes the rest
  // forgotten instead of printed.
  std::filesystem::file_time_type modified;
  uintmax_t size = 0;
  // True when the rows were read with the program's own keys, so `profile` is not applied on
  // restore.
  bool ownKeys = true;
  OrderProfile profile;
  FormKind windowKind = Nachnahmebrief;
  // RestoreRest looks these up with std::binary_search, so they must stay in ascending order;
  // PrintPapers pushes them in row order.
  std::vector<int64_t> leftOut;  // lines of good rows the user did not choose
  // The outcome's unprinted kinds; PrintRest prints only these.
  std::vector<FormKind> papers;
  // Indexed by FormKind; only the entries of `papers` are set, and they feed the tooltip and
  // summary of the "Rest drucken" button.
  int64_t formsOfKind[kFormKindCount] = {};  // of the papers not printed
};

namespace {

using State = output::CheckedRow::State;

// The rule that gives a row its form kind.
enum KindRule { kWindowKind, kFixedKind, kKindColumn, kByCountry };

// The profile choice: the program's own keys, a new profile, then the saved ones.
constexpr int kOwnKeysItem = 0;
// Item indices of the profile box; names found below kFirstSavedItem are not saved profiles, which
// NewProfileName and SaveProfile rely on.
constexpr int kNewItem = 1;
constexpr int kFirstSavedItem = 2;

// Each mapping edit restarts the single-shot timer, so typing rechecks the file only after a pause
// of this length.
constexpr int kRecheckPauseMs = 300;

// Indexed by ProfileField. The loops stop one short of kProfileFieldCount, so the last field gets
// no template edit; the kind-rule group sets it instead.
const char* const kFieldCaptions[kProfileFieldCount] = {"Firma oder Anrede", "Name",   "Straße",
                                                        "PLZ und Ort",       "Land",   "Verwendung 1",
                                                        "Verwendung 2",      "Betrag", "Formularart"};

using Rest = CSammeldruckDlg::Rest;

// A function-local static, so one rest exists for the whole run and outlives any dialog; HasRest
// and ForgetRest work on it without an instance.
std::optional<Rest>& RememberedRest() {
  static std::optional<Rest> rest;
  return rest;
}

// False when either the time or the size cannot be read; the outputs may then hold partial values.
bool FileStamp(const std::string& path, std::filesystem::file_time_type& modified, uintmax_t& size) {
  std::error_code error;
  modified = std::filesystem::last_write_time(path, error);
  if (error) return false;
  size = std::filesystem::file_size(path, error);
  return !error;
}

// Messages arrive in code page 1252 and are converted to UTF-8 for the message box.
void ShowError(QWidget* parent, std::string_view cp1252) {
  platform::MessageBoxUtf8(text::ToUtf8(cp1252), platform::mb::kOk | platform::mb::kIconExclamation, parent);
}

std::string ProfilePath() { return GetDataFilePath(kOrderProfileFileName); }

// The item text is the kind number, a dash and the paper name; FillKinds stores the kind as item
// data for findData and KindOf.
QString PaperItem(FormKind kind) {
  return QString::number(kind) + " – " + platform::ToQString(output::PaperName(kind));
}

void FillKinds(QComboBox* box) {
  for (const FormKind kind : output::kPaperOrder) box->addItem(PaperItem(kind), static_cast<int>(kind));
}

// A kind missing from the box makes findData return -1, which leaves no item current.
void SelectKind(QComboBox* box, FormKind kind) { box->setCurrentIndex(box->findData(static_cast<int>(kind))); }

// With no current item the data is invalid, toInt gives 0, and kind 0 results.
FormKind KindOf(const QComboBox* box) { return static_cast<FormKind>(box->currentData().toInt()); }

// "{Spalte}" when the template is one placeholder and nothing else.
std::optional<std::string> SingleColumn(const ProfileTemplate& templ) {
  // A template "{Status}" yields "Status"; "{A} {B}" or a literal such as "3" yields nullopt and
  // counts as a fixed kind.
  if (templ.parts.size() == 1 && templ.parts[0].column) return templ.parts[0].text;
  return std::nullopt;
}

}  // namespace

bool CSammeldruckDlg::HasRest() { return RememberedRest().has_value(); }
void CSammeldruckDlg::ForgetRest() { RememberedRest().reset(); }

// The profile box gets its fixed items before any file is loaded. A remembered rest reopens its
// file and reading at once, so the dialog starts where the earlier print stopped.
CSammeldruckDlg::CSammeldruckDlg(QWidget* parent, FormKind windowKind)
    : QDialog(parent), windowKind_(windowKind), shownKind_(windowKind) {
  setWindowTitle(QStringLiteral("Sammeldruck"));
  BuildControls();
  FillProfileChoice({});
  if (const std::optional<Rest>& rest = RememberedRest()) RestoreRest(*rest);
  UpdateSummary();
}

CSammeldruckDlg::~CSammeldruckDlg() = default;

void CSammeldruckDlg::BuildControls() {
  auto* top = new QVBoxLayout(this);

  // The file and the profile.
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Auftragsliste:")));
  file_ = new QLineEdit;
  file_->setReadOnly(true);
  fileRow->addWidget(file_, 1);
  auto* chooseFile = new QPushButton(QStringLiteral("&Andere Datei…"));
  connect(chooseFile, &QPushButton::clicked, this, &CSammeldruckDlg::ChooseFile);
  fileRow->addWidget(chooseFile);
  top->addLayout(fileRow);

  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(new QLabel(QStringLiteral("&Profil:")));
  profileChoice_ = new QComboBox;
  profileChoice_->setMinimumContentsLength(28);
  // The label was added as the layout's first item, so index 0 finds it for the buddy link.
  qobject_cast<QLabel*>(profileRow->itemAt(0)->widget())->setBuddy(profileChoice_);
  connect(profileChoice_, &QComboBox::activated, this, &CSammeldruckDlg::ProfileChosen);
  profileRow->addWidget(profileChoice_);
  profileRow->addSpacing(12);
  auto* nameLabel = new QLabel(QStringLiteral("Spei&chern als:"));
  profileRow->addWidget(nameLabel);
  profileName_ = new platform::Edit;
  profileName_->setMinimumWidth(160);
  nameLabel->setBuddy(profileName_);
  profileRow->addWidget(profileName_);
  save_ = new QPushButton(QStringLiteral("Profil &speichern"));
  connect(save_, &QPushButton::clicked, this, [this] { SaveProfile(); });
  profileRow->addWidget(save_);
  profileRow->addStretch(1);
  top->addLayout(profileRow);
  guessNote_ =
      new QLabel(QStringLiteral("Vorschlag aus den Spaltennamen der Datei: bitte prüfen, wo nötig ändern und mit "
                                "„Profil speichern“ bestätigen."));
  guessNote_->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; padding: 3px; }"));
  guessNote_->setWordWrap(true);
  guessNote_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  guessNote_->hide();
  top->addWidget(guessNote_);

  // The mapping: a template per field, the kind rule, the filter.
  mapping_ = new QWidget;
  auto* mappingRow = new QHBoxLayout(mapping_);
  mappingRow->setContentsMargins(0, 0, 0, 0);
  auto* fieldsBox = new QGroupBox(QStringLiteral("Felder aus den Spalten der Datei"));
  auto* grid = new QGridLayout(fieldsBox);
  grid->setVerticalSpacing(3);
  // f + 1 < kProfileFieldCount skips the last field, the form kind, which has no template row.
  for (size_t f = 0; f + 1 < kProfileFieldCount; ++f) {
    const int row = static_cast<int>(f);
    auto* label =
        new QLabel(QString::fromUtf8(kFieldCaptions[f]) + " (" +
                   QString::fromLatin1(ProfileFieldKey(static_cast<ProfileField>(f)).data(),
                                       static_cast<qsizetype>(ProfileFieldKey(static_cast<ProfileField>(f)).size())) +
                   "):");
    grid->addWidget(label, row, 0);
    templates_[f] = new platform::Edit;
    templates_[f]->setMinimumWidth(300);
    label->setBuddy(templates_[f]);
    // Every keystroke goes through MappingChanged, which restarts the recheck timer unless the
    // controls are being filled by code.
    connect(templates_[f], &QLineEdit::textChanged, this, &CSammeldruckDlg::MappingChanged);
    grid->addWidget(templates_[f], row, 1);
    insertButtons_[f] = new QToolButton;
    insertButtons_[f]->setText(QStringLiteral("Spalte"));
    insertButtons_[f]->setToolTip(QStringLiteral("Eine Spalte der Datei als {Spalte} einfügen"));
    insertButtons_[f]->setPopupMode(QToolButton::InstantPopup);
    // The menu stays empty until FillColumnMenus adds the header's columns when a file loads.
    insertButtons_[f]->setMenu(new QMenu(insertButtons_[f]));
    grid->addWidget(insertButtons_[f], row, 2);
  }
  grid->setColumnStretch(1, 1);
  mappingRow->addWidget(fieldsBox, 3);

  auto* right = new QVBoxLayout;
  auto* kindBox = new QGroupBox(QStringLiteral("Formularart"));
  auto* kindGrid = new QGridLayout(kindBox);
  kindGrid->setVerticalSpacing(3);
  // The button ids are the KindRule values, so checkedId() in ProfileFromControls maps straight to
  // the rule.
  kindRule_ = new QButtonGroup(this);
  auto* windowRadio = new QRadioButton(QStringLiteral("wie im Fenster gewählt"));
  auto* fixedRadio = new QRadioButton(QStringLiteral("immer:"));
  auto* columnRadio = new QRadioButton(QStringLiteral("aus der Spalte:"));
  auto* countryRadio = new QRadioButton(QStringLiteral("nach dem Land – Inland:"));
  kindRule_->addButton(windowRadio, kWindowKind);
  kindRule_->addButton(fixedRadio, kFixedKind);
  kindRule_->addButton(columnRadio, kKindColumn);
  kindRule_->addButton(countryRadio, kByCountry);
  windowRadio->setChecked(true);
  fixedKind_ = new QComboBox;
  FillKinds(fixedKind_);
  kindColumn_ = new QComboBox;
  inlandKind_ = new QComboBox;
  FillKinds(inlandKind_);
  // Defaults for the by-country rule, kept until a profile selects other kinds.
  SelectKind(inlandKind_, Nachnahmepaket);
  abroadKind_ = new QComboBox;
  FillKinds(abroadKind_);
  SelectKind(abroadKind_, Auslandsbeleg);
  kindGrid->addWidget(windowRadio, 0, 0, 1, 2);
  kindGrid->addWidget(fixedRadio, 1, 0);
  kindGrid->addWidget(fixedKind_, 1, 1);
  kindGrid->addWidget(columnRadio, 2, 0);
  kindGrid->addWidget(kindColumn_, 2, 1);
  kindGrid->addWidget(countryRadio, 3, 0);
  kindGrid->addWidget(inlandKind_, 3, 1);
  kindGrid->addWidget(new QLabel(QStringLiteral("Ausland:")), 4, 0, Qt::AlignRight);
  kindGrid->addWidget(abroadKind_, 4, 1);
  // Changing the rule or any of its boxes rechecks the rows, since the rule decides each row's
  // paper.
  connect(kindRule_, &QButtonGroup::idClicked, this, &CSammeldruckDlg::MappingChanged);
  for (QComboBox* box : {fixedKind_, kindColumn_, inlandKind_, abroadKind_})
    connect(box, &QComboBox::currentIndexChanged, this, &CSammeldruckDlg::MappingChanged);
  right->addWidget(kindBox);

  auto* filterBox = new QGroupBox(QStringLiteral("Nur diese Zeilen"));
  auto* filterGrid = new QGridLayout(filterBox);
  filterGrid->setVerticalSpacing(3);
  filterGrid->addWidget(new QLabel(QStringLiteral("Spalte:")), 0, 0);
  filterColumn_ = new QComboBox;
  filterGrid->addWidget(filterColumn_, 0, 1);
  filterGrid->addWidget(new QLabel(QStringLiteral("gleich (durch ; getrennt):")), 1, 0);
  filterValues_ = new platform::Edit;
  filterGrid->addWidget(filterValues_, 1, 1);
  moreFiltersNote_ = new QLabel;
  moreFiltersNote_->hide();
  filterGrid->addWidget(moreFiltersNote_, 2, 0, 1, 2);
  connect(filterColumn_, &QComboBox::currentIndexChanged, this, &CSammeldruckDlg::MappingChanged);
  connect(filterValues_, &QLineEdit::textChanged, this, &CSammeldruckDlg::MappingChanged);
  right->addWidget(filterBox);
  addressBook_ = new QCheckBox(QStringLiteral("&Empfänger ins Adressbuch übernehmen"));
  connect(addressBook_, &QCheckBox::toggled, this, &CSammeldruckDlg::MappingChanged);
  right->addWidget(addressBook_);
  right->addStretch(1);
  mappingRow->addLayout(right, 2);
  // The mapping takes the height it needs; the rows get the rest.
  mapping_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  top->addWidget(mapping_);

  // The rows as they will print, and the selected one on its paper.
  auto* split = new QSplitter(Qt::Horizontal);
  // Parented to the dialog so it is destroyed with it. Ticking rows only updates the summary; the
  // file is not read again.
  model_ = new OrderRowsModel;
  model_->setParent(this);
  model_->SetOnChoiceChanged([this] { UpdateSummary(); });
  view_ = new QTableView;
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideRight);
  view_->verticalHeader()->hide();
  // Fixed row heights: the view never measures ten thousand rows.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setStretchLastSection(true);
  // Column widths are given in widths of "M", so they scale with the font.
  const int em = view_->fontMetrics().horizontalAdvance(QLatin1Char('M'));
  // The first two as wide as their bold titles need.
  const int widths[] = {6 * em, 4 * em, 15 * em, 19 * em, 13 * em, 12 * em};
  for (int c = 0; c < static_cast<int>(std::size(widths)); ++c) view_->setColumnWidth(c, widths[c]);
  // Moving the current row puts that row's form in the preview; Recheck uses this to show the
  // first good row.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowRow(current); });
  split->addWidget(view_);
  preview_ = new CFormCtrl(nullptr, 0);
  preview_->setMinimumHeight(FormPreviewHeight());
  // The width follows from the height by A4 proportions, and the splitter gives the preview no
  // stretch, so only the table grows.
  preview_->setFixedWidth(FormPreviewWidth());
  preview_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  split->addWidget(preview_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  top->addWidget(split, 1);

  problem_ = new QLabel;
  problem_->setWordWrap(true);
  problem_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  problem_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
  problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_->hide();
  top->addWidget(problem_);
  summary_ = new QLabel;
  summary_->setWordWrap(true);
  summary_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  top->addWidget(summary_);

  auto* buttons = new QHBoxLayout;
  leaveOutBad_ = new QPushButton(QStringLiteral("&Fehlerhafte Zeilen auslassen"));
  // The model leaves the bad rows out; its choice callback then refreshes the summary and the
  // print button.
  connect(leaveOutBad_, &QPushButton::clicked, this, [this] { model_->LeaveOutBadRows(); });
  buttons->addWidget(leaveOutBad_);
  rest_ = new QPushButton(QStringLiteral("&Rest drucken"));
  connect(rest_, &QPushButton::clicked, this, [this] { PrintRest(); });
  buttons->addWidget(rest_);
  buttons->addStretch(1);
  print_ = new QPushButton(QStringLiteral("&Drucken…"));
  print_->setDefault(true);
  connect(print_, &QPushButton::clicked, this, [this] { PrintChosen(); });
  buttons->addWidget(print_);
  auto* close = new QPushButton(QStringLiteral("Schließen"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(close);
  top->addLayout(buttons);

  recheck_ = new QTimer(this);
  recheck_->setSingleShot(true);
  recheck_->setInterval(kRecheckPauseMs);
  connect(recheck_, &QTimer::timeout, this, &CSammeldruckDlg::Recheck);

  // Most of a small screen, a roomy size on a large one.
  QSize size(1240, 900);
  // The size is bounded to 95 % of the parent's screen; without a parent the 1240×900 default
  // stays.
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr)
    size = size.boundedTo(screen->availableSize() * 0.95);
  resize(size);
}

int CSammeldruckDlg::FormPreviewHeight() { return 360; }
int CSammeldruckDlg::FormPreviewWidth() { return output::FormPreview::A4WidthForHeight(FormPreviewHeight()); }

void CSammeldruckDlg::ChooseFile() {
  const auto path = platform::GetOpenFileName(this, "Auftragsliste öffnen"_cp, "Auftragslisten (*.csv)");
  if (!path) return;
  // A newly chosen file reads with the window's own kind, not with a kind a restored rest put into
  // windowKind_.
  windowKind_ = shownKind_;
  LoadFile(*path);
}

// When the header cannot be read, the error is shown and every member stays as it was.
bool CSammeldruckDlg::LoadFile(const std::string& path) {
  std::vector<std::string> header;
  output::FailureMessage message;
  if (!output::ReadOrderListHeader(path, header, message)) {
    ShowError(this, message.Cp1252());
    return false;
  }
  path_ = path;
  header_ = std::move(header);
  file_->setText(platform::PathToQString(path));
  // Filling the menus and the profile would fire change signals; `filling_` mutes them, and
  // Recheck runs once at the end.
  filling_ = true;
  FillColumnMenus();
  FillProfileChoice({});
  guessNote_->hide();
  // The program's own list, a saved profile that fits the header, or a guess.
  std::optional<OrderProfile> chosen;
  int item = kOwnKeysItem;
  // A header of the program's own keys needs no profile, so `chosen` stays empty and the mapping
  // controls are disabled.
  if (!IsOwnKeysHeader(header_)) {
    const std::string file = ProfilePath();
    for (const std::string& name : OrderProfileNames(file)) {
      OrderProfile saved;
      std::string problem, column, key;
      BoundProfile bound;
      // Saved profiles are tried in the order OrderProfileNames gives; the first that loads and
      // binds to this header without a problem is taken.
      if (LoadOrderProfile(file, name, saved, problem) &&
          bound.Bind(saved, header_, column, key) == BoundProfile::Problem::kNone) {
        chosen = std::move(saved);
        // FillProfileChoice({}) just listed the same names, so the saved name is found among the
        // items.
        item = profileChoice_->findText(platform::ToQString(name));
        break;
      }
    }
    // No saved profile fits, so a guess from the column names is offered as a new profile with the
    // yellow note; with no guess the file is read with the own keys.
    if (!chosen) {
      chosen = GuessShopProfile(header_, NewProfileName());
      if (chosen) {
        item = kNewItem;
        guessNote_->show();
      }
    }
  }
  profileChoice_->setCurrentIndex(item);
  ownKeys_ = !chosen;
  if (chosen) ShowProfile(*chosen);
  mapping_->setEnabled(!ownKeys_);
  filling_ = false;
  Recheck();
  return true;
}

// Only saved items count as taken: with "Shop" and "Shop 2" saved, the loop tries "Shop", then
// "Shop 2", and returns "Shop 3".
std::string CSammeldruckDlg::NewProfileName() const {
  std::string name = "Shop";
  for (int n = 2; profileChoice_->findText(platform::ToQString(name)) >= kFirstSavedItem; ++n)
    name = "Shop " + std::to_string(n);
  return name;
}

// The blocker keeps the refill from sending index changes. With an empty or unknown `select`, the
// first item, the own keys, stays current.
void CSammeldruckDlg::FillProfileChoice(const std::string& select) {
  const QSignalBlocker blocker(profileChoice_);
  profileChoice_->clear();
  profileChoice_->addItem(QStringLiteral("Programmeigene Spalten (name, stadt, betrag …)"));
  profileChoice_->addItem(QStringLiteral("Neues Profil"));
  for (const std::string& name : OrderProfileNames(ProfilePath())) profileChoice_->addItem(platform::ToQString(name));
  if (!select.empty()) {
    const int found = profileChoice_->findText(platform::ToQString(select));
    if (found >= 0) profileChoice_->setCurrentIndex(found);
  }
}

// Connected to activated, so it runs only on the user's choice, not on the code's setCurrentIndex
// calls.
void CSammeldruckDlg::ProfileChosen(int index) {
  filling_ = true;
  guessNote_->hide();
  ownKeys_ = index == kOwnKeysItem;
  // A new profile starts from the guess for the header when there is one, otherwise blank under a
  // free name.
  if (index == kNewItem) {
    std::optional<OrderProfile> guess = GuessShopProfile(header_, NewProfileName());
    if (guess) guessNote_->show();
    if (!guess) {
      guess.emplace();
      guess->name = NewProfileName();
    }
    ShowProfile(*guess);
  } else if (index >= kFirstSavedItem) {
    OrderProfile saved;
    std::string problem;
    if (LoadOrderProfile(ProfilePath(), platform::FromQString(profileChoice_->itemText(index)), saved, problem)) {
      ShowProfile(saved);
    } else {
      ShowError(this, problem);
    }
  }
  mapping_->setEnabled(!ownKeys_);
  filling_ = false;
  Recheck();
}

void CSammeldruckDlg::ShowProfile(const OrderProfile& profile) {
  // The caller's flag is restored at the end, so a call from LoadFile or RestoreRest stays muted
  // until they clear the flag themselves.
  const bool wasFilling = filling_;
  filling_ = true;
  profile_ = profile;
  profileName_->SetProgramText(platform::ToQString(profile.name));
  for (size_t f = 0; f + 1 < kProfileFieldCount; ++f) {
    const auto& field = profile.fields[f];
    templates_[f]->SetProgramText(field ? platform::ToQString(field->source) : QString());
  }
  int rule = kWindowKind;
  // The rule is derived from the profile. A single-column form template selects the column rule,
  // any other form template is a fixed kind, inland or abroad kinds select the country rule, and
  // otherwise the window kind is used.
  if (const auto& formular = profile.Field(ProfileField::kFormular)) {
    if (const std::optional<std::string> column = SingleColumn(*formular)) {
      rule = kKindColumn;
      int at = kindColumn_->findText(platform::ToQString(*column), Qt::MatchFixedString);
      if (at < 0) {
        // A column the file lacks stays the profile's choice; the check names it.
        kindColumn_->addItem(platform::ToQString(*column));
        at = kindColumn_->count() - 1;
      }
      kindColumn_->setCurrentIndex(at);
    } else {
      rule = kFixedKind;
      const std::string_view kind = text::TrimBlanks(formular->source);
      // The fixed kind is the first character read as a digit: " 3 " trims to "3" and gives kind
      // 3, and an empty value gives kind 0.
      SelectKind(fixedKind_, static_cast<FormKind>(kind.empty() ? 0 : kind[0] - '0'));
    }
  } else if (profile.inland || profile.abroad) {
    rule = kByCountry;
    // A country side the profile leaves open shows the window's kind.
    SelectKind(inlandKind_, profile.inland.value_or(windowKind_));
    SelectKind(abroadKind_, profile.abroad.value_or(windowKind_));
  }
  kindRule_->button(rule)->setChecked(true);
  // Only the first filter is editable. The others are kept in moreFilters_ and written back
  // unchanged by ProfileFromControls.
  moreFilters_.clear();
  if (profile.filters.empty()) {
    filterColumn_->setCurrentIndex(0);
    filterValues_->SetProgramText({});
  } else {
    const OrderProfile::Filter& first = profile.filters.front();
    int at = filterColumn_->findText(platform::ToQString(first.column), Qt::MatchFixedString);
    if (at < 0) {
      // A column the file lacks still shows, so that the message about it makes sense.
      filterColumn_->addItem(platform::ToQString(first.column));
      at = filterColumn_->count() - 1;
    }
    filterColumn_->setCurrentIndex(at);
    std::string values;
    // Values are joined with ";": {"offen", "neu"} becomes "offen;neu", which the filter edit
    // shows.
    for (const std::string& v : first.values) values += (values.empty() ? "" : ";") + v;
    filterValues_->SetProgramText(platform::ToQString(values));
    moreFilters_.assign(profile.filters.begin() + 1, profile.filters.end());
  }
  moreFiltersNote_->setVisible(!moreFilters_.empty());
  moreFiltersNote_->setText(QStringLiteral("und %1 weitere Filter aus der Profildatei").arg(moreFilters_.size()));
  addressBook_->setChecked(profile.addressBook);
  filling_ = wasFilling;
}

// The controls are turned back into the key/value pairs of a profile file, and ParseOrderProfile
// checks them, so the dialog and the profile file share one parser and its messages.
bool CSammeldruckDlg::ProfileFromControls(OrderProfile& profile, std::string& message) const {
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t f = 0; f + 1 < kProfileFieldCount; ++f) {
    const std::string value = platform::FromQString(templates_[f]->text());
    // Empty templates are not written, so those fields stay unset in the profile.
    if (!value.empty()) keys.emplace_back(std::string(ProfileFieldKey(static_cast<ProfileField>(f))), value);
  }
  switch (kindRule_->checkedId()) {
    case kFixedKind:
      keys.emplace_back("formular", std::to_string(KindOf(fixedKind_)));
      break;
    case kKindColumn:
      // With no columns in the list the index is -1, and no form key is written.
      if (kindColumn_->currentIndex() >= 0)
        keys.emplace_back("formular", "{" + platform::FromQString(kindColumn_->currentText()) + "}");
      break;
    case kByCountry:
      keys.emplace_back("formular.inland", std::to_string(KindOf(inlandKind_)));
      keys.emplace_back("formular.ausland", std::to_string(KindOf(abroadKind_)));
      break;
    default:
      break;
  }
  // Index 0 is "(alle Zeilen)", which means no filter.
  if (filterColumn_->currentIndex() > 0) {
    const std::string values = platform::FromQString(filterValues_->text());
    // The key is "nur." followed by the column, for example "nur.Status" with the value
    // "offen;neu".
    keys.emplace_back("nur." + platform::FromQString(filterColumn_->currentText()), values);
  }
  for (const OrderProfile::Filter& filter : moreFilters_) {
    std::string values;
    for (const std::string& v : filter.values) values += (values.empty() ? "" : ";") + v;
    keys.emplace_back("nur." + filter.column, values);
  }
  if (addressBook_->isChecked()) keys.emplace_back("adressbuch", "ja");
  return ParseOrderProfile(platform::FromQString(profileName_->text()), keys, profile, message);
}

// The menus and both combo boxes are rebuilt from header_. Each menu action captures its edit and
// the column name by value and inserts "{Spalte}" at the cursor.
void CSammeldruckDlg::FillColumnMenus() {
  const QSignalBlocker blockColumn(kindColumn_);
  const QSignalBlocker blockFilter(filterColumn_);
  kindColumn_->clear();
  filterColumn_->clear();
  filterColumn_->addItem(QStringLiteral("(alle Zeilen)"));
  for (size_t f = 0; f + 1 < kProfileFieldCount; ++f) {
    QMenu* menu = insertButtons_[f]->menu();
    menu->clear();
    platform::Edit* edit = templates_[f];
    for (const std::string& column : header_) {
      const QString name = platform::ToQString(column);
      menu->addAction(name, this, [edit, name] {
        edit->insert("{" + name + "}");
        edit->setFocus(Qt::OtherFocusReason);
      });
    }
  }
  for (const std::string& column : header_) {
    kindColumn_->addItem(platform::ToQString(column));
    filterColumn_->addItem(platform::ToQString(column));
  }
}

// Starting a running single-shot timer restarts its countdown, so a burst of edits gives a single
// Recheck.
void CSammeldruckDlg::MappingChanged() {
  if (filling_) return;
  recheck_->start();
}

// The timer is stopped first, so a direct call from PrintPapers or LoadFile is not followed by a
// second, pending one.
void CSammeldruckDlg::Recheck() {
  recheck_->stop();
  checked_ = false;
  problem_->hide();
  if (path_.empty()) {
    model_->SetRows({}, 0);
    return;
  }
  std::string message;
  // With the own keys the controls are ignored. Otherwise profile_ is rebuilt from them, and a
  // parse error empties the table and shows the message.
  if (!ownKeys_ && !ProfileFromControls(profile_, message)) {
    model_->SetRows({}, 0);
    problem_->setText(platform::ToQString(message));
    problem_->show();
    UpdateSummary();
    return;
  }
  output::OrderListRead read;
  read.defaultKind = windowKind_;
  read.profile = CurrentProfile();
  std::vector<output::CheckedRow> rows;
  output::FailureMessage failure;
  // The check results go to check_, which ChooseRows and the print button's state depend on; the
  // rows feed the table.
  checked_ = output::CheckOrderListRows(path_, read, check_, failure, &rows);
  Cents fee = 0;
  output::FailureMessage feeProblem;
  output::CheckFee(fee, feeProblem);
  model_->SetRows(std::move(rows), fee);
  if (!checked_) {
    problem_->setText(platform::ToQString(failure.Cp1252()));
    problem_->show();
  } else if (!check_.readToEnd) {
    problem_->setText(
        QStringLiteral("Die Datei kann hinter Zeile %1 nicht weitergelesen werden; so wird nichts gedruckt.")
            .arg(check_.badLines.empty() ? 0 : check_.badLines.back()));
    problem_->show();
  }
  UpdateSummary();
  // The first row that prints is shown on its paper at once.
  const std::vector<output::CheckedRow>& shown = model_->Rows();
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].state != State::kGood) continue;
    view_->setCurrentIndex(model_->index(static_cast<int>(i), OrderRowsModel::kName));
    break;
  }
}

// Builds the line below the table, for example "Gewählt: 3 Aufträge – " with counts per paper and
// the amount total, followed by notes on filtered, deselected and bad rows.
void CSammeldruckDlg::UpdateSummary() {
  const OrderRowsModel::Totals& t = model_->GetTotals();
  std::string text;
  if (t.orders > 0) {
    text = std::string("Gewählt: "_cp) + std::to_string(t.orders) +
           std::string(t.orders == 1 ? " Auftrag – "_cp : " Aufträge – "_cp);
    std::string kinds;
    for (const FormKind paper : output::kPaperOrder)
      if (t.formsOfKind[paper] > 0)
        kinds += (kinds.empty() ? "" : ", ") + output::PaperCount(paper, t.formsOfKind[paper]);
    text += kinds + std::string(". Summe der Beträge: "_cp) + FormatMoney(t.amounts);
    // The fees total is shown only when above zero, as the sum of amounts plus fees.
    if (t.fees > 0) text += std::string(" (mit Gebühren "_cp) + FormatMoney(t.amounts + t.fees) + ")";
    text += ".";
  } else if (checked_) {
    text = std::string("Keine Zeile zum Drucken gewählt."_cp);
  }
  if (t.filtered > 0)
    text += " " + std::to_string(t.filtered) + (t.filtered == 1 ? " Zeile" : " Zeilen") + " vom Filter ausgelassen.";
  if (t.leftOut > 0) text += " " + std::to_string(t.leftOut) + std::string(" abgewählt."_cp);
  if (t.bad > 0) {
    text += " " + std::to_string(t.bad) + (t.bad == 1 ? " fehlerhafte Zeile" : " fehlerhafte Zeilen");
    text += t.badChosen > 0
                ? std::string(": bitte in der Datei berichtigen oder auslassen – so lange wird nichts gedruckt."_cp)
                : std::string(" ausgelassen.");
  }
  summary_->setText(platform::ToQString(text));
  // Printing needs a finished check of the whole file, at least one chosen order and no chosen bad
  // row.
  const bool printable = checked_ && check_.readToEnd && t.orders > 0 && t.badChosen == 0;
  print_->setEnabled(printable);
  leaveOutBad_->setEnabled(t.badChosen > 0 && check_.readToEnd);
  // Saving applies only to a mapped profile with a file loaded.
  save_->setEnabled(!ownKeys_ && !path_.empty());
  const std::optional<Rest>& rest = RememberedRest();
  rest_->setVisible(rest.has_value());
  if (rest) {
    std::string papers;
    for (const FormKind paper : rest->papers)
      papers += (papers.empty() ? "" : ", ") + output::PaperCount(paper, rest->formsOfKind[paper]);
    const std::string waiting = "Noch nicht gedruckt: " + papers + ".";
    rest_->setToolTip(platform::ToQString(waiting));
    // The waiting papers are appended only while the rest's file is shown; for another file they
    // appear only in the tooltip.
    if (path_ == rest->path) summary_->setText(summary_->text() + "\n" + platform::ToQString(waiting));
  }
}

// Filtered rows get no preview. Bad rows are still composed with the kind given in their entry.
void CSammeldruckDlg::ShowRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  const output::CheckedRow& row = model_->Rows()[static_cast<size_t>(index.row())];
  if (row.state == State::kFiltered) return;
  const FormKind kind = row.entry.formKind;
  preview_->SetBackground(GetFormPicturePath(kind));
  preview_->SetForm(ComposeForm(row.entry, CachedDataIni(), kind));
  preview_->Refresh();
}

bool CSammeldruckDlg::SaveProfile() {
  OrderProfile profile;
  std::string message;
  const std::string name(text::TrimBlanks(platform::FromQString(profileName_->text())));
  // A blank name or one containing "[" or "]" is rejected before anything is parsed or written.
  if (name.empty() || name.find_first_of("[]") != std::string::npos) {
    ShowError(this, "Bitte geben Sie dem Profil einen Namen (ohne „[“ und „]“)."_cp);
    profileName_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  profileName_->SetProgramText(platform::ToQString(name));
  if (!ProfileFromControls(profile, message)) {
    ShowError(this, message);
    return false;
  }
  const int existing = profileChoice_->findText(platform::ToQString(name));
  // Replacing is confirmed only for a different saved profile of that name; saving the selected
  // profile again overwrites without asking.
  if (existing >= kFirstSavedItem && existing != profileChoice_->currentIndex() &&
      platform::MessageBoxUtf8(text::ToUtf8("Das Profil „"_cp) + text::ToUtf8(name) + "“ gibt es schon. Ersetzen?",
                               platform::mb::kYesNo | platform::mb::kIconQuestion, this) != platform::kIdYes)
    return false;
  if (!SaveOrderProfile(ProfilePath(), profile, message)) {
    ShowError(this, message);
    return false;
  }
  profile_ = profile;
  // The box is rebuilt so the saved name is listed and selected; the guess note no longer applies.
  FillProfileChoice(name);
  guessNote_->hide();
  return true;
}

bool CSammeldruckDlg::PrintChosen() {
  // Offers every paper kind, so the counts stay as ChooseRows gave them.
  std::vector<FormKind> papers(std::begin(output::kPaperOrder), std::end(output::kPaperOrder));
  return PrintPapers(papers);
}

bool CSammeldruckDlg::PrintRest() {
  // Copied, not referenced: PrintPapers may replace the remembered rest while rest->papers, passed
  // by reference, is still in use.
  const std::optional<Rest> rest = RememberedRest();
  if (!rest) return false;
  std::filesystem::file_time_type modified;
  uintmax_t size = 0;
  // Any change in time or size, or a file that cannot be read, forgets the rest, because its
  // left-out lines would no longer match.
  if (!FileStamp(rest->path, modified, size) || modified != rest->modified || size != rest->size) {
    ShowError(this, std::string("Die Auftragsliste hat sich seit dem ersten Druck geändert; der Rest wäre nicht mehr "
                                "derselbe. Bitte drucken Sie die gewünschten Zeilen neu aus: "_cp) +
                        text::FromUtf8Lossy(rest->path));
    ForgetRest();
    UpdateSummary();
    return false;
  }
  // The same reading as the first print: file, profile, kind of the window, rows left out.
  if (!RestoreRest(*rest)) return false;
  return PrintPapers(rest->papers);
}

// windowKind_ is set before LoadFile, since LoadFile's Recheck reads it. LoadFile's own profile
// choice is then overridden by the rest's, and a profile no longer saved shows as a new one.
bool CSammeldruckDlg::RestoreRest(const Rest& rest) {
  windowKind_ = rest.windowKind;
  if (!LoadFile(rest.path)) return false;
  filling_ = true;
  ownKeys_ = rest.ownKeys;
  if (ownKeys_) {
    profileChoice_->setCurrentIndex(kOwnKeysItem);
  } else {
    const int saved = profileChoice_->findText(platform::ToQString(rest.profile.name));
    profileChoice_->setCurrentIndex(saved >= kFirstSavedItem ? saved : kNewItem);
    ShowProfile(rest.profile);
  }
  guessNote_->hide();
  mapping_->setEnabled(!ownKeys_);
  filling_ = false;
  Recheck();
  // The rows of the first print chosen again; its bad rows were left out then.
  const std::vector<output::CheckedRow>& rows = model_->Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    // Bad rows are always left out; good rows are left out only when their line is in the rest's
    // list.
    const bool leftOut =
        rows[i].state == State::kBad || std::binary_search(rest.leftOut.begin(), rest.leftOut.end(), rows[i].line);
    model_->SetChosen(static_cast<int>(i), !leftOut);
  }
  return true;
}

bool CSammeldruckDlg::PrintPapers(const std::vector<FormKind>& papers) {
  // A pending timer means the controls changed since the last check, so the rows are read again
  // before they are printed.
  if (recheck_->isActive()) Recheck();
  output::OrderListCheck chosen;
  // ChooseRows narrows check_ to the ticked rows; a failure, or no finished check, prints nothing.
  if (!checked_ || !output::ChooseRows(check_, model_->Rows(), model_->Chosen(), chosen)) {
    ShowError(this,
              "Gewählte Zeilen sind fehlerhaft oder die Datei ist nicht ganz lesbar; so wird nichts gedruckt."_cp);
    return false;
  }
  OrderListCount& count = chosen.count;
  count.forms = 0;
  // Kinds outside `papers` are zeroed and the total is summed again: with papers {3} and
  // formsOfKind[3] = 5, forms becomes 5 whatever the other kinds held.
  for (const FormKind paper : output::kPaperOrder) {
    if (std::find(papers.begin(), papers.end(), paper) == papers.end()) count.formsOfKind[paper] = 0;
    count.forms += count.formsOfKind[paper];
  }
  if (count.forms == 0) {
    ShowError(this, "Es ist keine Zeile zum Drucken gewählt."_cp);
    return false;
  }
  output::OrderListRead read;
  read.defaultKind = windowKind_;
  read.profile = CurrentProfile();
  const BatchPrintOutcome outcome = PrintOrderRows(this, path_, read, chosen);
  // Nothing printed and no rest offered: the dialog stays open and no state changes.
  if (outcome.printed.empty() && !outcome.restOffered) return false;
  printedSomething_ = printedSomething_ || !outcome.printed.empty();

  // The rest records the file's stamp after this print, the current reading, the good rows left
  // unticked, and the counts of each unprinted paper.
  if (outcome.restOffered) {
    Rest rest;
    rest.path = path_;
    FileStamp(path_, rest.modified, rest.size);
    rest.ownKeys = ownKeys_;
    rest.profile = profile_;
    rest.windowKind = windowKind_;
    const std::vector<output::CheckedRow>& rows = model_->Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].state == State::kGood && !model_->Chosen()[i]) rest.leftOut.push_back(rows[i].line);
    rest.papers = outcome.unprinted;
    for (const FormKind paper : rest.papers) rest.formsOfKind[paper] = count.formsOfKind[paper];
    RememberedRest() = std::move(rest);
  } else if (HasRest() && RememberedRest()->path == path_) {
    ForgetRest();
  }
  UpdateSummary();
  // The dialog closes only when no rest waits; otherwise it stays open with the "Rest drucken"
  // button shown.
  if (!outcome.restOffered) accept();
  return !outcome.printed.empty();
}

}  // namespace app
