// Placement faults of a window's controls (placement.h).
#include "placement.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QToolBar>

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

// Widgets drawn whole by Qt: their own children are their parts.
bool composite(const QWidget* w) {
    // qobject_cast also accepts derived classes, so tables and lists fall under the scroll area
    // and check boxes under the button.
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// One walk down the widget tree, adding its faults to out. It holds references, so window, rules
// and out must outlive it; its methods can be const because they change the list behind the
// reference.
struct Walk {
    QWidget& window;
    const PlacementRules& rules;
    bool placement;
    bool captions;
    std::vector<std::string>& out;

    std::vector<QWidget*> shownChildren(const QWidget& w) const {
        std::vector<QWidget*> kids;
        for (QObject* o : w.children()) {
            auto* c = qobject_cast<QWidget*>(o);
            // isVisibleTo asks whether the control would show if the window did, so the window
            // itself may still be hidden. Child dialogs and popups are windows of their own and
            // are left out.
            if (!c || c->isWindow() || !c->isVisibleTo(&window) || c->width() <= 0 || c->height() <= 0) continue;
            if (c->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<QSizeGrip*>(c)) continue;
            kids.push_back(c);
        }
        return kids;
    }

    // The pair comes in no order of upper and lower, so both are tried: the rule ("bar", "*") also
    // matches the pair (list, bar).
    bool onPurpose(const QWidget* a, const QWidget* b) const {
        for (const auto& [upper, lower] : rules.overOnPurpose)
            for (auto [u, l] : {std::pair{a, b}, std::pair{b, a}})
                if (u->objectName() == upper && (lower == QLatin1String("*") || l->objectName() == lower))
                    return true;
        return false;
    }

    // A form's shape drawn round controls frames them on purpose.
    static bool framing(const QWidget* a, const QWidget* b) {
        // Containment must be whole, so a shape that cuts through a control's edge is still an
        // overlap. The class name is compared exactly.
        const auto frames = [](const QWidget* frame, const QWidget* inner) {
            return qstrcmp(frame->metaObject()->className(), "Shape") == 0 &&
                   frame->geometry().contains(inner->geometry());
        };
        return frames(a, b) || frames(b, a);
    }

    void caption(const QWidget* c) const {
        if (auto* l = qobject_cast<const QLabel*>(c)) {
            const bool picture = !l->pixmap().isNull() || l->movie() || !l->picture().isNull();
            if (l->text().trimmed().isEmpty() && !picture)
                out.push_back("label without a caption: " + nameOf(c).toStdString());
        }
        if (auto* b = qobject_cast<const QAbstractButton*>(c); b && b->text().trimmed().isEmpty() && b->icon().isNull())
            out.push_back("button without a caption or picture: " + nameOf(c).toStdString());
    }

    // clipped says that a surface further up already cuts or scrolls w: controls outside the
    // window are then no fault, while captions and overlaps are still checked.
    void run(QWidget& w, bool clipped) const {
        const std::vector<QWidget*> kids = shownChildren(w);
        const QRect inner = w.rect();
        for (QWidget* c : kids) {
            if (captions) caption(c);
            // A page larger than its parent and cut by it (a scrolled form
            // page on its viewport) is placed by that parent.
            const QRect g = c->geometry();
            // A page of 400x900 at (0,-200) in a parent of 400x300 is higher than it and meets it,
            // so it is passed over; moved wholly out of the parent, it would go on to the window
            // test.
            const bool scrolledPage =
                g.intersects(inner) && (g.width() > inner.width() || g.height() > inner.height());
            if (!placement || clipped || inner.contains(g) || scrolledPage) continue;
            // Sticking out of the parent is not a fault by itself: the rectangle is taken in
            // window coordinates and must leave the window to be reported.
            const QRect inWindow(c->mapTo(&window, QPoint(0, 0)), c->size());
            if (!window.rect().contains(inWindow))
                out.push_back("outside the window: " + nameOf(c).toStdString() + " " + rectText(inWindow) + " in " +
                              rectText(window.rect()));
        }
        const auto& designed = rules.designedSurfaces;
        // Leaves out the overlaps among the surface's direct children; the walk still goes down
        // into them.
        if (placement && std::find(designed.begin(), designed.end(), w.objectName()) == designed.end()) {
            for (size_t i = 0; i < kids.size(); ++i)
                for (size_t j = i + 1; j < kids.size(); ++j) {
                    // Both rectangles are in w's coordinates. Controls that just touch share no
                    // pixel: x 0 to 9 beside x 10 to 19 gives an empty intersection.
                    if ((kids[i]->geometry() & kids[j]->geometry()).isEmpty() || onPurpose(kids[i], kids[j]) ||
                        framing(kids[i], kids[j]))
                        continue;
                    out.push_back("overlap: " + nameOf(kids[i]).toStdString() + " " +
                                  rectText(kids[i]->geometry()) + " and " + nameOf(kids[j]).toStdString() + " " +
                                  rectText(kids[j]->geometry()) + " in " + nameOf(&w).toStdString());
                }
        }
        for (QWidget* c : kids) {
            if (composite(c)) {
                // The surface lies on the area's viewport, so the walk jumps to it and treats it
                // as clipped from the start.
                if (auto* area = qobject_cast<QScrollArea*>(c); area && area->widget()) run(*area->widget(), true);
                continue;
            }
            run(*c, clipped || !inner.contains(c->geometry()));
        }
    }
};

}  // namespace

std::vector<std::string> windowFaults(QWidget& window, const PlacementRules& rules, bool placement, bool captions) {
    std::vector<std::string> out;
    Walk{window, rules, placement, captions, out}.run(window, false);
    return out;
}

std::vector<std::string> placementFaults(QWidget& window, const std::vector<QString>& stacked) {
    PlacementRules rules;
    for (const QString& name : stacked) rules.overOnPurpose.emplace_back(name, QStringLiteral("*"));
    return windowFaults(window, rules, true, false);
}

// Empty rules are enough here, since the walk reads them for placement alone.
std::vector<std::string> captionFaults(QWidget& window) { return windowFaults(window, {}, false, true); }

}  // namespace kzmtest
