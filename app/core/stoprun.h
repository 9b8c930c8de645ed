// Runs that the progress panel's Cancel may stop.
//
// A long run that can end early at a safe point (a bulk write, at its
// commits) holds a StoppableRun for its life and asks mwStopAsked() at those
// points. While any is held the panel offers Cancel; its press (mwAskStop)
// is kept until the outermost run ends, so a press never stops a later run.
// The panel learns when the first run begins and the last one ends through
// the listener it registers. User-interface thread only.
#pragma once

#include <functional>

class StoppableRun {
public:
    StoppableRun();
    ~StoppableRun();
    StoppableRun(const StoppableRun&) = delete;
    StoppableRun& operator=(const StoppableRun&) = delete;
};

// Whether Cancel was pressed during the stoppable runs going now (false
// without one).
bool mwStopAsked();
// The panel's Cancel: asks the stoppable runs going now to stop; nothing
// without one.
void mwAskStop();
// Whether a stoppable run is going.
bool mwStoppableRunGoing();

// Called with true when the first stoppable run begins and with false when
// the last one ends (the panel shows or hides Cancel). Default: none.
void setStoppableListener(std::function<void(bool going)> listener);
