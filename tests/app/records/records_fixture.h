// Forms built in code, the records layer's state and services reset around
// each test, and fakes of the views and actions services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "core/compiledformula.h"
#include "core/textable.h"
#include "persist/model.h"
#include "records/services.h"

namespace kzmtest {

// An element of kind with its properties given as (key, value) pairs.
ElementRec makeElement(int32_t id, int16_t kind, const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& props = {});

// A property string of the (key, value) pairs, set in order with ParSet.
std::string propsText(const std::vector<std::pair<std::string, std::string>>& pairs);

// Appends a form to FormsTable (next position) and returns its position.
int32_t addForm(int32_t id, const std::string& name, std::vector<ElementRec> elements);

// Sets text id's lines in the text table.
void setText(int16_t id, const std::vector<std::string>& lines);

// Reads Data/math.dat of the source tree into MathCatalog (once).
void loadProjectCatalog();
// Compiles a formula (the catalog loaded), failing the test when it does
// not compile.
CompiledFormula compiled(const std::string& text);
// A formula value: the text and its compiled form, as fields and
// properties keep it.
std::string mathValue(const std::string& text);

// Puts the records layer's state, services and slots back to their start
// and installs its hooks; the texts the records layer shows get known
// lines (1062 line 2 "<self>", 1160 lines 0 and 3 "Calculation error" and
// "#ERR", 2472 the access levels "none", "read", "change", "full"); the
// free-space source answers that it cannot tell (so writes find room).
void resetRecordsLayer();

// Answers the views service from functions (unset ones: a failure).
class FakeViews final : public RecordViewsService {
public:
    FakeViews() { setRecordViewsService(this); }
    ~FakeViews() override { setRecordViewsService(nullptr); }
    FakeViews(const FakeViews&) = delete;
    FakeViews& operator=(const FakeViews&) = delete;

    std::function<std::string(const RecordRec&)> title;
    std::function<std::string(const std::string&)> icon;
    // Indicator calls: (visible, message).
    std::vector<std::pair<bool, std::string>> indicator;
    // The main window's current record (none while null).
    RecordRec* current = nullptr;

    std::string recordTitle(const RecordRec& r) override {
        if (!title) ADD_FAILURE() << "unexpected recordTitle";
        return title ? title(r) : std::string{};
    }
    std::string menuIconIndex(const std::string& code) override {
        if (!icon) ADD_FAILURE() << "unexpected menuIconIndex";
        return icon ? icon(code) : std::string{};
    }
    void calcErrorIndicator(bool visible, const std::string& message) override {
        indicator.emplace_back(visible, message);
    }
    RecordRec* recordNow() override { return current; }
};

class FakeActions final : public RecordActionsService {
public:
    FakeActions() { setRecordActionsService(this); }
    ~FakeActions() override { setRecordActionsService(nullptr); }
    FakeActions(const FakeActions&) = delete;
    FakeActions& operator=(const FakeActions&) = delete;

    std::function<std::string(const std::string& name)> var;
    std::function<std::vector<int32_t>(const std::string& setText, int32_t current)> recordSet;

    std::string getVar(const VarFrame*, const std::string& name, bool, bool) override {
        if (!var) ADD_FAILURE() << "unexpected getVar " << name;
        return var ? var(name) : std::string{};
    }
    std::vector<int32_t> resolveRecordSet(const std::string& setText, int32_t current,
                                          const VarFrame*) override {
        if (!recordSet) ADD_FAILURE() << "unexpected resolveRecordSet " << setText;
        return recordSet ? recordSet(setText, current) : std::vector<int32_t>{};
    }
};

// An in-memory test: persistence model and records layer reset around it.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace kzmtest
