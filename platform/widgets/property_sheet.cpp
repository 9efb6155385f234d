/*
 * A tabbed sheet of dialog pages with OK and Abbrechen below them. DoModal builds the widgets
 * once, shows the start page and runs the dialog, and a page's window is created only when that
 * page is first shown. A change of tab asks the current page's OnKillActive before the new page's
 * OnSetActive, and a refusal puts the tab back. OK, Cancel, Return, Escape and the close box all
 * reach PropertySheet::OnCommand, which runs the pages' OnOK or OnCancel and ends the dialog;
 * afterwards the pages are detached and handed back to the caller.
 */
#include "platform/widgets/property_sheet.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

#include "platform/canvas.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

// Walks upward from the page's parent, because a shown page sits inside the sheet's stacked widget
// rather than directly under the sheet; null for a page that is in no sheet.
PropertySheet* SheetOf(QWidget* page) {
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
    if (auto* sheet = dynamic_cast<PropertySheet*>(w)) return sheet;
  }
  return nullptr;
}

}  // namespace

bool PropertyPage::OnCommand(int id, int code) {
  // OK and Cancel clicks that reach a page are passed on to its sheet; any other command stays
  // with the page.
  if (code == notify::kClicked && (id == kDialogOk || id == kDialogCancel)) {
    if (PropertySheet* sheet = SheetOf(this)) return sheet->OnCommand(id, code);
  }
  return false;
}

bool PropertyPage::OnInitDialog() {
  firstSetActive_ = true;
  return Dialog::OnInitDialog();
}

bool PropertyPage::OnSetActive() {
  // The first activation after OnInitDialog skips the reload; each later one refreshes the
  // controls from the data with UpdateData(false).
  if (firstSetActive_) {
    firstSetActive_ = false;
  } else {
    UpdateData(false);
  }
  return true;
}

void PropertyPage::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Escape, Return and Enter on a page act as the sheet's Cancel and OK; on a page outside any
  // sheet they get the plain widget handling.
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (PropertySheet* sheet = SheetOf(this)) {
      sheet->OnCommand(key == Qt::Key_Escape ? kDialogCancel : kDialogOk, notify::kClicked);
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

PropertySheet::PropertySheet(std::string caption, QWidget* parent, int startPage)
    : QDialog(parent), caption_(std::move(caption)), startPage_(startPage) {}

PropertySheet::~PropertySheet() { DestroyPages(); }

void PropertySheet::AddPage(PropertyPage* page) {
  pages_.push_back(page);
  // Pages added after Build also get a tab; before Build, Build makes all the tabs from pages_ in
  // one pass.
  if (tabs_) tabs_->addTab(ToQString(page->GetTemplate().caption));
}

PropertyPage* PropertySheet::GetPage(int index) const {
  // An index out of range, including -1 while no page is shown, gives null.
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PropertySheet::GetActiveIndex() const { return shown_; }

void PropertySheet::Build() {
  // Runs only once, so a second DoModal reuses the widgets.
  if (tabs_) return;
  setWindowTitle(ToQString(caption_));
  if (!pages_.empty()) setFont(DialogFont(pages_.front()->GetTemplate()));
  for (PropertyPage* page : pages_) {
    const res::DialogTemplate& t = page->GetTemplate();
    const Size base = DialogBaseUnits(DialogFont(t));
    // Dialog units become pixels: x units are a quarter of the base width and y units an eighth of
    // the base height, and the largest page sets the area. A 200×100 page with base 6×13 needs
    // 300×162 pixels.
    pageSize_.cx = std::max(pageSize_.cx, t.cx * base.cx / 4);
    pageSize_.cy = std::max(pageSize_.cy, t.cy * base.cy / 8);
  }
  tabs_ = new QTabBar(this);
  SetDlgCtrlID(tabs_, kSheetTabControlId);
  SetClassName(tabs_, "SysTabControl32");
  for (PropertyPage* page : pages_) tabs_->addTab(ToQString(page->GetTemplate().caption));
  stack_ = new QStackedWidget(this);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  SetDlgCtrlID(ok_, kDialogOk);
  SetDlgCtrlID(cancel_, kDialogCancel);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { NotifyParent(ok_, notify::kClicked); });
  connect(cancel_, &QPushButton::clicked, this, [this] { NotifyParent(cancel_, notify::kClicked); });
  ConnectTabs();
  // Ctrl+Tab and Ctrl+Page Down go to the next page, with Shift or Page Up back, as keyboard
  // users know it from other sheets; a page that refuses to be left keeps the focus.
  auto step = [this](int by) {
    const int n = GetPageCount();
    // Wraps around: with 3 pages, going back from page 0 gives (0 - 1 + 3) % 3 = 2. The change
    // goes through the tab bar, so its handler asks the current page before leaving.
    if (n > 1 && tabs_) tabs_->setCurrentIndex((shown_ + by + n) % n);
  };
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(1); });
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
        QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(-1); });
  Layout();
}

void PropertySheet::ConnectTabs() {
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    // switching_ marks tab changes the sheet makes itself, so putting the tab back or following
    // ShowPage starts no second switch.
    if (switching_ || index == shown_) return;
    if (!SetActivePage(index)) {
      switching_ = true;
      tabs_->setCurrentIndex(shown_);
      switching_ = false;
    }
  });
}

void PropertySheet::Layout() {
  const Size base = DialogBaseUnits(font());
  // With base 6×13 the margin is 10, the buttons are 75×22 and the gap is 6; Abbrechen sits at the
  // right edge of the page area and OK to its left.
  const int margin = 7 * base.cx / 4;
  const int tabHeight = tabs_->sizeHint().height();
  const int buttonW = 50 * base.cx / 4;
  const int buttonH = 14 * base.cy / 8;
  const int gap = 4 * base.cx / 4;
  tabs_->setGeometry(margin, margin, pageSize_.cx, tabHeight);
  stack_->setGeometry(margin, margin + tabHeight, pageSize_.cx, pageSize_.cy);
  const int buttonsTop = margin + tabHeight + pageSize_.cy + margin;
  const int right = margin + pageSize_.cx;
  cancel_->setGeometry(right - buttonW, buttonsTop, buttonW, buttonH);
  ok_->setGeometry(right - 2 * buttonW - gap, buttonsTop, buttonW, buttonH);
  // The size is fixed: the largest page plus tab row, buttons and margins, and the user cannot
  // resize it.
  setFixedSize(right + margin, buttonsTop + buttonH + margin);
}

bool PropertySheet::SetActivePage(int index) {
  // An invalid index fails, and the current page can refuse to be left through OnKillActive.
  if (!GetPage(index)) return false;
  if (index == shown_) return true;
  if (PropertyPage* current = GetPage(shown_)) {
    if (!current->OnKillActive()) return false;
  }
  ShowPage(index);
  return true;
}

void PropertySheet::ShowPage(int index) {
  PropertyPage* page = GetPage(index);
  if (!page || !stack_) return;
  // Pages join the stack the first time they are shown, not when they are added.
  if (stack_->indexOf(page) < 0) stack_->addWidget(page);
  if (!page->IsWindowCreated()) {
    page->Create(stack_, true);
    // In its place at once, not only when the stack next lays itself out: it was a window of
    // its own until Create made it a child.
    page->setGeometry(stack_->contentsRect());
  }
  // OnSetActive runs before the page becomes the visible one.
  page->OnSetActive();
  stack_->setCurrentWidget(page);
  shown_ = index;
  // The tab is moved under switching_ so the currentChanged handler does not take it for a user's
  // choice.
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
}

int PropertySheet::DoModal() {
  Build();
  setModal(true);
  // No page counts as active until ShowPage sets one.
  shown_ = -1;
  // The start page is kept in range: 5 with three pages shows page 2, and with no pages index 0
  // finds no page, so nothing is shown.
  ShowPage(std::clamp(startPage_, 0, std::max(0, GetPageCount() - 1)));
  // OnInitDialog runs after the start page is shown, so the sheet's own setup already finds that
  // page's window.
  OnInitDialog();
  const int result = exec();
  // The page windows are destroyed and the pages detached after exec, whatever the result.
  DestroyPages();
  OnDestroy();
  return result;
}

bool PropertySheet::OnCommand(int id, int code) {
  if (code != notify::kClicked) return false;
  if (id == kDialogOk) {
    if (PropertyPage* current = GetActivePage()) {
      // A page that refuses to be left keeps the sheet open; returning true says the click was
      // handled.
      if (!current->OnKillActive()) return true;
    }
    for (PropertyPage* page : pages_) {
      // Only pages whose window was created get OnOK; pages never shown are skipped.
      if (page->IsWindowCreated()) page->OnOK();
    }
    // OnApply can still keep the sheet open after every shown page's OnOK has run.
    if (!OnApply()) return true;
    Finish(kDialogOk);
    return true;
  }
  if (id == kDialogCancel) {
    for (PropertyPage* page : pages_) {
      if (page->IsWindowCreated()) page->OnCancel();
    }
    Finish(kDialogCancel);
    return true;
  }
  return false;
}

bool PropertySheet::event(QEvent* event) {
  if (event->type() == CommandEvent::Type()) {
    auto* command = static_cast<CommandEvent*>(event);
    // The event is always consumed here; whether OnCommand handled it is reported through the
    // accepted flag.
    event->setAccepted(OnCommand(command->Id(), command->Code()));
    return true;
  }
  return QDialog::event(event);
}

// Escape and the close box take the same Cancel path as the Abbrechen button instead of closing
// directly.
void PropertySheet::reject() { OnCommand(kDialogCancel, notify::kClicked); }

void PropertySheet::Finish(int result) { QDialog::done(result); }

void PropertySheet::DestroyPages() {
  for (PropertyPage* page : pages_) {
    // Only pages in the stack were ever shown and have a window to destroy.
    if (!stack_ || stack_->indexOf(page) < 0) continue;
    page->DestroyWindow();
    stack_->removeWidget(page);
    // The pages belong to the caller, not to the sheet's widgets.
    page->setParent(nullptr);
  }
  shown_ = -1;
}

QWidget* PropertySheet::GetDlgItem(int id) const {
  if (id == kSheetTabControlId) return tabs_;
  if (id == kDialogOk) return ok_;
  if (id == kDialogCancel) return cancel_;
  return nullptr;
}

bool PropertySheet::SubclassDlgItem(int id, QWidget* replacement) {
  auto* bar = dynamic_cast<QTabBar*>(replacement);
  // Only a different tab bar can replace the sheet's own, and only after Build has made one.
  if (id != kSheetTabControlId || !tabs_ || !bar || bar == tabs_) return false;
  bar->setParent(this);
  bar->setFont(tabs_->font());
  // The replacement takes over the tab texts, the current tab, the place and the control number of
  // the old bar.
  for (int i = 0; i < tabs_->count(); ++i) bar->addTab(tabs_->tabText(i));
  bar->setCurrentIndex(tabs_->currentIndex());
  bar->setGeometry(tabs_->geometry());
  SetDlgCtrlID(bar, kSheetTabControlId);
  SetClassName(bar, GetClassName(tabs_));
  bar->show();
  // Deleting the old bar drops its connection, so ConnectTabs connects the replacement anew.
  delete tabs_;
  tabs_ = bar;
  ConnectTabs();
  // The new row may want another height.
  Layout();
  return true;
}

bool PropertySheet::OnEraseBkgnd(Canvas&) { return false; }

void PropertySheet::paintEvent(QPaintEvent* event) {
  Canvas canvas(*this);
  // When OnEraseBkgnd returns true it has painted the background itself, and the default dialog
  // painting is skipped.
  if (!OnEraseBkgnd(canvas)) QDialog::paintEvent(event);
}

void PropertySheet::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

}  // namespace platform
