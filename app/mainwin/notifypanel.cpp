// The main window's notification panel and user menu (see notifypanel.h).
#include "mainwin/notifypanel.h"

#include "mainwin/mainform.h"
#include "sheets/mainsurface.h"
#include "ui/geometry.h"
#include "views/mymenu.h"
#include "views/notify.h"

namespace {

// The link labels' colour: dark blue.
constexpr int32_t kNotifyLinkColour = 0xC00000;
// Design captions; the shown texts are set when the panel is drawn.
constexpr const char* kNotifyLabCaptions[4] = {"View help topic...", "Hide All", "Hide",
                                               "Show Next"};

}  // namespace

void mwAttachNotifyPanel(MainForm& m) {
    constexpr int px = TwipsPerPixelX;
    m.NotifyText.setObjectName(QStringLiteral("NotifyText"));
    m.NotifyText.setReadOnly(true);
    m.NotifyText.setFrameShape(QFrame::NoFrame);
    m.NotifyText.Move(4 * px, 24 * px, 192 * px, 34 * px);
    m.NotifyText.show();
    // The link at the bottom left; show next, hide and hide all from the
    // right.
    const int lefts[4] = {4, 56, 102, 146};
    for (int i = 0; i < 4; ++i) {
        Label& l = m.NotifyLab[i];
        l.setObjectName(QStringLiteral("NotifyLab%1").arg(i));
        l.SetCaption(kNotifyLabCaptions[i]);
        l.SetBackStyle(0);
        l.SetForeColor(kNotifyLinkColour);
        l.setCursor(Qt::PointingHandCursor);
        l.Move(lefts[i] * px, 62 * px, (i == 0 ? 50 : 44) * px, 15 * px);
        l.SetVisible(i != 0);
        QObject::connect(&l, &Label::Click, &m, [i] { frNotifyLabClick(i); });
    }
    QObject::connect(&m.StatusLab[2], &Label::Click, &m, [] { frNotifyStatusClick(); });
    QObject::connect(&m.mnuMyMenu2, &MenuArray::Click, &m, [](int index) { ieMyMenuClick(index); });

    MainSurface& s = mainSurface();
    s.NotifyText = &m.NotifyText;
    for (int i = 0; i < 4; ++i) s.NotifyLab[static_cast<size_t>(i)] = &m.NotifyLab[i];
    s.mnuMyMenu = m.mnuMyMenu;
    s.mnuMyMenu2 = &m.mnuMyMenu2;
}
