// A library under the printer-selection name that lacks the "PrintDialog" export.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 7; }
