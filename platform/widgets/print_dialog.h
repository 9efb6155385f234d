#pragma once
// The system print dialog (Qt's, over CUPS queues, with printing to a PDF file) as the window
// program's way to choose a printer.

#include <memory>

#include "platform/printer.h"

namespace platform {

// Shows the dialog for an A4 page (orientation 1 landscape, else portrait); the chosen queue with
// its page setup, or the PDF file; null when cancelled. Needs a QApplication.
std::unique_ptr<PrinterDC> ShowPrintDialog(int orientation);
// Makes PrinterDC::FromPrintDialog show it; the window program calls this once at start.
void UsePrintDialog();

}  // namespace platform
