// Acceptance: the texts of the main window's strips show whole, as a user
// reads them: the status line's hint once the program is idle, the folder
// strip's record counter, and the record bar's state of the record (saved,
// new record, and every other state the bar can show, "edited by" with the
// longest login of the database among them): each on one line inside its
// strip, cut off by nothing and overlapping nothing beside it.
#include <QAction>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/textable.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "persist/model.h"
#include "ui/uitext.h"

using acc::mainWindow;
using acc::idle;
using acc::shot;

namespace {

// Why a text does not show whole on one line of a label ("" when it does).
std::string cutOnLabel(const QLabel& label, const std::string& text) {
    const QString shown = uiToWidget(text);
    const QFontMetrics fm(label.font());
    const QRect room = label.contentsRect();
    const QRect ink = fm.tightBoundingRect(shown);
    if (fm.horizontalAdvance(shown) > room.width())
        return "\"" + text + "\" is " + std::to_string(fm.horizontalAdvance(shown)) + " px wide on " +
               label.objectName().toStdString() + ", which is " + std::to_string(room.width()) + " px";
    if (ink.height() > room.height())
        return "\"" + text + "\" is " + std::to_string(ink.height()) + " px high on " +
               label.objectName().toStdString() + ", which is " + std::to_string(room.height()) + " px";
    return {};
}

// Faults of a label: not shown, cut off by a strip or window it lies in,
// covering or covered by a control beside it, or cutting its text.
void checkLabel(const QLabel& label, const std::string& text, std::string& failures) {
    const std::string name = label.objectName().toStdString();
    if (!label.isVisible()) {
        failures += "\n" + name + " is not shown";
        return;
    }
    for (const QWidget* outer = label.parentWidget(); outer; outer = outer->parentWidget()) {
        const QRect there(label.mapTo(outer, QPoint(0, 0)), label.size());
        if (!outer->rect().contains(there))
            failures += "\n" + name + " is cut off by " + outer->objectName().toStdString();
        if (outer->isWindow()) break;
    }
    if (const QWidget* strip = label.parentWidget())
        for (const QObject* o : strip->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w && w != &label && w->isVisible() && w->geometry().intersects(label.geometry()))
                failures += "\n" + name + " overlaps " + w->objectName().toStdString();
        }
    if (std::string cut = cutOnLabel(label, text); !cut.empty()) failures += "\n" + cut;
    if (label.text() != uiToWidget(text))
        failures += "\n" + name + " shows \"" + label.text().toStdString() + "\", not \"" + text + "\"";
}

}  // namespace

TEST(Accept, StripTextsShowWhole) {
    MainForm& m = mainWindow();
    std::string failures;

    // The idle hint: drawn at (20, 4) pixels on the status line, it ends
    // before the labels at the line's right and stays inside the line. It
    // is drawn a few ticks of the status line after the last message.
    ASSERT_TRUE(ACC_EVENTUALLY(StatusNow.Message.empty() && StatusNow.IdleSteps >= 10));
    idle();
    shot("texts-status-hint");
    const std::string hint = txtGet(1730, 0);
    ASSERT_FALSE(hint.empty());
    const QFontMetrics statusFm(m.MainStatus.font());
    const int hintRight = 20 + statusFm.horizontalAdvance(uiToWidget(hint));
    const int hintBottom = 4 + statusFm.ascent() + statusFm.tightBoundingRect(uiToWidget(hint)).bottom();
    if (hintRight > m.MainStatus.width()) failures += "\nthe status hint runs past the status line's end";
    if (hintBottom > m.MainStatus.height()) failures += "\nthe status hint is cut at the status line's foot";
    for (int i = 0; i < 3; ++i) {
        const Label& label = m.StatusLab[i];
        if (label.isVisible() && label.x() < hintRight)
            failures += "\nstatus label " + std::to_string(i) + " stands over the status hint";
    }
    const QPoint statusFoot = m.MainStatus.mapTo(&m, QPoint(0, m.MainStatus.height()));
    if (statusFoot.y() > m.height()) failures += "\nthe status line reaches below the window";

    // A folder with records: the counter names the record and the count; the
    // record bar tells that the record shown is saved.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("texts-record-saved");
    const std::string counter = m.RecNLab.Caption();
    if (counter.find(txtGet(90, 1)) != 0) failures += "\nthe record counter shows \"" + counter + "\"";
    checkLabel(m.RecNLab, counter, failures);
    checkLabel(m.RecInfoLab, txtGet(92, 1), failures);

    // A new record from the Add menu: the bar says so.
    acc::prepareMenu(*m.mnuAdd);
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
    ASSERT_NE(add, nullptr) << "the Add menu has no entry for the form Clients";
    add->trigger();
    idle();
    shot("texts-record-new");
    checkLabel(m.RecInfoLab, txtGet(92, 5), failures);
    checkLabel(m.RecNLab, m.RecNLab.Caption(), failures);

    // Every other state shows whole on the same label, which takes the
    // width of its words: read only, editing, and a record edited by
    // another user, named by the longest login there is.
    std::string longestLogin = "Administrator";
    for (const UserRec& user : UserList.items)
        if (user.login.size() > longestLogin.size()) longestLogin = user.login;
    const std::string shownState = m.RecInfoLab.Caption();
    for (const std::string& state : {txtGet(92, 0), txtGet(92, 2), txtGet(92, 3) + " " + longestLogin}) {
        if (state.empty()) failures += "\na state of the record bar has no text";
        m.RecInfoLab.SetCaption(state);
        if (std::string cut = cutOnLabel(m.RecInfoLab, state); !cut.empty()) failures += "\n" + cut;
    }
    m.RecInfoLab.SetCaption(shownState);

    EXPECT_TRUE(failures.empty()) << failures;
}
