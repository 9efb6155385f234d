/*
 * Holds one process-wide state for the Vimbrel library: InitVimbrel loads it from the executable's
 * folder, or the test folder, and keeps the colour, picture, program name and version number that
 * every box uses. Each call resolves its function anew. While a test hook is set, message boxes go
 * to the hook instead of the library.
 */
#include "app/vimbrel_client.h"

#include <cstdio>

#include "platform/shared_library.h"
#include "res/resources.h"
#include "res/strings.h"
#include "text/cconv.h"
#include "vimbrel/vimbrel_api.h"

namespace app {
namespace {

struct VimbrelState {
  platform::SharedLibrary library;
  unsigned colour = kProgramColour;
  std::string picture;
  std::string programName;
  int version = 0;
  MarkupMessageBoxHook hook;
  std::string folderForTesting;
};

VimbrelState& State() {
  static VimbrelState state;
  return state;
}

}  // namespace

bool InitVimbrel(unsigned colour, const std::string& picture, int versionStringId) {
  VimbrelState& s = State();
  // Only an unloaded library is loaded, so a new test folder counts only after ExitVimbrel.
  if (!s.library.IsLoaded()) {
    const std::string folder = s.folderForTesting.empty() ? platform::GetExecutableFolder() : s.folderForTesting;
    s.library.Load(folder + VIMBREL_LIBRARY_NAME);
  }
  s.colour = colour;
  s.picture = picture;
  // A missing string gives an empty program name.
  s.programName = res::LoadString(57344).value_or("");
  s.version = text::Atoi(res::LoadString(versionStringId).value_or(""));
  return s.library.IsLoaded();
}

bool IsVimbrelLoaded() { return State().library.IsLoaded(); }

void ExitVimbrel() { State().library.Unload(); }

int MarkupMessageBox(std::string_view markup, unsigned type) {
  VimbrelState& s = State();
  // The hook is asked first, even when the library is not loaded.
  if (s.hook) return s.hook(markup, type);
  if (!s.library.IsLoaded()) return 0;
  auto fn = reinterpret_cast<VimbrelHtmlMessageBoxFn>(s.library.Resolve(VIMBREL_HTML_MESSAGE_BOX));
  if (!fn) return 2;
  // Copied so that the library gets a null-terminated text, which a string_view need not end with.
  const std::string textCopy(markup);
  return fn(textCopy.c_str(), type, s.colour, s.picture.c_str());
}

int MarkupMessageBoxId(int stringId, unsigned type) {
  return MarkupMessageBox(res::LoadString(stringId).value_or(""), type);
}

void ShowAboutBox(QWidget* owner) {
  VimbrelState& s = State();
  if (!s.library.IsLoaded()) return;
  auto fn = reinterpret_cast<VimbrelInfoFn>(s.library.Resolve(VIMBREL_INFO));
  if (!fn) return;
  // 110 reads "1.10": the version number with a point before its last two digits.
  char digits[16];
  // At least three digits, so there is always one before the point: 5 gives "005" and "0.05", 1234
  // gives "12.34".
  std::snprintf(digits, sizeof digits, "%03d", s.version);
  const std::string all(digits);
  const std::string version = all.substr(0, all.size() - 2) + "." + all.substr(all.size() - 2);
  const std::string text = "<hbmp><tab40><strong>" + s.programName + "</strong><br><tab40>Version " + version + "<br>";
  const QImage bitmap = res::LoadBitmap(res::kIdbAbout);
  // A bitmap that fails to load is passed as null.
  fn(s.colour, s.picture.c_str(), text.c_str(), bitmap.isNull() ? nullptr : &bitmap, 0, owner);
}

void SetMarkupMessageBoxHookForTesting(MarkupMessageBoxHook hook) { State().hook = std::move(hook); }

void SetVimbrelFolderForTesting(std::string folder) { State().folderForTesting = std::move(folder); }

}  // namespace app
