// A library under the Vimbrel name without "Vimbrel_HtmlMessageBox" and "Vimbrel_Info".
extern "C" __attribute__((visibility("default"))) int Vimbrel_Other() { return 7; }
