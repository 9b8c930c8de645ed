// The fixture of the field, file, variable, user-function and attachment
// action tests: the record action tests' database with three more elements
// on the Person form, a catalog that lists the keys under test (none needs
// a record), a small text expander ("[$name]" a variable, "[Id]" the
// record's id), the administrator logged in, the program's folders in a temporary folder and the dialog
// hooks reset.
//
//   Person (form 1) adds: 13 Kind (combo, its own list "a" CR LF "b"),
//   14 Sub (combo, list by the value of Name), 15 Photo (image)
#pragma once

#include <string>
#include <vector>

#include "actrecs_fixture.h"
#include "fake_services.h"

namespace kzmtest {

class Actions2Test : public ActionsDbTest {
protected:
    static constexpr int32_t kKindCombo = 13, kSubCombo = 14, kPhoto = 15;

    void SetUp() override;
    void TearDown() override;

    // The "error" lines of the database log so far.
    std::vector<std::string> errors() const;
    // Whether an "error" line of the log contains fragment.
    bool logged(const std::string& fragment) const;

    FakeFolders folders_;
};

}  // namespace kzmtest
