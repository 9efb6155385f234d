// The manual of the program folder goes to the URL opener as a local file; nothing is said when
// the page or a program to show it is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "app/open_manual.h"
#include "platform/message_box.h"
#include "platform/open_url.h"
#include "settings/folders.h"

namespace {

class OpenManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // Blanks and an umlaut in the folder name must survive the way into the address.
    folder_ = temp_.filePath(QString::fromUtf8("Mein Ordner ä"));
    ASSERT_TRUE(QDir().mkpath(folder_ + "/handbuch"));
    previousFolder_ = GetProgramFolder();
    settings::SetProgramFolder(folder_.toStdString() + "/");
    platform::SetUrlOpenerForTesting([this](const QUrl& url) {
      opened_.push_back(url);
      return browserAnswers_;
    });
    platform::SetMessageBoxHookForTesting([](std::string_view text, unsigned) {
      ADD_FAILURE() << "message shown: " << text;
      return platform::kIdOk;
    });
  }
  void TearDown() override {
    platform::SetUrlOpenerForTesting(nullptr);
    platform::SetMessageBoxHookForTesting(nullptr);
    settings::SetProgramFolder(previousFolder_);
  }
  void WriteManual() {
    QFile page(folder_ + "/handbuch/index.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Handbuch</body></html>");
  }

  QTemporaryDir temp_;
  QString folder_;
  std::string previousFolder_;
  std::vector<QUrl> opened_;
  bool browserAnswers_ = true;
};

TEST_F(OpenManualTest, OpensTheManualPageAsALocalFile) {
  WriteManual();
  EXPECT_TRUE(app::OpenManual());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].isLocalFile());
  EXPECT_EQ(opened_[0].toLocalFile(), folder_ + "/handbuch/index.htm");
}

TEST_F(OpenManualTest, FalseWithoutABrowser) {
  WriteManual();
  browserAnswers_ = false;
  EXPECT_FALSE(app::OpenManual());
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(OpenManualTest, FalseWithoutTheManualAndNothingIsStarted) {
  EXPECT_FALSE(app::OpenManual());
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
