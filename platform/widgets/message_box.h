#pragma once
// The platform's plain message box: a text, a button set and an icon by the classic type bits,
// German button captions, and the number of the button pressed.

#include <functional>
#include <string_view>

class QWidget;

namespace platform {

namespace mb {
inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kOkCancel = 0x1;
inline constexpr unsigned kYesNoCancel = 0x3;
inline constexpr unsigned kYesNo = 0x4;
// OK, "Überspringen", "Abbrechen": a step of a series that may be left out.
inline constexpr unsigned kOkSkipCancel = 0x8;
inline constexpr unsigned kIconStop = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
}  // namespace mb

// Button numbers returned.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdSkip = 5;

// `text` is code page 1252. Modal; the parent defaults to the active window.
int MessageBox(std::string_view text, unsigned type = mb::kOk, QWidget* parent = nullptr);

// The same for a text in UTF-8 (one that names characters the code page cannot hold). The test
// hook gets this text as UTF-8.
int MessageBoxUtf8(std::string_view utf8, unsigned type = mb::kOk, QWidget* parent = nullptr);

// Tests answer the boxes instead of a person: the hook gets text and type and returns the button.
using MessageBoxHook = std::function<int(std::string_view text, unsigned type)>;
void SetMessageBoxHookForTesting(MessageBoxHook hook);

}  // namespace platform
