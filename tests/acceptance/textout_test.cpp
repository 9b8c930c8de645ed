// Acceptance check of the export template editor as a user reaches it: the
// export-template menu's text group opens the editor on the clients' text
// list; its layout is checked, part 2 is edited by typing, Preview shows
// the edited text in its window, Close hides the window; the database closed and read
// again holds the edit. See docs/acceptance.md.
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/textoutform.h"
#include "export/textpreview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "responder.h"
#include "ui/urlopen.h"

namespace {

using acc::idle;
using acc::shot;

const TextOutTemplate* clientList() {
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == 2) return &t;
    }
    return nullptr;
}

TEST(Accept, TextOutEditorEditAndPreview) {
    MainForm& m = acc::mainWindow();
    idle();
    QAction& item = m.mnuDesigner2.Item(0);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    ASSERT_NE(clientList(), nullptr);
    std::vector<QUrl> opened;
    uiSetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    std::string faults;
    acc::PathResponder path({"TextOutForm"});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& form = static_cast<TextOutForm&>(w);
        idle();
        shot("textout-opened");
        const std::vector<std::string> found = acc::layoutFaults(w);
        if (!found.empty()) faults = acc::describeFaults("editor", found);
        const TreeNode part = form.ArList.Node("area1");
        ASSERT_TRUE(part);
        QTest::mouseClick(form.ArList.viewport(), Qt::LeftButton, {}, form.ArList.NodeRectPx(part).center());
        idle();
        form.ArEditText.setFocus();
        form.ArEditText.moveCursor(QTextCursor::End);
        QTest::keyClicks(&form.ArEditText, "-edited");
        idle();
        shot("textout-edited");
        QTest::mouseClick(&form.PreviewButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&form.OkButt, Qt::LeftButton);
    });
    // Preview shows the text in a window of its own; nothing is opened.
    QString previewed;
    path.expect(kTextPreviewObjectName, [&](QWidget& w) {
        if (auto* text = w.findChild<QPlainTextEdit*>(QLatin1String(kTextPreviewTextObjectName)))
            previewed = text->toPlainText();
        shot("textout-preview");
        w.close();
    });
    item.trigger();
    idle();
    uiSetUrlOpener({});
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(faults, "");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(previewed.contains(QStringLiteral("-edited"))) << previewed.toStdString();
    const std::string edited = clientList()->parts[1];
    ASSERT_GE(edited.size(), 7u);
    EXPECT_EQ(edited.substr(edited.size() - 7), "-edited");
    // File > Close stores the forms; the recent-files entry opens it again.
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen));
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(NoDatabaseOpen)));
    ASSERT_NE(clientList(), nullptr);
    EXPECT_EQ(clientList()->parts[1], edited);
}

}  // namespace
