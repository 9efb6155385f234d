#pragma once
// Loads the real libvimbrel.so of the program folder through the program's client.

#include <gtest/gtest.h>

#include <string>

#include "app/vimbrel_client.h"

class VimbrelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Load(BORVENDA_PROGRAM_DIR "/", BORVENDA_PROGRAM_DIR "/bg0.jpg")); }
  void TearDown() override {
    app::SetMarkupMessageBoxHookForTesting(nullptr);
    app::ExitVimbrel();
    app::SetVimbrelFolderForTesting("");
  }
  // Loads the library of `folder` afresh, with the background picture `picture`.
  static bool Load(const std::string& folder, const std::string& picture) {
    app::ExitVimbrel();
    app::SetVimbrelFolderForTesting(folder);
    return app::InitVimbrel(app::kProgramColour, picture, app::kVersionStringId);
  }
};
