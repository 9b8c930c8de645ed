// A host window for the form runtime's tests: a plain widget that plays the
// main window, a record window or the designer (HostForm), registers itself
// as the main host when it plays the main window, and records the element
// events its controls route to it.
#pragma once

#include <QWidget>

#include <vector>

#include "forms/hostform.h"

namespace kzmtest {

class TestHost : public QWidget, public HostForm {
public:
    // kind: which host to play. The visible area (BackPic) is width x
    // height twips at the window's top left; the window is that size.
    explicit TestHost(HostKind kind = HostKind::Record, int width = 8000, int height = 6000);
    ~TestHost() override;
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The events routed so far, in order.
    std::vector<ElementEvent> events;
    // Calls of MakeNoElPrepared.
    int madeNoElPrepared = 0;

    void ElementEventRouted(const ElementEvent& event) override { events.push_back(event); }
    void MakeNoElPrepared() override { ++madeNoElPrepared; }
};

}  // namespace kzmtest
