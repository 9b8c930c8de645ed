// The answer recorder of update packages.
#include "core/recorder.h"

#include "core/services.h"
#include "core/textroutines.h"

UpdateRecorderRec UpdateRecorder;
std::string ReplayAnswer;

void ieUpdateRecord(const std::string& kind, const std::string& caption, const std::string& value) {
    // Dialogs can call this unconditionally; outside a recording nothing is stored.
    if (!UpdateRecorder.recording) return;
    UpdateRecorder.steps.push_back(UpdateStep{kind, caption, value});
}

bool ieUpdateReplay(const std::string& kind) {
    UpdateRecorderRec& r = UpdateRecorder;
    if (!r.replaying) return false;
    // The sign is tested before the cast, since a negative position would turn into a huge index.
    const bool inRange = r.position >= 0 && static_cast<size_t>(r.position) < r.steps.size();
    const std::string recorded = inRange ? r.steps[static_cast<size_t>(r.position)].kind : "(none)";
    if (!inRange || recorded != kind) {
        // Replaying is switched off before the warning appears, because message boxes are
        // themselves among the dialogs that take replayed answers.
        r.replaying = false;
        std::string msg = "The update package is out of step: it holds an answer of the kind "
                          "\"[*1]\" where a dialog of the kind \"[*2]\" asks.";
        glReplace(msg, "[*1]", recorded);
        glReplace(msg, "[*2]", kind);
        suMsgBox(msg, vbExclamation);
        return false;
    }
    // The answer stays in ReplayAnswer only until the next successful replay overwrites it, so the
    // dialog has to read it straight away.
    ReplayAnswer = r.steps[static_cast<size_t>(r.position)].value;
    ++r.position;
    return true;
}
