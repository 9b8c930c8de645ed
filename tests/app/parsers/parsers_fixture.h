// The demo database open in the real main window on its Clients folder,
// with helpers to build parser definitions over the Clients form.
#pragma once

#include <string>
#include <vector>

#include "demowin_fixture.h"
#include "persist/model.h"

class MainForm;

namespace kzmtest {

// One field rule: the field by name ("" none), its bounds and variable.
struct RuleSpec {
    std::string field;
    std::string left;
    std::string right;
    std::string var;
};

class ParsersTest : public DemoWindowTest {
protected:
    // Starts on a copy named name with the first client current.
    MainForm& startOnClients(const char* name);
    void TearDown() override;
    // The id of the Clients form's element named name.
    static int32_t field(const std::string& name);
    static int32_t clientsFormId();
    // A definition over the Clients form with the given rules.
    static std::string makeDef(const std::vector<RuleSpec>& rules);
    // The Name of every record listed in the main window's grid.
    std::vector<std::string> listedNames();

    MainForm* m_ = nullptr;
};

}  // namespace kzmtest
