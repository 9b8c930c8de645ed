// The fixture of the query window tests: the English texts, two forms built
// in code (Clients 10: Name 1, City 2, a label 3; Orders 20: Item 1), a
// menu image list, fake message and input boxes, a scripted rule dialog
// and an empty rule buffer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fake_services.h"
#include "persist/model.h"
#include "ui/imagelist.h"

namespace kzmtest {

class QueriesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rule on field 1 of Clients with the given property pairs.
    static Rule rule(const std::string& value, std::initializer_list<std::pair<const char*, const char*>> props = {});
    // A rule set of Clients: the comment rule (with its props) and rules.
    static RuleSet clientsSet(std::initializer_list<std::pair<const char*, const char*>> commentProps,
                              std::vector<Rule> rules);

    ImageList images_;
    std::unique_ptr<FakeMessageBox> messages_;
    std::unique_ptr<FakeInputBox> inputs_;
    // The rule dialog: edits the rule and answers confirmed; unset: the
    // dialog is cancelled. Every opening is counted.
    std::function<bool(Rule&)> ruleDialog;
    int ruleDialogOpened = 0;
};

}  // namespace kzmtest
