// The text fields' right-click menu: a right click on a text field reaches
// the host (not the designer's); the menu offers the edit commands in the
// control's state, the field's own command by its kind and "Check
// spelling" on a field checked on leaving; the chosen command acts on the
// control.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/spellcheck.h"
#include "elmenus_fixture.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/hostform.h"
#include "forms/elsetup.h"
#include "forms/placeform.h"
#include "forms/textmenu.h"
#include "ui/richtextbox.h"
#include "ui/textboxm.h"

namespace kzmtest {
namespace {

// A spell check that answers with fixes made from the checked text.
class ScriptedSpelling final : public SpellCheckService {
public:
    // Registers itself for its own lifetime: the constructor hands its address over and the
    // destructor sets the service back to null, not to whatever was there before. Use one at a
    // time, and declare it before the clicks that need it.
    ScriptedSpelling() { setSpellCheckService(this); }
    ~ScriptedSpelling() override { setSpellCheckService(nullptr); }
    // A copy's destructor would also set the service to null, while the first object was still in
    // use.
    ScriptedSpelling(const ScriptedSpelling&) = delete;
    ScriptedSpelling& operator=(const ScriptedSpelling&) = delete;
    // Texts received, one entry for each call, so its size tells how often a check ran.
    std::vector<std::string> checked;
    // Reports just the first "Teh", as offset, length and replacement: "see Teh dog" gives offset
    // 4, length 3, "The". A text without it gives an empty list, but is still recorded as checked.
    std::vector<SpellFix> checkSpelling(const std::string& text) override {
        checked.push_back(text);
        const size_t at = text.find("Teh");
        if (at == std::string::npos) return {};
        return {{static_cast<int32_t>(at), 3, "The"}};
    }
};

// Adds a password field and a multi-line field to the base fixture's form, and turns a right click
// into a list of captions and states that the tests can compare.
class TextMenuTest : public ElMenusTest {
protected:
    // Element ids, not positions; control() converts them with indexOf(). SetUp creates kSecret
    // and kMemo itself.
    enum : int32_t { kName = 1, kBorn = 5, kTotal = 10, kSecret = 40, kMemo = 41 };

    void SetUp() override {
        ElMenusTest::SetUp();
        // The tests pick and compare menu items by these exact captions, so a changed word here
        // has to change in the expectations too.
        setText(8600, {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select all", "Check spelling",
                       "Edit the formula...", "Choose a date...", "Copy the password"});
        FormRec& person = FormsTable[1];
        person.elements.push_back(makeElement(kSecret, kElText, "Secret", {{"ttype", "1"}}));
        person.elements.push_back(makeElement(kMemo, kElMultiText, "Memo"));
        // Visits the two elements just added. The two pushes above keep size() - 2 from wrapping
        // below zero.
        for (size_t i = person.elements.size() - 2; i < person.elements.size(); ++i) {
            person.elements[i].width = 1500;
            person.elements[i].height = 300;
            // The top follows from the index: a step of 350 against a height of 300 leaves 50
            // between the two boxes.
            person.elements[i].top = static_cast<int32_t>(i) * 350;
        }
        // The count is a separate field that push_back does not touch, so it is set again once
        // both elements are in.
        person.elementCount = static_cast<int16_t>(person.elements.size());
    }
    void TearDown() override {
        // The clipboard is shared by the whole application; text left there would change the state
        // of Paste in a later test.
        QApplication::clipboard()->clear();
        ElMenusTest::TearDown();
    }

    // Gives null when the element has no control, so tests that use the widget directly assert on
    // it first.
    QWidget* control(int32_t elementId) {
        Control* c = frElObj(*host, indexOf(elementId));
        return c ? &c->widget() : nullptr;
    }
    // The right click on an element's control: the menu shown, what it
    // offered (visible items: caption and whether enabled), the item whose
    // caption is chosen triggered.
    struct Offer {
        std::string caption;
        bool enabled;
    };
    // The callback in choose fills the list while elTextContextMenu runs. Each item is recorded
    // before it is triggered, so the result shows the state before the command acted. An empty
    // caption chooses nothing.
    std::vector<Offer> rightClick(int32_t elementId, const std::string& chosen = {}) {
        std::vector<Offer> offers;
        choose = [&](QMenu& menu) {
            for (QAction* a : menu.actions()) {
                if (!a->isVisible() || a->isSeparator() || a->menu()) continue;
                offers.push_back({a->text().toStdString(), a->isEnabled()});
                // No isEnabled() test stands before the trigger, so choosing a greyed item really
                // tries the command; the locked-field checks build on that.
                if (!chosen.empty() && a->text().toStdString() == chosen) a->trigger();
            }
        };
        elTextContextMenu(*host, rec, control(elementId), 150, 150);
        // The callback refers to this call's local variables and must not outlive it.
        choose = nullptr;
        return offers;
    }
    static std::vector<std::string> captions(const std::vector<Offer>& offers) {
        std::vector<std::string> out;
        for (const Offer& o : offers) out.push_back(o.caption);
        return out;
    }
    // A caption that is missing fails the test here; otherwise the returned false would let an
    // EXPECT_FALSE pass for an item that was not offered at all.
    static bool enabled(const std::vector<Offer>& offers, const std::string& caption) {
        for (const Offer& o : offers)
            if (o.caption == caption) return o.enabled;
        ADD_FAILURE() << caption << " not offered";
        return false;
    }
};

// Compared as a whole vector, so the order counts as well as the captions.
const std::vector<std::string> kEditItems = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select all"};

// Takes the items by value, which leaves kEditItems as it is, and appends the extras: the field's
// own command is expected after the edit commands.
std::vector<std::string> with(std::vector<std::string> items, const std::vector<std::string>& more) {
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

TEST_F(TextMenuTest, ARightClickReachesTheRecordHostsButNotTheDesigner) {
    for (const HostKind kind : {HostKind::Record, HostKind::Main, HostKind::Designer}) {
        showOn(kind);
        host->show();
        for (const int32_t id : std::vector<int32_t>{kName, kMemo, kRich}) {
            QWidget* w = control(id);
            ASSERT_TRUE(w) << id;
            host->events.clear();
            // Emitting the signal by hand skips the policy Qt consults on a real click, which is
            // why the policy is checked separately below.
            emit w->customContextMenuRequested(QPoint(5, 6));
            const bool routed = !host->events.empty() && host->events.back().type == ElEventType::ContextMenu;
            EXPECT_EQ(routed, kind != HostKind::Designer) << "element " << id << " host " << static_cast<int>(kind);
            if (routed) {
                EXPECT_EQ(host->events.back().x, 5);
                EXPECT_EQ(host->events.back().y, 6);
            }
            EXPECT_EQ(w->contextMenuPolicy() == Qt::CustomContextMenu, kind != HostKind::Designer);
        }
    }
}

// The menu's popup takes the keyboard from the field for a while: that is
// no leaving (no commit, no spell check, the selection kept); Tab,
// Shift+Tab and a click elsewhere are.
TEST_F(TextMenuTest, APopupOverTheFieldIsNoLeavingOfIt) {
    showOn(HostKind::Record);
    host->show();
    struct Case {
        Qt::FocusReason reason;
        bool routed;
    } cases[] = {
        {Qt::PopupFocusReason, false},
        {Qt::TabFocusReason, true},
        {Qt::BacktabFocusReason, true},
        {Qt::MouseFocusReason, true},
    };
    for (const int32_t id : std::vector<int32_t>{kName, kMemo, kRich}) {
        for (const Case& c : cases) {
            for (const QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
                host->events.clear();
                QFocusEvent event(type, c.reason);
                // Delivered directly and at once, without moving the real focus, so the reason
                // carried by the event is what differs between the cases.
                QApplication::sendEvent(control(id), &event);
                EXPECT_EQ(!host->events.empty(), c.routed) << "element " << id << " reason " << c.reason;
            }
        }
    }
}

TEST_F(TextMenuTest, TheMenuOffersTheEditCommandsAndTheFieldsOwnCommand) {
    ScriptedSpelling spelling;
    setOption(kMemo, "tspellcheck", "1");
    struct Case {
        const char* what;
        HostKind host;
        int32_t element;
        std::vector<std::string> offered;
    } cases[] = {
        {"plain text", HostKind::Record, kName, kEditItems},
        {"date", HostKind::Record, kBorn, with(kEditItems, {"Choose a date..."})},
        {"password", HostKind::Record, kSecret, with(kEditItems, {"Copy the password"})},
        {"formula on the main window", HostKind::Main, kTotal, with(kEditItems, {"Edit the formula..."})},
        {"formula in a record window", HostKind::Record, kTotal, kEditItems},
        {"multi-line checked on leaving", HostKind::Record, kMemo, with(kEditItems, {"Check spelling"})},
        {"rich text not checked", HostKind::Record, kRich, kEditItems},
    };
    for (const Case& c : cases) {
        showOn(c.host);
        host->show();
        const std::vector<Offer> offers = rightClick(c.element);
        EXPECT_EQ(captions(offers), c.offered) << c.what;
        ASSERT_FALSE(popups.empty()) << c.what;
        EXPECT_EQ(popups.back().menu, "mnuElPopup") << c.what;
    }
    // Without a spell check registered the item goes.
    setSpellCheckService(nullptr);
    // kMemo still has its option set, so the absent service alone accounts for the missing item.
    showOn(HostKind::Record);
    EXPECT_EQ(captions(rightClick(kMemo)), kEditItems);
}

TEST_F(TextMenuTest, TheEditCommandsFollowTheControlsState) {
    showOn(HostKind::Record);
    host->show();
    auto* name = qobject_cast<QLineEdit*>(control(kName));
    ASSERT_TRUE(name);
    QApplication::clipboard()->clear();
    name->setText(QStringLiteral("Ann Lee"));
    // Selects "Ann", leaving " Lee" once it is cut.
    name->setSelection(0, 3);
    std::vector<Offer> offers = rightClick(kName);
    EXPECT_TRUE(enabled(offers, "Cut"));
    EXPECT_TRUE(enabled(offers, "Copy"));
    EXPECT_TRUE(enabled(offers, "Delete"));
    EXPECT_FALSE(enabled(offers, "Paste")) << "nothing on the clipboard";

    // Cut takes the selection to the clipboard; Paste puts it back at the
    // end; Undo is then offered.
    rightClick(kName, "Cut");
    EXPECT_EQ(name->text(), QStringLiteral(" Lee"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ann"));
    // Moves the cursor to the end without selecting, so the paste appends: " Lee" becomes "
    // LeeAnn".
    name->end(false);
    offers = rightClick(kName, "Paste");
    EXPECT_EQ(name->text(), QStringLiteral(" LeeAnn"));
    EXPECT_TRUE(enabled(rightClick(kName), "Undo"));
    rightClick(kName, "Select all");
    EXPECT_EQ(name->selectedText(), name->text());
    // Works on the selection the previous command left, hence the empty text.
    rightClick(kName, "Delete");
    EXPECT_EQ(name->text(), QString());

    // A locked field: only copying and selecting.
    name->setText(QStringLiteral("Ann"));
    // With a selection here and text on the clipboard below, Cut, Delete and Paste would have
    // something to act on; the lock is what greys them.
    name->selectAll();
    name->setReadOnly(true);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    offers = rightClick(kName);
    for (const char* item : {"Undo", "Redo", "Cut", "Paste", "Delete"}) EXPECT_FALSE(enabled(offers, item)) << item;
    EXPECT_TRUE(enabled(offers, "Copy"));
    rightClick(kName, "Delete");
    EXPECT_EQ(name->text(), QStringLiteral("Ann")) << "a locked field keeps its text";

    // A password is neither cut nor copied as text.
    auto* secret = qobject_cast<QLineEdit*>(control(kSecret));
    ASSERT_TRUE(secret);
    secret->setText(QStringLiteral("pw"));
    // Selected, so that a lack of selection cannot be why Cut and Copy are greyed.
    secret->selectAll();
    offers = rightClick(kSecret);
    EXPECT_FALSE(enabled(offers, "Cut"));
    EXPECT_FALSE(enabled(offers, "Copy"));
}

TEST_F(TextMenuTest, CheckSpellingFixesTheFieldsText) {
    ScriptedSpelling spelling;
    setOption(kMemo, "tspellcheck", "1");
    setOption(kRich, "tspellcheck", "1");
    showOn(HostKind::Record);
    host->show();
    auto* memo = qobject_cast<TextBoxM*>(control(kMemo));
    auto* rich = qobject_cast<RichTextBox*>(control(kRich));
    ASSERT_TRUE(memo && rich);
    memo->setPlainText(QStringLiteral("Teh cat"));
    rich->setPlainText(QStringLiteral("see Teh dog"));
    rightClick(kMemo, "Check spelling");
    rightClick(kRich, "Check spelling");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("The cat"));
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("see The dog"));
    // One check for each chosen command; filling the boxes and opening the menus added none.
    EXPECT_EQ(spelling.checked.size(), 2u);

    // A locked field offers the check greyed and is not checked.
    memo->setPlainText(QStringLiteral("Teh"));
    memo->SetLocked(true);
    // The greyed item is triggered as well, so the unchanged text below shows that the command did
    // nothing.
    EXPECT_FALSE(enabled(rightClick(kMemo, "Check spelling"), "Check spelling"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Teh"));
}

TEST_F(TextMenuTest, TheLinkItemsAndTheTextItemsNeverShowTogether) {
    showOn(HostKind::Record);
    host->show();
    const std::vector<Offer> text = rightClick(kName);
    for (const Offer& o : text) EXPECT_EQ(o.caption.find("802/"), std::string::npos) << o.caption;
    // Comes after the text menu on purpose: that one has made its items visible, and this popup
    // has to hide them again.
    elPopupMenu(indexOf(kMail), *host, rec, "butt", true, "");
    for (int i = kTextUndo; i <= kTextCheckSpelling; ++i)
        EXPECT_FALSE(elementMenus().mnuText.Item(i).isVisible()) << i;
}

}  // namespace
}  // namespace kzmtest
