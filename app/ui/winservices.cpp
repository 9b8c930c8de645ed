// Small window services.
#include "ui/winservices.h"

#include <QCursor>

#include <string>
#include <vector>

#include "core/vbnum.h"
#include "ui/geometry.h"
#include "ui/modal.h"

namespace {
// Keeps one stay-on-top state for the whole program, and opens popup menus by turning positions in
// a window into screen pixels. A change of state reaches only the window passed in that call;
// others keep their hint until they are passed themselves.
bool gTopmost = false;
}  // namespace

int32_t sysSetTopmost(QWidget* window, bool forceNormal, bool forceTopmost) {
    // The flip comes before the null check, so a call without a window still changes the state.
    gTopmost = !gTopmost;
    if (forceNormal) gTopmost = false;
    if (forceTopmost) gTopmost = true;
    if (!window) return 0;
    QWidget* top = window->window();
    // Read before the flag changes, because afterwards the window is already hidden.
    bool wasVisible = top->isVisible();
    if (((top->windowFlags() & Qt::WindowStaysOnTopHint) != 0) != gTopmost) {
        top->setWindowFlag(Qt::WindowStaysOnTopHint, gTopmost);
        // Changing the flags hides a shown window; show it again.
        if (wasVisible) top->show();
    }
    return 1;
}

bool sysTopmostState() { return gTopmost; }

void sysPopupAtControl(QWidget* host, QMenu& menu, QWidget* control) {
    if (!host || !control) return;
    QPoint at = control->mapTo(host, QPoint(5, 5));
    uiPopupMenuAt(menu, host->mapToGlobal(at));
}

void sysPopupMenu(QWidget* window, QMenu& menu, std::string_view position) {
    if (!window) return;
    size_t blank = position.find(' ');
    // "5" and " 5 7" both open at the mouse.
    if (blank == std::string_view::npos || blank == 0) {
        uiPopupMenuAt(menu, QCursor::pos());
        return;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = position.find(' ', start);
        // For "100 200" the first blank is at 3, giving "100"; the search resumes at 4, finds none
        // and takes the rest.
        parts.push_back(position.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    double x = ccVal(parts[0]);
    double y = parts.size() > 1 ? ccVal(parts[1]) : 0;
    QPoint at(uiTwipsToPx(x), uiTwipsToPx(y));
    uiPopupMenuAt(menu, window->mapToGlobal(at));
}

bool sysThemeActive() { return true; }

int32_t sysThemeBackColor() {
    // 0x8000000F exceeds the int32_t maximum, so the cast yields a negative number.
    return sysThemeActive() ? uiRGB(255, 255, 255) : static_cast<int32_t>(0x8000000F);
}
