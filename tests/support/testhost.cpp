/*
 * Sizes the window in pixels and its controls in twips, and ties the host's lifetime to the global
 * host pointers, cleared on destruction only where they still name it.
 */
#include "testhost.h"

#include "forms/formglobals.h"

namespace kzmtest {

TestHost::TestHost(HostKind kind, int width, int height) : QWidget(nullptr), HostForm(*this, kind) {
    resize(uiTwipsToPx(width), uiTwipsToPx(height));
    BackPic.Move(0, 0, width, height);
    VScroll1.Move(0, 0, 255, 1000);
    HScroll1.Move(0, 0, 1000, 255);
    FormsSwitch.Move(0, 0, width, 375);
    if (kind == HostKind::Main) frSetMainHost(this);
}

TestHost::~TestHost() {
    if (frMainHost() == this) frSetMainHost(nullptr);
    if (HostNow == this) HostNow = nullptr;
}

}  // namespace kzmtest
