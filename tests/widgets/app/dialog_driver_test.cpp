#include "dialog_driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>

namespace {

// A test that expects a dialog fails when none came, instead of passing without its steps.
TEST(DialogDriver, StepsForADialogThatNeverOpensFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        testing_app::ModalStepsScope modalSteps;
        testing_app::OnNextModal([](QWidget*) {});
      },
      "never came up");
}

TEST(DialogDriver, StepsRunInTheDialogThatOpens) {
  testing_app::ModalStepsScope modalSteps;
  QDialog dialog;
  bool ran = false;
  testing_app::OnNextModal([&ran](QWidget* modal) {
    ran = true;
    static_cast<QDialog*>(modal)->accept();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(ran);
  EXPECT_EQ(testing_app::ModalStepsScope::Waiting(), 0);
}

}  // namespace
