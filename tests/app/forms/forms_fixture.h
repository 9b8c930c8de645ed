// The model of the form runtime tests: persistence, the records layer and
// the form runtime's globals, hooks and rule cache reset around each test;
// a small text file loaded so that a wrong text number shows; forms built
// in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "persist/model.h"

namespace kzmtest {

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// An element of kind at (left, top) with size (width, height), its
// properties given as (key, value) pairs.
ElementRec element(int32_t id, int16_t kind, const std::string& name, int32_t left, int32_t top,
                   int32_t width, int32_t height,
                   const std::vector<std::pair<std::string, std::string>>& props = {});

// Appends a form of the design size to FormsTable and returns its position.
int32_t addSizedForm(int32_t id, const std::string& name, int32_t width, int32_t height,
                     std::vector<ElementRec> elements);

// Gives the form pages (sheets) with ids 1..count.
void addPages(int32_t formIndex, int16_t count);

FormRec& formAt(int32_t formIndex);

// The rule-set text "field fieldId is value" of form formId.
std::string ruleFieldIs(int32_t formId, int32_t fieldId, const std::string& value);

}  // namespace kzmtest
