#pragma once
// Answers the message boxes of a test in advance and keeps what they said. A box nobody
// expected fails the test instead of waiting for a person.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/widgets/message_box.h"

class MessageBoxAnswers {
 public:
  MessageBoxAnswers() {
    platform::SetMessageBoxHookForTesting([this](std::string_view text, unsigned) {
      shown.emplace_back(text);
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text;
        return platform::kIdCancel;
      }
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~MessageBoxAnswers() { platform::SetMessageBoxHookForTesting(nullptr); }
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  void SetNextAnswer(int button) { answers_.push_back(button); }

  std::vector<std::string> shown;  // code page 1252

 private:
  std::deque<int> answers_;
};
