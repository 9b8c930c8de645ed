// The main window tests' fixture: fake program folders, a language file in
// which every text reads as its own id and line, the window made fresh for
// each test and destroyed after it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_services.h"

class MainForm;

namespace kzmtest {

class MainWinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes and loads a language file in which text id line n reads
    // "<prefix>id/n" for every id the window uses (lines 0..10).
    void loadEchoTexts(const std::string& prefix = "");
    // The window, built (mwBuildMainWindow).
    MainForm& built();

    std::unique_ptr<FakeFolders> folders;
};

}  // namespace kzmtest
