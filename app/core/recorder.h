// The answer recorder of update packages: while recording, every answer the
// shared dialogs give (message box, two-option question, folder chooser,
// list dialog) is appended as a step; while replaying, each such dialog
// takes its answer from the next step instead of asking. The packages that
// store and apply the steps build on this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One recorded answer: the dialog kind ("msgbox", "tval", "root", "list",
// "import_butt"), its caption (the message or prompt) and the answer text.
struct UpdateStep {
    std::string kind;
    std::string caption;
    std::string value;
};

struct UpdateRecorderRec {
    bool recording = false;
    bool replaying = false;
    std::vector<UpdateStep> steps;  // steps.size() is the step count
    int32_t position = 0;           // index of the next step to replay
    // The file the import source switch opens now is an update package:
    // when it cannot be read, the message calls it one.
    bool openingPackage = false;
};

extern UpdateRecorderRec UpdateRecorder;
// The value of the step most recently handed to a dialog by ieUpdateReplay.
extern std::string ReplayAnswer;

// Appends the step when recording; otherwise does nothing.
void ieUpdateRecord(const std::string& kind, const std::string& caption, const std::string& value);

// True when a recorded answer of this kind was handed over (it is then in
// ReplayAnswer and the position moved on). False when not replaying, or when
// the next step is of another kind: replaying then stops and a warning
// naming the recorded and the asked kind is shown (style 48); the position
// does not move. A replay that ran out of steps stops the same way.
bool ieUpdateReplay(const std::string& kind);
