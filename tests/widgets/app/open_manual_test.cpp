// The manual of the program folder goes to the URL opener as a local file; when the page or a
// program to show it is missing, the "Handbuch" command says so and names the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "app/open_manual.h"
#include "platform/open_url.h"
#include "platform/widgets/message_box.h"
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
    platform::SetMessageBoxHookForTesting([this](std::string_view text, unsigned) {
      messages_.emplace_back(text);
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
  std::vector<std::string> messages_;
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
  EXPECT_TRUE(messages_.empty());
}

TEST_F(OpenManualTest, FalseWithoutTheManualAndNothingIsStarted) {
  EXPECT_FALSE(app::OpenManual());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(OpenManualTest, TheCommandNamesTheManualsFileWhenItCannotBeShown) {
  const std::string page = folder_.toStdString() + "/handbuch/index.htm";
  app::ShowManual(nullptr);  // no manual
  WriteManual();
  browserAnswers_ = false;
  app::ShowManual(nullptr);  // no browser
  browserAnswers_ = true;
  app::ShowManual(nullptr);  // shown: nothing to say
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[0].find("Das Handbuch fehlt"), std::string::npos) << messages_[0];
  EXPECT_NE(messages_[1].find("kein Webbrowser"), std::string::npos) << messages_[1];
  // The folder name "Mein Ordner ä" arrives in code page 1252.
  for (const std::string& m : messages_) EXPECT_NE(m.find("/handbuch/index.htm"), std::string::npos) << m;
  EXPECT_EQ(opened_.size(), 2u);
}

}  // namespace
