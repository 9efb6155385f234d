#pragma once
// How the store reaches the user: messages (error box, warning) and the progress indicator of the
// status bar. The window layer installs its own; without one, messages go to standard error
// (as UTF-8) and there is no progress indicator.

#include <cstdint>
#include <string>
#include <vector>

namespace store {

class MessageOutput {
 public:
  virtual ~MessageOutput() = default;
  // A file error: exclamation icon, OK button. Text in code page 1252.
  virtual void ShowError(const std::string& text) = 0;
  // A warning with an OK button only. Text in code page 1252.
  virtual void ShowWarning(const std::string& text) = 0;
};

class ProgressIndicator {
 public:
  virtual ~ProgressIndicator() = default;
  // Whether a progress bar is now shown (false when none can be, or one is already running).
  virtual bool StartProgress(uint32_t total) = 0;
  virtual void StepProgress(uint32_t index) = 0;
  virtual void EndProgress() = 0;
};

// nullptr restores the default. The objects stay owned by the caller.
void SetMessageOutput(MessageOutput* output);
MessageOutput& GetMessageOutput();
void SetProgressIndicator(ProgressIndicator* indicator);

// While alive, errors and warnings are kept instead of shown: for an operation that reports its
// failure as one message of its own. Nested captures keep to the innermost.
class MessageCapture : public MessageOutput {
 public:
  MessageCapture();
  ~MessageCapture() override;
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  // Shows what was kept through the output that was in place before, and forgets it.
  void Replay();

  std::vector<std::string> errors, warnings;

 private:
  MessageOutput* previous_;
};

bool StartProgress(uint32_t total);
void StepProgress(uint32_t index);
void EndProgress();

}  // namespace store
