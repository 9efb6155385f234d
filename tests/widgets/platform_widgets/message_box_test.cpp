/*
 * Checks the platform message box two ways. With a real modal box, a zero-delay timer reads the
 * box's text and captions and clicks the wanted button. With the test hook set, no box appears and
 * the hook's return value is the result.
 */
#include "platform/widgets/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(MessageBox, GermanButtonsAndTheirNumbers) {
  struct Case {
    unsigned type;
    const char* press;
    int want;
    QStringList captions;
  } cases[] = {
      {platform::mb::kOk, "OK", platform::kIdOk, {"OK"}},
      {platform::mb::kOkCancel, "Abbrechen", platform::kIdCancel, {"OK", "Abbrechen"}},
      {platform::mb::kYesNo | platform::mb::kIconQuestion, "Nein", platform::kIdNo, {"Ja", "Nein"}},
      {platform::mb::kYesNoCancel, "Ja", platform::kIdYes, {"Ja", "Nein", "Abbrechen"}},
  };
  for (const Case& c : cases) {
    QStringList seen;
    QString text;
    // The timer fires only once MessageBox runs its modal loop, so the box is the active modal
    // widget by then. The reference captures stay valid because MessageBox blocks until the click.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text();
      QAbstractButton* press = nullptr;
      for (QAbstractButton* b : box->buttons()) {
        seen << b->text();
        if (b->text() == QString::fromUtf8(c.press)) press = b;
      }
      ASSERT_NE(press, nullptr);
      press->click();
    });
    // The literal is split so that the hex escape does not take the next letter, itself a hex
    // digit, into its value.
    EXPECT_EQ(platform::MessageBox("Gr\xFC\xDF"
                                   "e",
                                   c.type),
              c.want)
        << c.press;
    // Button order is left to the box, so both caption lists are sorted before they are compared.
    seen.sort();
    QStringList want = c.captions;
    want.sort();
    EXPECT_EQ(seen, want);
    EXPECT_EQ(text, QString::fromUtf8("Grüße"));
  }
}

TEST(MessageBox, HookAnswersInsteadOfAPerson) {
  std::string shown;
  platform::SetMessageBoxHookForTesting([&](std::string_view text, unsigned) {
    shown = text;
    return platform::kIdYes;
  });
  EXPECT_EQ(platform::MessageBox("Frage?", platform::mb::kYesNo), platform::kIdYes);
  EXPECT_EQ(shown, "Frage?");
  // An empty hook drops the lambda before the local string it writes to goes out of scope.
  platform::SetMessageBoxHookForTesting({});
}

}  // namespace
