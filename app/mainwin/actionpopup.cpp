// The drop-down menu as the pop-up list of a variable choice.
#include "actionpopup.h"

#include <QCursor>
#include <QMenu>

#include "actions/dialoghooks.h"
#include "mainform.h"

namespace {

// The tag of the items that offer a variable's value.
constexpr const char* kVarListTag = "bbEnterVarList";

// Shows texts as the drop-down's items 0..n-1 (the items beyond hidden) at
// the mouse; the index chosen, -1 when closed without a choice.
int32_t popupChoice(const std::vector<std::string>& texts) {
    MainForm& m = mwMainForm();
    for (int i = 1; m.ubMenuItem.Exists(i); ++i) m.ubMenuItem.Item(i).setVisible(false);
    for (size_t i = 0; i < texts.size(); ++i) {
        QAction& item = m.ubMenuItem.Item(static_cast<int>(i));
        m.ubMenuItem.SetCaption(static_cast<int>(i), texts[i]);
        item.setData(QString::fromLatin1(kVarListTag));
        item.setVisible(true);
    }
    m.ubDropDown->setProperty("Tag", QStringLiteral("-1"));
    const QAction* chosen = m.ubDropDown->exec(QCursor::pos());
    if (!chosen) return -1;
    for (size_t i = 0; i < texts.size(); ++i)
        if (&m.ubMenuItem.Item(static_cast<int>(i)) == chosen) {
            m.ubDropDown->setProperty("Tag", QString::number(i));
            return static_cast<int32_t>(i);
        }
    return -1;
}

}  // namespace

void mwInstallActionPopup() {
    ActionDialogHooks& h = actionDialogHooks();
    h.popupChoice = popupChoice;
    h.setInputTitle = [](const std::string& title) {
        std::string t = title;
        mwSetInputTexts(t);
    };
}
