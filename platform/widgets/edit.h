#pragma once
// A single-line edit that takes only what code page 1252 can hold, optionally digits only and
// at most a limit of characters. The checks apply to what the user types or pastes; text put in
// by the program is taken as it is, as the data exchange expects.

#include <QLineEdit>
#include <QValidator>

namespace platform {

class Cp1252Validator : public QValidator {
 public:
  explicit Cp1252Validator(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;

  void SetLimit(int limit) { limit_ = limit; }
  int Limit() const { return limit_; }
  void SetDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }

 private:
  int limit_ = 0;  // 0: no limit
  bool digitsOnly_ = false;
};

class Edit : public QLineEdit {
 public:
  explicit Edit(QWidget* parent = nullptr);

  // At most this many characters can be typed; 0 lifts the limit.
  void SetLimitText(int limit) { validator_.SetLimit(limit); }
  int GetLimitText() const { return validator_.Limit(); }
  void SetDigitsOnly(bool digitsOnly) { validator_.SetDigitsOnly(digitsOnly); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Cp1252Validator validator_;
};

}  // namespace platform
