// The acceptance checks' way through the form designer: a responder that
// runs a walk on the designer window when it opens modally (once), closes
// it as a user would, and hands every other window on; the FormsTable
// slot of a form by name; and a click on a page of the property panel.
#pragma once

#include <QAction>
#include <QTest>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "designer/designerform.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/geometry.h"

namespace acc {

class DesignerWalk final : public ScopedResponder {
public:
    explicit DesignerWalk(std::function<void(DesignerForm&)> walk) : walk_(std::move(walk)) {}

    void modalOpened(QWidget& window) override {
        if (auto* d = qobject_cast<DesignerForm*>(&window); d && !walked) {
            walked = true;
            walk_(*d);
            if (d->isVisible()) d->close();
            return;
        }
        passOn(window);
    }
    bool walked = false;

private:
    std::function<void(DesignerForm&)> walk_;
};

// The FormsTable slot of the form named name; 0 when there is none.
inline int32_t formSlotNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

// Opens the form designer as a user does, with the Tools menu's "Form
// designer..." (the walk runs on it while it is open), and waits for the
// program to come to rest; true when the walk ran.
inline bool openDesigner(const DesignerWalk& walk) {
    QAction* entry = menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    if (!entry) return false;
    prepareMenu(*mainWindow().mnuMod);
    entry->trigger();
    idle();
    return walk.walked;
}

// Puts the form named name on the canvas by a click on its node in the
// forms tree.
inline void clickFormInTree(DesignerForm& d, const std::string& name) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == name)
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
    }
    settle(300);
}

// Shows the panel's page of key by a click on its entry in the page list;
// true when the page list then has that entry selected.
inline bool clickPage(DesignerForm& d, const char* key) {
    const ListItem item = d.ElPropList.Item(key);
    if (!item) return false;
    const QPoint at(uiTwipsToPx(item.Left() + item.Width() / 2), uiTwipsToPx(item.Top() + item.Height() / 2));
    QTest::mouseClick(d.ElPropList.viewport(), Qt::LeftButton, {}, at);
    settle(150);
    return d.ElPropList.SelectedItem().Key() == key;
}

}  // namespace acc
