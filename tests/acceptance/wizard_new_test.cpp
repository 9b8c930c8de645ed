// Acceptance check of the new-folder wizard as a user reaches it: the Add
// menu's wizard entry on the Clients folder, the HTML page option, a name
// typed, Finish; the text-formula editor asks for the page's text, and the
// main window then shows the new page folder. See docs/acceptance.md.
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "designer/tfform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "responder.h"
#include "wizards/newfolderpage.h"
#include "wizards/wizform.h"

namespace {

using acc::settle;
using acc::shot;

void click(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton);
    settle(150);
}

}  // namespace

TEST(Accept, NewFolderWizardMakesAPageFolder) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    settle(300);
    const int32_t parent = RootNow.parentId;
    acc::prepareMenu(*m.mnuAdd);
    QAction& item = m.mnuAddFolder.Item(2);
    ASSERT_TRUE(item.isVisible() && item.isEnabled()) << "Add shows no enabled folder wizard entry";

    std::string failures;
    acc::PathResponder path({kWizardObjectName, "TFForm"});
    path.expect(kWizardObjectName, [&](QWidget& w) {
        auto& wiz = static_cast<WizardForm&>(w);
        auto& page = *static_cast<NewFolderPage*>(wiz.Page());
        settle(300);
        shot("wizard-new-folder-opened");
        for (const std::string& f : acc::layoutFaults(w)) failures += "\nlayout: " + f;
        // A click on the option's round button, as a user clicks it.
        QTest::mouseClick(&page.RootOpt[1], Qt::LeftButton, {}, QPoint(8, page.RootOpt[1].height() / 2));
        settle(150);
        page.RootText[0].setFocus();
        page.RootText[0].selectAll();
        QTest::keyClicks(&page.RootText[0], QStringLiteral("Welcome page"));
        shot("wizard-new-folder-filled");
        click(wiz.FinButt);
    });
    path.expect("TFForm", [&](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        f.CodeText.setFocus();
        QTest::keyClicks(&f.CodeText, QStringLiteral("Hello from the wizard"));
        click(f.OkButt);
    });
    item.trigger();
    settle(600);
    shot("wizard-new-folder-made");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(failures, "");
    EXPECT_EQ(RootNow.name, "Welcome page");
    EXPECT_EQ(RootNow.parentId, parent);
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "1");
    EXPECT_EQ(ParGet(made.props, "html_text"), "Hello from the wizard");
}
