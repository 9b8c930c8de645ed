// The model of the designer tests: the form runtime's fixture (a fresh
// model, hooks and globals around each test), a database counted as open,
// the designer's registrations and state, and the designer window unloaded
// after each test. Forms are built in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms_fixture.h"

class DesignerForm;

namespace kzmtest {

class DesignerTest : public FormsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The designer window, loaded (not shown unless asked), and sized.
    DesignerForm& designer(bool show = false);
    // Puts the form at position formIndex on the canvas as a click on its
    // node in the forms tree does.
    void clickFormNode(DesignerForm& d, int32_t formIndex);
};

// A length as a control keeps it: whole pixels, in twips.
int shown(int twips);

// n text elements of width 1000 and height 300, stacked 400 twips apart,
// with ids from firstId.
std::vector<ElementRec> stackedTexts(int n, int32_t firstId = 1);

}  // namespace kzmtest
