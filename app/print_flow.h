#pragma once
// The print command of the main form window: checks the amount, prints the current form, tells
// what to write by hand on the letter form, stores the recipient's address, offers the collection
// voucher after a parcel form, remembers the stored address and empties the entry.

namespace app {

class CFormularDlg;

void RunPrintFlow(CFormularDlg& window);

}  // namespace app
