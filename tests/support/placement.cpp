// Placement faults of a window's controls (placement.h).
#include "placement.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>

#include <algorithm>

namespace kzmtest {
namespace {

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

std::string rectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

bool composite(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

struct Checks {
    bool placement = false;
    bool captions = false;
    std::vector<QString> stacked;
};

void walk(QWidget& window, QWidget& w, const Checks& checks, std::vector<std::string>& out) {
    std::vector<QWidget*> kids;
    for (QObject* o : w.children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisibleTo(&window) || c->width() <= 0 || c->height() <= 0) continue;
        if (c->objectName().startsWith(QLatin1String("qt_"))) continue;
        kids.push_back(c);
    }
    for (QWidget* c : kids) {
        const QRect inWindow(c->mapTo(&window, QPoint(0, 0)), c->size());
        if (checks.placement && !window.rect().contains(inWindow))
            out.push_back("outside the window: " + nameOf(c).toStdString() + " " + rectText(inWindow));
        if (!checks.captions) continue;
        if (auto* l = qobject_cast<QLabel*>(c); l && l->text().trimmed().isEmpty() && l->pixmap().isNull())
            out.push_back("label without a caption: " + nameOf(c).toStdString());
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->text().trimmed().isEmpty() && b->icon().isNull())
            out.push_back("button without a caption or picture: " + nameOf(c).toStdString());
    }
    const auto onPurpose = [&](const QWidget* c) {
        return std::find(checks.stacked.begin(), checks.stacked.end(), c->objectName()) != checks.stacked.end();
    };
    for (size_t i = 0; i < kids.size() && checks.placement; ++i)
        for (size_t j = i + 1; j < kids.size(); ++j) {
            if ((kids[i]->geometry() & kids[j]->geometry()).isEmpty()) continue;
            if (onPurpose(kids[i]) || onPurpose(kids[j])) continue;
            out.push_back("overlap: " + nameOf(kids[i]).toStdString() + " " + rectText(kids[i]->geometry()) +
                          " and " + nameOf(kids[j]).toStdString() + " " + rectText(kids[j]->geometry()));
        }
    for (QWidget* c : kids)
        if (!composite(c)) walk(window, *c, checks, out);
}

}  // namespace

std::vector<std::string> placementFaults(QWidget& window, const std::vector<QString>& stacked) {
    std::vector<std::string> out;
    walk(window, window, Checks{true, false, stacked}, out);
    return out;
}

std::vector<std::string> captionFaults(QWidget& window) {
    std::vector<std::string> out;
    walk(window, window, Checks{false, true, {}}, out);
    return out;
}

}  // namespace kzmtest
