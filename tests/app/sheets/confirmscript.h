// A form confirm script for the grid tests: the records layer's action
// service that notes each script run by the record's id and answers
// "cancel" while cancelling is set. It registers itself when made; a
// fixture that resets the records layer afterwards calls install() again.
// arm(form) turns the form's confirm script on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ccmath.h"
#include "core/partext.h"
#include "persist/model.h"
#include "records/services.h"

namespace kzmtest {

class ConfirmScript final : public RecordActionsService {
public:
    ConfirmScript() { setRecordActionsService(this); }
    ~ConfirmScript() override { setRecordActionsService(nullptr); }
    ConfirmScript(const ConfirmScript&) = delete;
    ConfirmScript& operator=(const ConfirmScript&) = delete;

    void install() { setRecordActionsService(this); }
    static void arm(FormRec& form) {
        ParSet(form.props, "onconfirm_use", "1");
        ParSet(form.props, "onconfirm", "confirm");
    }

    bool cancelling = false;
    std::vector<int32_t> runs;  // the record ids the script ran for

    std::string getVar(const VarFrame*, const std::string&, bool, bool) override { return {}; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    void runActionLine(const std::string&, RecordRec& record, RecordHost*, VarFrame& vars, int32_t) override {
        runs.push_back(record.id);
        if (!cancelling) return;
        const std::string key = ccNameKey("cancel");
        for (VarEntry& e : vars.entries)
            if (e.nameKey == key) e.value = "1";
    }
};

}  // namespace kzmtest
