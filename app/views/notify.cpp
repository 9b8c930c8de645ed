// The notification list and the main window's notification panel (see
// notify.h).
#include "views/notify.h"

#include <QCursor>
#include <QLocale>
#include <QTime>

#include "actions/actionhooks.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/uithread.h"
#include "dialogs/help.h"
#include "dialogs/msgservice.h"
#include "forms/formglobals.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"
#include "views/strips.h"

// Queues messages for the user and shows them one at a time in a panel, beside a status label that
// counts the unseen ones. A message arrives through the sink, which moves it to the window's
// thread when needed, and frNotify then stores it and opens the panel. The hide and show-next
// clicks change the Seen flags, the current index or the panel's visibility, and frDrawNotifyPanel
// works out the labels afresh from that state. NotifyList has no lock, so it belongs to the
// window's thread. Its vector holds spare slots, so loops over messages run to count and not to
// the vector's size.
NotifyListRec NotifyList;

namespace {

// The panel's back colour, RGB(240, 240, 240).
constexpr int32_t kNotifyBack = 240 + 240 * 256 + 240 * 65536;
// Slots kept free ahead of the count before the list grows, and the slots
// beyond the count that a growth makes.
constexpr int32_t kNotifyGrowMargin = 5;
constexpr int32_t kNotifyGrowBy = 100;
// The most notifications kept: beyond it the oldest goes, so that a run
// that receives messages for days (or a flood of them) stays bounded.
constexpr int32_t kNotifyKeepMax = 500;

// The time text of now, as the platform writes times.
std::string notifyTimeText() {
    return codecFromQString(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
}

// A window without the panel counts as one whose panel is hidden.
bool notifyPanelVisible() {
    const Control* pic = mainSurface().NotifyPic;
    return pic && pic->Visible();
}

// Checks the index against the slots and not against count, so before the first message it answers
// the blank slot 0 and not null. The pointer holds only until frNotify next erases from or resizes
// the vector.
NotifyEntry* notifyCurrentEntry() {
    NotifyListRec& l = NotifyList;
    if (l.current < 0 || l.current >= static_cast<int32_t>(l.entries.size())) return nullptr;
    return &l.entries[static_cast<size_t>(l.current)];
}

// On an empty list this marks the blank slot 0, which does no harm because frNotify sets Seen back
// to 0 when it fills a slot.
void notifySetCurrentSeen() {
    if (NotifyEntry* e = notifyCurrentEntry()) e->Seen = -1;
}

void notifyHidePanel() {
    if (Control* pic = mainSurface().NotifyPic) pic->SetVisible(false);
}

// The lowest index of an unseen queued entry; -1 when none.
int32_t notifyFirstUnseen() {
    // Messages are stored in order of arrival, so the lowest index is the oldest unseen one.
    for (int32_t i = 0; i < NotifyList.count; ++i)
        if (NotifyList.entries[static_cast<size_t>(i)].Seen == 0) return i;
    return -1;
}

void notifySetLabel(Label* label, const std::string& caption) {
    if (label) label->SetCaption(caption);
}

void notifyShowLabel(Label* label, bool visible) {
    if (label) label->SetVisible(visible);
}

void notifyRunLink() {
    const NotifyEntry* e = notifyCurrentEntry();
    if (!e) return;
    if (e->Kind == "log") {
        suShowLogWindow();
    } else if (e->Kind == "help") {
        suShowHelp(e->LinkParam);
    } else if (e->Kind == "script") {
        VarFrame vars;
        bbSetVar(vars, "text", e->Text);
        bbSetVar(vars, "btext", e->LinkCaption);
        bbSetVar(vars, "pars", e->LinkParam);
        // The action line comes from the database's properties; the notification supplies just the
        // three variables.
        bbRunActionLineWithVars(ParGet(Head.props, "notify_script"), RecordNow,
                                actionHooks().mainHost(), vars, 0, -1);
    }
}

class NotifyPanelSink final : public NotificationSink {
public:
    void notify(const std::string& text, const std::string& sourceKind, const std::string& linkText,
                const std::string& linkAction, bool noLog) override {
        // txtDbLog and suReportFault hand a notice from another thread to
        // the window's: one that comes here from there went round them.
        if (!uiThreadCheck("the notification \"" + text + "\"")) {
            // Captures by value: the parameters are references to the caller's strings, which may
            // be gone by the time the window's thread runs this.
            uiHandToWindow([=] { frNotify(text, sourceKind, linkText, linkAction, noLog); });
            return;
        }
        frNotify(text, sourceKind, linkText, linkAction, noLog);
    }
};

// Registered by address, and frResetNotifications compares that address, so the object has to live
// for the whole run.
NotifyPanelSink gNotifySink;

}  // namespace

int32_t frUnseenNotifications() {
    int32_t unseen = 0;
    for (int32_t i = 0; i < NotifyList.count; ++i)
        if (NotifyList.entries[static_cast<size_t>(i)].Seen == 0) ++unseen;
    return unseen;
}

void frNotify(const std::string& text, const std::string& kind, const std::string& linkCaption,
              const std::string& linkParam, bool quiet) {
    NotifyListRec& l = NotifyList;
    // At 500 messages the oldest is erased and a blank slot is added at the end, which keeps the
    // vector's size. All indexes move down by one, so current follows its message; at 0 its
    // message was the one dropped, and it now points to the next.
    if (l.count >= kNotifyKeepMax) {
        l.entries.erase(l.entries.begin());
        l.entries.emplace_back();
        --l.count;
        if (l.current > 0) --l.current;
    }
    const auto lastIndex = static_cast<int32_t>(l.entries.size()) - 1;
    // At the start there are 11 slots, so lastIndex is 10; with count 5, 5 + 5 reaches it and the
    // vector grows to 5 + 100 + 1 = 106 slots. The next growth comes at count 100.
    if (l.count + kNotifyGrowMargin >= lastIndex)
        l.entries.resize(static_cast<size_t>(l.count + kNotifyGrowBy + 1));
    // Taken after the erase and the resize, either of which would leave an earlier reference
    // invalid.
    NotifyEntry& e = l.entries[static_cast<size_t>(l.count)];
    e.Text = text;
    e.Time = notifyTimeText();
    e.Kind = kind;
    e.LinkCaption = linkCaption;
    e.LinkParam = linkParam;
    e.Seen = 0;
    // Must come before count goes up, while count is still the index of the new entry. It must
    // also come before the panel is shown below, or the panel would always count as visible.
    if (!notifyPanelVisible()) l.current = l.count;
    ++l.count;
    if (!quiet) txtDbLog(text, "notify", false);
    frShowNotifyPanel();
}

void frShowNotifyPanel() {
    const NotifyEntry* e = notifyCurrentEntry();
    // Moves on only from a seen entry, so a message the user has not dealt with is not replaced by
    // a newer one.
    if (e && e->Seen != 0) {
        const int32_t i = notifyFirstUnseen();
        if (i >= 0) NotifyList.current = i;
    }
    if (Control* pic = mainSurface().NotifyPic) {
        pic->SetVisible(true);
        pic->widget().raise();
    }
    // Drawn last because the status label's look depends on whether the panel is visible.
    frDrawNotifyPanel();
}

void frDrawNotifyPanel() {
    MainSurface& s = mainSurface();
    auto* pic = dynamic_cast<PicBox*>(s.NotifyPic);
    if (!pic) return;
    const int32_t unseen = frUnseenNotifications();
    const bool visible = pic->Visible();
    // 1. The command labels.
    notifySetLabel(s.NotifyLab[3], txtGet(4910, 0));
    notifySetLabel(s.NotifyLab[2], txtGet(4910, 1));
    notifySetLabel(s.NotifyLab[1], txtGet(4910, 2));
    // Hiding all is offered only from two unseen entries up; for a single one the plain hide label
    // does the same.
    notifyShowLabel(s.NotifyLab[1], unseen > 1);
    // 2, 3. The status label: the count, a link while entries wait unseen
    // behind a hidden panel.
    if (Label* status = s.StatusLab2) {
        status->SetCaption(unseen > 0 || visible ? txtGet(4905, 0) + " " + std::to_string(unseen)
                                                 : txtGet(4905, 1));
        // With two unseen entries and the panel hidden, the label becomes a link showing 2; once
        // the panel opens it keeps the count but loses the link look.
        const bool link = !visible && unseen > 0;
        FontRec font = status->Font();
        // More than looks: frNotifyStatusClick reads this flag to decide whether a click opens the
        // panel.
        font.bold = link;
        status->SetFont(font);
        QFont qf = status->font();
        qf.setBold(link);
        qf.setUnderline(link);
        status->setFont(qf);
        // The link colour is borrowed from the panel's own link label; without that label, or
        // without a link, the colour is 0, black.
        status->SetForeColor(link && s.NotifyLab[0] ? s.NotifyLab[0]->ForeColor() : 0);
        if (link)
            status->setCursor(Qt::PointingHandCursor);
        else
            status->unsetCursor();
        status->SetVisible(true);
    }
    // 4. The title, and the show-next label.
    const std::string title =
        unseen > 1 ? txtGet(4900, 1) + " " + std::to_string(unseen) : txtGet(4900, 0);
    notifyShowLabel(s.NotifyLab[3], unseen > 1);
    // 5. The title strip over the whole panel.
    frPaintStrip(*pic, pic->Height(), pic->Width(), kNotifyBack, title, "",
                 static_cast<int16_t>(-20 * TwipsPerPixelX), "", -1, 0);
    // 6, 7. The panel's font and the entry's time and text.
    const NotifyEntry* e = notifyCurrentEntry();
    if (s.NotifyText) {
        FontRec font = s.NotifyText->Font();
        font.bold = false;
        pic->SetFont(font);
        s.NotifyText->SetBackColor(kNotifyBack);
        s.NotifyText->SetText(e ? e->Time + ": " + e->Text : std::string());
    }
    // 8. The link label.
    if (Label* link = s.NotifyLab[0]) {
        if (e && !e->LinkCaption.empty()) {
            link->SetCaption(e->LinkCaption);
            link->SetVisible(true);
        } else {
            link->SetVisible(false);
        }
    }
}

void frNotifyLabClick(int index) {
    NotifyListRec& l = NotifyList;
    switch (index) {
    case 0:
        notifyRunLink();
        return;
    case 1:
        for (int32_t i = 0; i < l.count; ++i) l.entries[static_cast<size_t>(i)].Seen = -1;
        // The panel is hidden before the redraw at the end, which reads its visibility to style
        // the status label.
        notifyHidePanel();
        notifySetCurrentSeen();
        break;
    case 2:
        notifyHidePanel();
        notifySetCurrentSeen();
        break;
    case 3: {
        // Marked seen before the search, which could otherwise find the same entry again.
        notifySetCurrentSeen();
        const int32_t i = notifyFirstUnseen();
        if (i < 0) return;
        l.current = i;
        break;
    }
    default:
        return;
    }
    frDrawNotifyPanel();
}

void frNotifyStatusClick() {
    const Label* status = mainSurface().StatusLab2;
    if (status && status->Font().bold) frShowNotifyPanel();
}

void frInstallNotifications() {
    setNotificationSink(&gNotifySink);
}

void frResetNotifications() {
    // Only this file's own sink is taken out; another one registered since then stays in place.
    if (notificationSink() == &gNotifySink) setNotificationSink(nullptr);
    NotifyList = NotifyListRec{};
}
