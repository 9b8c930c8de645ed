// Virtual-key codes and the key-state tracker.
#include "ui/keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <array>

namespace {

// Translates between Qt keys and virtual-key codes and records the key events of the whole
// application. KeyTracker, an event filter on the application object, turns presses and releases
// into bits of two arrays indexed by virtual-key code, and the query functions read those arrays.
// Until uiKeyTrackerInstall has run with an application object in place, they report nothing as
// pressed. The table may hold several Qt keys for one code and lookups take the first match, so
// the order of its rows matters.
struct KeyPair {
    int vk;
    int qt;
};

// Keys whose codes are not simply their letter or digit.
constexpr KeyPair kKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x09, Qt::Key_Backtab},
    {0x0C, Qt::Key_Clear},     {0x0D, Qt::Key_Return},   {0x0D, Qt::Key_Enter},
    {0x10, Qt::Key_Shift},     {0x11, Qt::Key_Control},  {0x12, Qt::Key_Alt},
    {0x13, Qt::Key_Pause},     {0x14, Qt::Key_CapsLock}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},   {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},     {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},        {0x27, Qt::Key_Right},    {0x28, Qt::Key_Down},
    {0x2A, Qt::Key_Print},     {0x2C, Qt::Key_SysReq},   {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},    {0x2F, Qt::Key_Help},     {0x5D, Qt::Key_Menu},
    {0x6A, Qt::Key_Asterisk},  {0x6B, Qt::Key_Plus},     {0x6D, Qt::Key_Minus},
    {0x6F, Qt::Key_Slash},     {0x90, Qt::Key_NumLock},  {0x91, Qt::Key_ScrollLock},
    {0xBA, Qt::Key_Semicolon}, {0xBB, Qt::Key_Equal},    {0xBC, Qt::Key_Comma},
    {0xBE, Qt::Key_Period},    {0xBF, Qt::Key_Question}, {0xC0, Qt::Key_QuoteLeft},
    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash}, {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe},
};

std::array<uint8_t, 256> gState{};  // bit 0: down, bit 1: pressed since last ask
// Shift and Ctrl as they were held at each key's last press (bit 0 Shift,
// bit 1 Ctrl): a short press is over before anyone asks.
std::array<uint8_t, 256> gPressModifiers{};
bool gInstalled = false;

class KeyTracker final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            int vk = uiVkFromQtKey(k->key());
            if (vk > 0 && vk < 256) {
                if (event->type() == QEvent::KeyPress) {
                    // Sets both bits: "down" goes with the release, "pressed" stays until asked
                    // for. Auto-repeat presses come through here too, so a held key is marked as
                    // pressed again after each ask.
                    gState[static_cast<size_t>(vk)] |= 3;
                    const Qt::KeyboardModifiers m = k->modifiers();
                    gPressModifiers[static_cast<size_t>(vk)] =
                        static_cast<uint8_t>((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0));
                } else if (!k->isAutoRepeat())
                    gState[static_cast<size_t>(vk)] &= static_cast<uint8_t>(~1);
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Releases that happen while another application is active do not arrive here, so a
            // held key would otherwise stay down. The pressed marks are kept.
            for (auto& s : gState) s &= static_cast<uint8_t>(~1);
        }
        // False lets the event go on to its receiver; the tracker only watches.
        return false;
    }
};

}  // namespace

int uiVkFromQtKey(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;  // same codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
    for (const auto& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

int uiQtKeyFromVk(int vk) {
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) return vk;
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
    // This works one way only: 0x65 gives Qt::Key_5, but Qt::Key_5 gives back 0x35.
    if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);  // number pad digits
    // The first row wins: 0x0D gives Key_Return rather than Key_Enter, and 0x09 gives Key_Tab
    // rather than Key_Backtab.
    for (const auto& k : kKeys)
        if (k.vk == vk) return k.qt;
    return 0;
}

void uiKeyTrackerInstall() {
    // Without an application object the flag stays unset, so a later call can still install the
    // tracker.
    if (gInstalled || !QCoreApplication::instance()) return;
    gInstalled = true;
    auto* tracker = new KeyTracker;  // lives as long as the application
    tracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

bool uiKeyIsDown(int vk) {
    if (vk <= 0 || vk >= 256) return false;
    return (gState[static_cast<size_t>(vk)] & 1) != 0;
}

bool uiKeyWasPressed(int vk) {
    if (vk <= 0 || vk >= 256) return false;
    auto& s = gState[static_cast<size_t>(vk)];
    bool pressed = (s & 2) != 0;
    // Clears the pressed mark alone; a key still held goes on counting as down.
    s &= static_cast<uint8_t>(~2);
    return pressed;
}

bool uiKeyPressHadShift(int vk) {
    return vk > 0 && vk < 256 && (gPressModifiers[static_cast<size_t>(vk)] & 1) != 0;
}

bool uiKeyPressHadCtrl(int vk) {
    return vk > 0 && vk < 256 && (gPressModifiers[static_cast<size_t>(vk)] & 2) != 0;
}

void uiKeyTrackerReset() {
    gState.fill(0);
    gPressModifiers.fill(0);
}
