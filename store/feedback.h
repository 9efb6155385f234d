#pragma once
// How the store reaches the user: messages (error box, warning) and the progress indicator of the
// status bar. The window layer installs its own; without one, messages go to standard error
// (as UTF-8) and there is no progress indicator.

#include <cstdint>
#include <string>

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

bool StartProgress(uint32_t total);
void StepProgress(uint32_t index);
void EndProgress();

}  // namespace store
