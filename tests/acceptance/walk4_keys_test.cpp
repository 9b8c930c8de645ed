// Acceptance checks of the keys and the focus on the record forms, as a user
// meets them in the demo database: Tab leaves a multi-line box and Ctrl+Tab
// types a tab into it; a filled e-mail field is changed through its
// right-click menu and F2, and a malformed address is refused with a message
// that names it; the record window opened by Enter or a double-click puts
// the keyboard into the first field of the tab order; the rich-text bar
// covers no field and goes with the focus; no scroll-bar strip shows under
// the record window's buttons or under a small main window's status bar.
// Each check runs in its own run of the program (CTest entries
// acceptance.w4_keys_*); see docs/acceptance.md.
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "forms/recform.h"
#include "forms/rtfbar.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "sheets/sheetgrid.h"
#include "ui/picbox.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// An element of the form a host shows, found by its name, with its control.
struct Field {
    int index = -1;
    int32_t id = 0;
    QWidget* control = nullptr;
};

Field fieldOf(HostForm& host, const std::string& name) {
    Field f;
    FormRec* form = frHostForm(host);
    if (!form) return f;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        if (form->elements[i].name != name) continue;
        f.index = static_cast<int>(i);
        f.id = form->elements[i].id;
        if (Control* c = frElObj(host, f.index)) f.control = &c->widget();
        break;
    }
    return f;
}

std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return "nothing";
    return std::string(w->metaObject()->className()) + " \"" + w->objectName().toStdString() + "\"";
}

// The stored value of a field of a record, read afresh.
// Enter on the list's first record, as a user opens it (in "List only",
// the record window).
void openFirstRowWithEnter() {
    Grid& grid = mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
}

std::string stored(int32_t recordId, int32_t fieldId) {
    RecordRec record;
    neLoadAdRec(recordId, record, true, false);
    return adGetData(record, fieldId);
}

// Selects a folder and shows its first record in the main window's form.
bool showFirstRecord(const QString& folder) {
    MainForm& m = mainWindow();
    if (folder == QStringLiteral("Open"))
        for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
            orders->setExpanded(true);
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

// ---- Tab leaves a multi-line box; Ctrl+Tab types a tab.

TEST(Accept, W4KeysTabInMultiLineBoxes) {
    struct Case {
        const char* folder;
        const char* box;
    } cases[] = {
        {"Clients", "Notes"},
        {"Open", "Comments"},
    };
    struct Typed {
        int32_t record, field;
        std::string value;
    };
    std::vector<Typed> typed;
    std::string failures;
    for (const Case& c : cases) {
        const std::string where = std::string("\n") + c.folder + " > " + c.box + ": ";
        if (!showFirstRecord(QString::fromLatin1(c.folder))) {
            failures += where + "no record shown";
            continue;
        }
        HostForm* host = frMainHost();
        const Field f = fieldOf(*host, c.box);
        auto* box = dynamic_cast<TextBoxM*>(f.control);
        if (!box || !box->isVisible()) {
            failures += where + "no multi-line box shown";
            continue;
        }
        const int32_t record = RecordNow.id;
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral(" x"));
        const QString before = box->toPlainText();
        // Tab and Shift+Tab leave the box as they leave any field.
        for (const bool back : {false, true}) {
            const char* key = back ? "Shift+Tab" : "Tab";
            box->setFocus();
            idle();
            if (back) QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
            else QTest::keyClick(box, Qt::Key_Tab);
            idle();
            shot("w4-keys-tab-" + std::string(c.box) + (back ? "-back" : ""));
            if (box->hasFocus()) failures += where + key + " left the focus in the box";
            else if (!host->MainPic.isAncestorOf(QApplication::focusWidget()) &&
                     QApplication::focusWidget() != &mainWindow().MainList)
                failures += where + key + " went to " + focusName();
            if (box->toPlainText() != before) failures += where + key + " changed the text";
        }
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        idle();
        if (!box->hasFocus()) failures += where + "Ctrl+Tab moved the focus to " + focusName();
        if (!box->toPlainText().endsWith(QStringLiteral(" x\t")))
            failures += where + "Ctrl+Tab typed no tab: \"" + box->toPlainText().toStdString() + "\"";
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        idle();
        const std::string held = stored(record, f.id);
        if (held.size() < 3 || held.substr(held.size() - 3) != " x\t")
            failures += where + "the record holds \"" + held + "\"";
        typed.push_back({record, f.id, held});
    }
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    for (const Typed& t : typed)
        EXPECT_EQ(stored(t.record, t.field), t.value) << "record " << t.record << " after reopening";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The e-mail field: Edit in its right-click menu and F2; the address
// checked.

TEST(Accept, W4KeysEditAMailAddress) {
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const int32_t record = RecordNow.id;
    HostForm* host = frMainHost();
    const Field mail = fieldOf(*host, "E-mail");
    auto* face = dynamic_cast<PicBox*>(mail.control);
    ASSERT_TRUE(face && face->isVisible()) << "the Clients form shows no e-mail field";
    const std::string before = stored(record, mail.id);
    ASSERT_FALSE(before.empty()) << "the first client has no e-mail address to change";

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    // The input box: the answers in turn, each typed over the proposed text.
    std::vector<std::string> proposed;
    std::vector<QString> answersToType;
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input) return;
        proposed.push_back(input->Text1.text().toStdString());
        if (answersToType.empty()) {
            input->CancelButt.click();
            return;
        }
        input->Text1.setFocus();
        input->Text1.selectAll();
        QTest::keyClicks(&input->Text1, answersToType.front());
        answersToType.erase(answersToType.begin());
        shot("w4-keys-mail-typed-" + std::to_string(proposed.size()));
        input->OkButt.click();
        idle();
    };

    // The right click offers Edit; a malformed address is named and asked
    // for again with the typing kept; the corrected one is stored.
    std::vector<std::string> captions;
    bool chosen = false;
    answers.onMenu = [&](QMenu& menu) {
        acc::prepareMenu(menu);
        for (QAction* a : menu.actions())
            if (a->isVisible() && !a->isSeparator()) captions.push_back(acc::plainCaption(a->text()).toStdString());
        shot("w4-keys-mail-menu");
        for (QAction* a : menu.actions()) {
            if (!a->isVisible() || !a->isEnabled() || !acc::plainCaption(a->text()).startsWith(QLatin1String("Edit")))
                continue;
            menu.hide();
            chosen = true;
            a->trigger();
            break;
        }
        if (menu.isVisible()) menu.hide();
    };
    answersToType = {QStringLiteral("lena at bergmann"), QStringLiteral("lena@bergmann.de")};
    QTest::mouseClick(face, Qt::RightButton, {}, QPoint(8, face->height() / 2));
    idle();
    answers.onMenu = nullptr;
    std::string seen;
    for (const std::string& c : captions) seen += " \"" + c + "\"";
    ASSERT_TRUE(chosen) << "the right-click menu of the e-mail field offers no Edit; it shows" << seen;
    ASSERT_EQ(proposed.size(), 2u) << "the address was not asked for again after the malformed one";
    EXPECT_EQ(proposed[0], before);
    EXPECT_EQ(proposed[1], "lena at bergmann") << "the typing was not kept";
    EXPECT_EQ(face->Tag, "lena@bergmann.de") << "the face shows the old address";
    QTest::keyClick(face, Qt::Key_S, Qt::ControlModifier);
    idle();
    std::vector<std::string> messages;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) messages.push_back(s.text);
    ASSERT_EQ(messages.size(), 1u) << "one message for the malformed address";
    EXPECT_NE(messages[0].find("lena at bergmann"), std::string::npos) << messages[0];
    EXPECT_EQ(stored(record, mail.id), "lena@bergmann.de") << "after Ctrl+S";
    shot("w4-keys-mail-stored");

    // F2 on the field opens the same editor on the new address; a cancel
    // keeps it.
    proposed.clear();
    answers.clear();
    face->setFocus();
    idle();
    QTest::keyClick(face, Qt::Key_F2);
    idle();
    EXPECT_EQ(proposed, std::vector<std::string>{"lena@bergmann.de"}) << "F2 did not open the address editor";
    answers.onWindow = nullptr;
    EXPECT_EQ(stored(record, mail.id), "lena@bergmann.de");

    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    const Field again = fieldOf(*frMainHost(), "E-mail");
    auto* shown = dynamic_cast<PicBox*>(again.control);
    EXPECT_EQ(stored(record, mail.id), "lena@bergmann.de") << "after reopening";
    EXPECT_TRUE(shown && shown->Tag == "lena@bergmann.de") << "the form after reopening shows \""
                                                            << (shown ? shown->Tag : "") << "\"";
}

// ---- The record window puts the keyboard into the first field.

// The element of the lowest tab position among those on the first page that
// take the focus (the one a user expects to type into).
QWidget* firstTabField(HostForm& host) {
    FormRec* form = frHostForm(host);
    if (!form) return nullptr;
    QWidget* best = nullptr;
    int32_t bestTabo = 32000;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& e = form->elements[i];
        if (e.kind == kElLabel) continue;
        Control* c = frElObj(host, static_cast<int>(i));
        if (!c || !c->widget().isVisible() || !(c->widget().focusPolicy() & Qt::TabFocus)) continue;
        const int32_t t = std::atoi(ParGet(e.props, "tabo").c_str());
        if (t < bestTabo) {
            bestTabo = t;
            best = &c->widget();
        }
    }
    return best;
}

TEST(Accept, W4KeysRecordWindowFirstFocus) {
    MainForm& m = mainWindow();
    struct Case {
        const char* folder;
        bool doubleClick;
        const char* typeInto;  // the field typed into, or nullptr
    } cases[] = {
        {"Clients", false, "Name"},
        {"Translators", true, "Name"},
        {"Open", false, nullptr},
        {"Clients", true, nullptr},  // the reused window, opened again
    };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string failures;
    struct Typed {
        int32_t record, field;
        std::string value;
    };
    std::vector<Typed> typed;
    for (const Case& c : cases) {
        const std::string where =
            std::string("\n") + c.folder + (c.doubleClick ? " (double-click): " : " (Enter): ");
        if (QString::fromLatin1(c.folder) == QStringLiteral("Open"))
            for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
                orders->setExpanded(true);
        if (!acc::selectFolder(QString::fromLatin1(c.folder))) {
            failures += where + "no such folder";
            continue;
        }
        idle();
        m.mnuFolderLayout2.Item(4).trigger();  // Layout: List only
        idle();
        Grid& grid = m.MainGrid;
        const int32_t row = grid.Model().HeaderRows();
        bool opened = false;
        answers.onWindow = [&](QWidget& window) {
            auto* w = dynamic_cast<RecordForm*>(&window);
            if (!w) return;
            opened = true;
            idle();
            shot(std::string("w4-keys-focus-") + c.folder + (c.doubleClick ? "-dbl" : "-enter"));
            QWidget* first = firstTabField(*w);
            QWidget* now = QApplication::focusWidget();
            if (!first) failures += where + "no field takes the focus";
            else if (now != first && !(now && first->isAncestorOf(now)))
                failures += where + "the focus is on " + focusName() + ", not the first field";
            if (c.typeInto) {
                const Field f = fieldOf(*w, c.typeInto);
                const int32_t record = w->ShownRecord().id;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Z"));
                idle();
                w->OkButt.click();
                idle();
                typed.push_back({record, f.id, {}});
            } else {
                // Tab goes on to another field of the window.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                idle();
                QWidget* next = QApplication::focusWidget();
                if (!next || next == now || !w->isAncestorOf(next))
                    failures += where + "Tab did not move to another field (" + focusName() + ")";
                w->OkButt.click();
                idle();
            }
        };
        grid.setFocus();
        grid.SetRowIndex(row);
        idle();
        if (c.doubleClick) {
            const QRect cell = grid.CellRect(row, kGridFirstSheetCol);
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(&grid, Qt::Key_Return);
        }
        idle();
        answers.onWindow = nullptr;
        if (!opened) failures += where + "no record window opened";
    }
    for (Typed& t : typed) {
        t.value = stored(t.record, t.field);
        if (t.value.size() < 2 || t.value.substr(t.value.size() - 2) != " Z")
            failures += "\nrecord " + std::to_string(t.record) + ": the typing did not reach the first field (\"" +
                        t.value + "\")";
    }
    ASSERT_TRUE(acc::reopenDatabase()) << "the database did not open again";
    for (const Typed& t : typed)
        EXPECT_EQ(stored(t.record, t.field), t.value) << "record " << t.record << " after reopening";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The rich-text bar: over no field, inside the form page, gone with its
// box.

// What is wrong with the place of a host's rich-text bar: it must show,
// right above the box, over none of the form's other controls and inside the
// form page's width.
std::string barFaults(HostForm& host, RichTextToolbar& bar, QWidget& box, const std::string& where) {
    std::string out;
    QWidget& strip = bar.RTBox;
    if (!strip.isVisible()) return where + "the bar does not show while the CV has the focus";
    const QRect barRect(strip.mapToGlobal(QPoint(0, 0)), strip.size());
    const QRect boxRect(box.mapToGlobal(QPoint(0, 0)), box.size());
    if (barRect.bottom() > boxRect.top() + 1 || barRect.bottom() < boxRect.top() - 8)
        out += where + "the bar is not right above the box";
    const QRect page(host.MainPic.mapToGlobal(QPoint(0, 0)), host.MainPic.size());
    if (barRect.right() > page.right()) out += where + "the bar sticks out past the form page";
    for (QWidget* w : host.MainPic.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w == &box) continue;
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (r.intersects(barRect))
            out += where + "the bar covers the " + std::string(w->metaObject()->className()) + " at " +
                   std::to_string(r.x()) + "," + std::to_string(r.y());
    }
    return out;
}

TEST(Accept, W4KeysRichTextBarPlace) {
    MainForm& m = mainWindow();
    std::string failures;
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Translators")));
    HostForm* host = frMainHost();
    const Field cv = fieldOf(*host, "CV");
    auto* box = dynamic_cast<RichTextBox*>(cv.control);
    ASSERT_TRUE(box && box->isVisible()) << "the Translators form shows no CV";
    ASSERT_TRUE(m.RtfBar) << "the main window has no rich-text bar";
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
    idle();
    shot("w4-keys-rtf-main");
    failures += barFaults(*host, *m.RtfBar, *box, "\nmain window: ");

    // Another record of the same form, then a record of a form without
    // rich text: the bar goes with its box.
    ASSERT_TRUE(showFirstRecord(QStringLiteral("Clients")));
    idle();
    shot("w4-keys-rtf-clients");
    if (m.RtfBar->RTBox.isVisible()) failures += "\nthe bar still shows over a client's record";

    // The record window of a translator.
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    bool opened = false;
    answers.onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) return;
        opened = true;
        const Field f = fieldOf(*w, "CV");
        auto* rtf = dynamic_cast<RichTextBox*>(f.control);
        if (!rtf || !w->RtfBar) {
            failures += "\nthe record window shows no CV";
        } else {
            QTest::mouseClick(rtf->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
            idle();
            shot("w4-keys-rtf-window");
            failures += barFaults(*w, *w->RtfBar, *rtf, "\nrecord window: ");
        }
        w->OkButt.click();
        idle();
    };
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(6, 6));
    idle();
    m.mnuFolderLayout2.Item(4).trigger();  // Layout: List only
    idle();
    shot("w4-keys-rtf-list-only");
    if (m.RtfBar->RTBox.isVisible()) failures += "\nthe bar still shows over the list alone";
    openFirstRowWithEnter();
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "no record window opened";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Nothing shows below the bottom bar: the record window's buttons, the
// main window's status bar.

// A widget's part a user sees, in global coordinates: its rectangle cut by
// every parent's.
QRect seenPart(const QWidget& w) {
    QRect r(w.mapToGlobal(QPoint(0, 0)), w.size());
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow()) break;
    }
    return r;
}

std::string widgetName(const QWidget& w) {
    std::string out = std::string(w.metaObject()->className()) + " \"" + w.objectName().toStdString() + "\"";
    if (const QWidget* p = w.parentWidget())
        out += " in " + std::string(p->metaObject()->className()) + " \"" + p->objectName().toStdString() + "\"";
    return out;
}

// What is wrong at the bottom of a window: the bar must be its last strip,
// ending on the last row of the window's client area (what shows below that
// row is the frame the window manager draws), and no other visible control
// (than what holds the bar or what the bar holds) may show below the bar or
// reach into it.
std::string belowBar(QWidget& window, QWidget& bar, const std::string& where) {
    std::string out;
    const QRect barRect(bar.mapToGlobal(QPoint(0, 0)), bar.size());
    const int lastRow = window.mapToGlobal(QPoint(0, window.height() - 1)).y();
    if (barRect.bottom() != lastRow)
        out += where + "the bar ends on row " + std::to_string(barRect.bottom()) + ", the window on row " +
               std::to_string(lastRow);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w == &bar || bar.isAncestorOf(w) || w->isAncestorOf(&bar) || w->isWindow()) continue;
        if (w->objectName() == QLatin1String("PleaseWaitPic") || w->objectName() == QLatin1String("NotifyPic"))
            continue;
        const QRect seen = seenPart(*w);
        if (seen.isEmpty()) continue;
        if (seen.bottom() > barRect.bottom())
            out += where + widgetName(*w) + " shows below the bar (" + std::to_string(seen.bottom() - barRect.bottom()) +
                   " pixels)";
        else if (seen.intersects(barRect))
            out += where + widgetName(*w) + " reaches into the bar (" +
                   std::to_string(seen.bottom() - barRect.top() + 1) + " pixels of " + std::to_string(seen.width()) +
                   " at " + std::to_string(seen.left() - barRect.left()) + ")";
    }
    return out;
}

TEST(Accept, W4KeysNothingBelowTheBottomBars) {
    MainForm& m = mainWindow();
    std::string failures;
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    // The record window, opened on a client from the list.
    bool opened = false;
    answers.onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) return;
        opened = true;
        idle();
        shot("w4-keys-strip-record-window");
        failures += belowBar(*w, w->ButtonsPic, "\nrecord window: ");
        w->OkButt.click();
        idle();
    };
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    m.mnuFolderLayout2.Item(4).trigger();  // Layout: List only
    idle();
    openFirstRowWithEnter();
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "no record window opened";

    // The main window, small and usual, with the list alone and with the
    // form below it.
    const struct {
        int w, h;
        int layout;  // the Layout menu's item
    } sizes[] = {{520, 360, 4}, {520, 360, 0}, {760, 480, 0}, {1024, 768, 0}};
    for (const auto& size : sizes) {
        acc::resizeMain(size.w, size.h);
        for (const char* folder : {"Clients", "Translators"}) {
            if (!acc::selectFolder(QString::fromLatin1(folder))) continue;
            idle();
            m.mnuFolderLayout2.Item(size.layout).trigger();
            idle();
            const std::string where = "\n" + std::to_string(size.w) + "x" + std::to_string(size.h) + " layout " +
                                      std::to_string(size.layout) + " " + folder + ": ";
            shot("w4-keys-strip-" + std::to_string(size.w) + "-" + std::to_string(size.layout) + "-" + folder);
            failures += belowBar(m, m.MainStatus, where);
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
