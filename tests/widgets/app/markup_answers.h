#pragma once
// Answers the markup message boxes of a test in advance and keeps what they said. A box nobody
// expected fails the test instead of waiting for a person.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/vimbrel_client.h"

class MarkupAnswers {
 public:
  struct Shown {
    std::string text;  // code page 1252
    unsigned type;
  };

  MarkupAnswers() {
    app::SetMarkupMessageBoxHookForTesting([this](std::string_view text, unsigned type) {
      shown.push_back({std::string(text), type});
      if (answers_.empty()) {
        ADD_FAILURE() << "unexpected markup message: " << text;
        return 2;
      }
      const Answer answer = answers_.front();
      answers_.pop_front();
      if (answer.before) answer.before();
      return answer.button;
    });
  }
  ~MarkupAnswers() { app::SetMarkupMessageBoxHookForTesting(nullptr); }
  MarkupAnswers(const MarkupAnswers&) = delete;
  MarkupAnswers& operator=(const MarkupAnswers&) = delete;

  // `before` runs while the box is open, before it answers (to prepare what the answer starts).
  void SetNextAnswer(int button, std::function<void()> before = {}) { answers_.push_back({button, std::move(before)}); }
  bool AllAnswered() const { return answers_.empty(); }

  std::vector<Shown> shown;

 private:
  struct Answer {
    int button;
    std::function<void()> before;
  };
  std::deque<Answer> answers_;
};
