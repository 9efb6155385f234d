#include "app/suchen_auswahl_dlg.h"

#include <utility>
#include <vector>

#include "app/store_call.h"
#include "app/vimbrel_client.h"
#include "platform/widgets/command_event.h"
#include "platform/widgets/message_box.h"
#include "res/resources.h"
#include "store/address_store.h"
#include "text/cp1252.h"

namespace app {
namespace {

constexpr int kColumns = 7;
constexpr unsigned kStyleInformation = 64;        // information icon, OK
constexpr unsigned kStyleDeleteQuestion = 0x121;  // OK and Cancel, question icon, Cancel default

}  // namespace

CSuchenAuswahlDlg::CSuchenAuswahlDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

bool CSuchenAuswahlDlg::OnInitDialog() {
  ui::CBgDlg::OnInitDialog();
  auto* list = new ui::CSortListCtrl();
  if (!list->SubclassList(kListId, *this)) {
    delete list;
    return true;
  }
  list_ = list;
  list_->SetPictureStrip(res::kIdbRowPictures, 16);
  list_->SetColumnCount(kColumns);
  list_->LoadColumnTitles(kFirstColumnTitle);

  text::LowerInPlace(term);
  selectedNumber = 0;
  const bool readWhole = FillList();

  if (list_->GetItemCount() == 1) {
    EndDialog(platform::kDialogOk);
    return true;
  }
  // A file that could not be read has shown its error; an empty list would only say it again.
  if (list_->GetItemCount() == 0 && readWhole) {
    nothingFound_ = true;
    EndDialog(platform::kDialogCancel);
    return true;
  }
  list_->AutoSizeColumns(-1);
  // Ready for the keyboard: the first row chosen, Enter takes it, the arrows move on.
  list_->SelectOnly(0);
  list_->setFocus(Qt::OtherFocusReason);
  return false;  // the focus is set
}

bool CSuchenAuswahlDlg::FillList() {
  // The rows go into the list in one step: row by row, each insertion would be announced to
  // the view on its own.
  std::vector<ui::CSortListCtrl::ListRow> rows;
  bool readWhole = false;
  // The walk only collects rows: it may run off the interface thread.
  CallAddressStore([&](store::AddressStore& addresses) {
    readWhole = addresses.Search(term, [&](const store::Address& address) {
      ui::CSortListCtrl::ListRow row;
      row.cells = {address.Name,       address.Name2,       address.Strasse,           address.Stadt,
                   address.Verwendung, address.Verwendung2, address.Einlieferungsdatum};
      row.picture = kRowPicture;
      row.data = address.Nummer;
      rows.push_back(std::move(row));
      selectedNumber = address.Nummer;
      return true;
    });
  });
  list_->AppendRows(std::move(rows));
  return readWhole;
}

void CSuchenAuswahlDlg::OnOK() {
  // A posted OK may arrive after the dialog has already ended.
  if (!IsWindowCreated()) return;
  const int row = list_ ? list_->GetFirstSelected() : -1;
  if (row < 0) {
    MarkupMessageBoxId(kMessageNoneChosen, kStyleInformation);
    return;
  }
  selectedNumber = static_cast<int32_t>(list_->GetItemData(row));
  EndDialog(platform::kDialogOk);
}

bool CSuchenAuswahlDlg::OnCommand(int id, int code) {
  if (id == kListId && code == platform::notify::kDoubleClicked) {
    // OK runs once the click has been processed.
    platform::PostCommand(this, platform::kDialogOk, platform::notify::kClicked);
    return true;
  }
  if (id == kDeleteButtonId && code == platform::notify::kClicked) {
    OnDeleteAddress();
    return true;
  }
  return ui::CBgDlg::OnCommand(id, code);
}

void CSuchenAuswahlDlg::OnDeleteAddress() {
  const int row = list_ ? list_->GetFirstSelected() : -1;
  if (row < 0) {
    MarkupMessageBoxId(kMessageNoneChosen, kStyleInformation);
    return;
  }
  if (MarkupMessageBoxId(kMessageDeleteQuestion, kStyleDeleteQuestion) != platform::kIdOk) return;
  // A deletion that failed (a lock held too long, the server gone) has said why; the row stays, as
  // the address does. One that another copy deleted meanwhile goes from the list too.
  const auto nummer = static_cast<int32_t>(list_->GetItemData(row));
  store::Lookup deleted = store::Lookup::kFailed;
  CallAddressStore([&](store::AddressStore& addresses) { deleted = addresses.Delete(nummer); });
  if (deleted == store::Lookup::kFailed) return;
  list_->DeleteItem(row);
}

}  // namespace app
