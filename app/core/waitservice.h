// The bounded wait: a pause of some milliseconds during which the windows
// go on processing their events, so that a long wait of a lower layer (an
// action pausing a script, a loop waiting for the user's answer on a panel)
// never freezes the program.
//
// The control layer registers the real wait at start-up; without it the
// calling thread sleeps. Tests register a fake that records the waits and
// lets no real time pass.
#pragma once

class WaitService {
public:
    virtual ~WaitService() = default;
    // Waits ms milliseconds (nothing for 0 or less) while the window events
    // are processed.
    virtual void wait(int ms) = 0;
};

// Registers the wait (nullptr: none). Registration does not transfer
// ownership.
void setWaitService(WaitService* service);
WaitService* waitService();

// Waits ms milliseconds through the registered service; with none
// registered the calling thread sleeps (nothing for 0 or less).
void suWait(int ms);
