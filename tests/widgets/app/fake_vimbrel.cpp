// Stands in for libvimbrel.so beside the start-up tests: answers every box with OK and records
// the about box, so the tests can see that the application called it.
#include <string>

namespace {
int infoCalls = 0;
std::string lastInfoText;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int Vimbrel_HtmlMessageBox(const char*, unsigned, unsigned, const char*) {
  return 1;
}

__attribute__((visibility("default"))) int Vimbrel_Info(unsigned, const char*, const char* text, const void*, int,
                                                        void*) {
  ++infoCalls;
  lastInfoText = text ? text : "";
  return 0;
}

__attribute__((visibility("default"))) int FakeVimbrel_InfoCalls() { return infoCalls; }
__attribute__((visibility("default"))) const char* FakeVimbrel_LastInfoText() { return lastInfoText.c_str(); }
}
