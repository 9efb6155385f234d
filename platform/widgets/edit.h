#pragma once
// A single-line edit that takes only what code page 1252 can hold, optionally digits only and
// at most a limit of characters. The checks apply to what the user types or pastes; text put in
// by the program is taken as it is, as the data exchange expects. A change that would go past the
// limit is refused whole, never cut, and a hint beside the edit says how many characters fit;
// its tooltip says so too, unless it has a tooltip of its own.

#include <QLineEdit>
#include <QValidator>
#include <functional>

#include "text/nearest_letter.h"

namespace platform {

// A Latin letter the code page lacks is replaced by its nearest one (text/nearest_letter); any
// other such character refuses the whole change. Either is reported to `onLetters`.
class Cp1252Validator : public QValidator {
 public:
  Cp1252Validator() = default;
  State validate(QString& input, int& pos) const override;

  // Called from validate with the letters just replaced, or the character refused (else 0).
  std::function<void(const text::LetterReplacements& replaced, char32_t refused)> onLetters;
  // Called from validate when a change is refused because the text would be `length` characters,
  // more than the limit.
  std::function<void(qsizetype length)> onTooLong;

  void SetLimit(int limit) { limit_ = limit; }
  int Limit() const { return limit_; }
  void SetDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }
  // With digits only: a minus sign is taken as the first character.
  void SetLeadingMinus(bool allowed) { leadingMinus_ = allowed; }
  // Length of the text the edit holds now; an over-long result may shrink but never grow.
  void SetCommittedLength(qsizetype length) { committedLength_ = length; }
  // The next text comes from the program and is taken as it is.
  void TrustNext(bool trust) { trustNext_ = trust; }

 private:
  qsizetype committedLength_ = 0;
  bool trustNext_ = false;
  int limit_ = 0;  // 0: no limit
  bool digitsOnly_ = false;
  bool leadingMinus_ = false;
};

class Edit : public QLineEdit {
 public:
  explicit Edit(QWidget* parent = nullptr);
  ~Edit() override;

  // At most this many characters can be typed; 0 lifts the limit.
  void SetLimitText(int limit) { validator_.SetLimit(limit); }
  int GetLimitText() const { return validator_.Limit(); }
  void SetDigitsOnly(bool digitsOnly) { validator_.SetDigitsOnly(digitsOnly); }
  // A digits-only edit for a signed number: "-25" can be typed.
  void SetLeadingMinus(bool allowed) { validator_.SetLeadingMinus(allowed); }
  // Text put in by the program: neither the limit nor the digits rule applies to it.
  void SetProgramText(const QString& text);
  // The hint shown beside the edit about letters replaced, a character refused or text beyond the
  // limit since it took the focus (UTF-8); empty when there was nothing to say.
  const std::string& LetterHint() const { return hint_; }
  // "Höchstens 39 Zeichen." for an edit with a limit (UTF-8), else empty.
  std::string LimitText() const;

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void TellLetters(const text::LetterReplacements& replaced, char32_t refused);
  void TellTooLong(qsizetype length);
  void ShowHint();

  Cp1252Validator validator_;
  text::LetterReplacements replacedSinceFocus_;
  std::string hint_;
};

}  // namespace platform
