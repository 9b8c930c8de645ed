// The fixture of the script window tests: the English texts, a small
// action catalog, a menu image list with the icons the line list uses, a
// fresh persistence model, fake message and input boxes, the program's
// folders in a temporary folder, and helpers that build script lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actions/scriptlines.h"
#include "fake_services.h"
#include "ui/imagelist.h"
#include "ui_harness.h"

namespace kzmtest {

// A script line of a type with a text and (name, value) properties.
ScriptLine line(int16_t type, std::string text = {},
                std::initializer_list<std::pair<const char*, const char*>> props = {});

// The action line of key with p0..p3.
std::string act(const std::string& key, const std::string& p0 = {}, const std::string& p1 = {},
                const std::string& p2 = {}, const std::string& p3 = {});

class ScriptWinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Position (from 1) of an icon key in the menu image list.
    int32_t icon(const std::string& key) const { return images_.IndexOf(key); }

    ImageList images_;
    std::unique_ptr<FakeMessageBox> messages_;
    std::unique_ptr<FakeInputBox> inputs_;
    std::unique_ptr<FakeFolders> folders_;
};

}  // namespace kzmtest
