// Tab through the main window's panes (see panefocus.h).
#include "mainwin/panefocus.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include "core/partext.h"
#include "core/vbnum.h"
#include "forms/hostform.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "ui/calendar.h"

namespace {

bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && w->focusProxy() == nullptr && (w->focusPolicy() & Qt::TabFocus) != 0;
}

// A control whose focus goes to a part of it (the month's day table).
bool takesTabThroughProxy(const QWidget* w) {
    const QWidget* proxy = w->focusProxy();
    return w->isVisible() && w->isEnabled() && proxy != nullptr && (proxy->focusPolicy() & Qt::TabFocus) != 0;
}

// The form's fields in its tab order (the elements' "tabo", as the form
// chains them), those that take the focus with Tab.
std::vector<QWidget*> formFields(MainForm& m) {
    std::vector<QWidget*> out;
    if (!m.MainPic.isVisible()) return out;
    const FormRec* form = frHostForm(m);
    if (form == nullptr) return out;
    const size_t n = std::min(form->elements.size(), static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)));
    std::vector<std::pair<double, size_t>> order;
    for (size_t i = 0; i < n; ++i) order.emplace_back(ccVal(ParGet(form->elements[i].props, "tabo")), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tabo, i] : order) {
        Control* c = frElObj(m, static_cast<int>(i));
        if (c == nullptr) continue;
        QWidget* w = &c->widget();
        if (m.MainPic.isAncestorOf(w) && takesTab(w) && std::find(out.begin(), out.end(), w) == out.end())
            out.push_back(w);
    }
    return out;
}

// Takes Tab and Shift+Tab from the widgets of the main window before they
// move the focus along the window's chain.
class PaneTabFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
        const bool backTab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
        if (!tab && !backTab) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == nullptr || w != QApplication::focusWidget()) return false;
        // The main window of the moment (a new one is made for each start).
        auto* main = qobject_cast<MainForm*>(w->window());
        return main != nullptr && mwCyclePaneFocus(*main, tab);
    }
};

}  // namespace

void mwInstallPaneFocus(MainForm&) {
    static PaneTabFilter* filter = nullptr;
    if (filter != nullptr || qApp == nullptr) return;
    filter = new PaneTabFilter(qApp);
    qApp->installEventFilter(filter);
}

std::vector<QWidget*> mwPaneFocusRing(MainForm& m) {
    std::vector<QWidget*> ring;
    if (takesTab(&m.MainList)) ring.push_back(&m.MainList);
    if (takesTab(&m.MainGrid)) ring.push_back(&m.MainGrid);
    if (takesTab(&m.xCal)) ring.push_back(&m.xCal);
    if (m.xDatesMade() && (takesTab(&m.xDates()) || takesTabThroughProxy(&m.xDates()))) ring.push_back(&m.xDates());
    for (QWidget* w : formFields(m)) ring.push_back(w);
    return ring;
}

bool mwCyclePaneFocus(MainForm& m, bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return false;
    // The calendar goes through its entries before the focus leaves it.
    if (focus == &m.xCal && m.xCal.StepEntry(next)) return true;
    const std::vector<QWidget*> ring = mwPaneFocusRing(m);
    if (ring.size() < 2) return false;
    // The stop holding the focus: the widget itself or the one it is in
    // (a grid's editor, a combo's line).
    auto at = std::find_if(ring.begin(), ring.end(), [&](QWidget* w) { return w == focus || w->isAncestorOf(focus); });
    if (at == ring.end()) return false;
    const auto i = static_cast<size_t>(at - ring.begin());
    const size_t to = next ? (i + 1) % ring.size() : (i + ring.size() - 1) % ring.size();
    ring[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
