/*
 * Keeps the process-wide message output and progress indicator behind free functions. By default,
 * messages go to a writer that converts the code page 1252 text to UTF-8 on standard error, and
 * progress calls do nothing until an indicator is set. MessageCapture installs itself as the
 * output when built and puts back the one it found when destroyed, so captures must end in reverse
 * order of creation.
 */
#include "store/feedback.h"

#include <cstdio>

#include "text/cp1252.h"

namespace store {
namespace {

class StandardErrorOutput : public MessageOutput {
 public:
  void ShowError(const std::string& text) override { Write(text); }
  void ShowWarning(const std::string& text) override { Write(text); }

 private:
  static void Write(const std::string& text) {
    const std::string utf8 = text::ToUtf8(text) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
  }
};

StandardErrorOutput standardError;
MessageOutput* messageOutput = &standardError;
ProgressIndicator* progressIndicator = nullptr;

}  // namespace

void SetMessageOutput(MessageOutput* output) { messageOutput = output ? output : &standardError; }
MessageOutput& GetMessageOutput() { return *messageOutput; }
void SetProgressIndicator(ProgressIndicator* indicator) { progressIndicator = indicator; }

MessageCapture::MessageCapture() : previous_(messageOutput) { messageOutput = this; }

MessageCapture::~MessageCapture() { messageOutput = previous_; }

void MessageCapture::Replay() {
  // Errors go out before warnings, so the order in which the two kinds arrived is not kept.
  for (const std::string& text : errors) previous_->ShowError(text);
  for (const std::string& text : warnings) previous_->ShowWarning(text);
  errors.clear();
  warnings.clear();
}

bool StartProgress(uint32_t total) { return progressIndicator && progressIndicator->StartProgress(total); }
void StepProgress(uint32_t index) {
  if (progressIndicator) progressIndicator->StepProgress(index);
}
void EndProgress() {
  if (progressIndicator) progressIndicator->EndProgress();
}

}  // namespace store
