// Registering the formula host.
#include <gtest/gtest.h>

#include "formula/formulahost.h"

// Checks the unset state: no host, and a new context without variables or field.
TEST(FormulaHost, NoneRegisteredByDefault) {
    EXPECT_EQ(formulaHost(), nullptr);
    CalcContext context;
    EXPECT_EQ(context.vars, nullptr);
    EXPECT_EQ(context.fieldId, -1);
}
