// The export template editor in the real main window on a copy of the demo
// database: opened from the export-template menu on the text group, part 2
// of the clients' text list edited, Preview run, the window closed; after
// the database is closed and read again the edit is there.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include <vector>

#include "demowin_fixture.h"
#include "export/textoutform.h"
#include "export/textpreview.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

class TextOutDemoTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        toUnloadEditor();
        DemoWindowTest::TearDown();
    }
};

const TextOutTemplate* clientList() {
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == 2) return &t;
    }
    return nullptr;
}

TEST_F(TextOutDemoTest, AnEditMadeInTheEditorIsStoredWithTheDatabase) {
    copyDemo("textout.zqd");
    MainForm& m = start();
    ASSERT_NE(clientList(), nullptr);
    std::vector<QUrl> opened;
    uiSetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    kzmtest::ScriptedModals modals;
    std::string shownTitle;
    modals.expect("TextOutForm", [&](QWidget& w) {
        auto& form = static_cast<TextOutForm&>(w);
        shownTitle = form.windowTitle().toStdString();
        ASSERT_GE(form.TmpCombo.ListCount(), 1);
        EXPECT_EQ(form.TmpCombo.List(form.TmpCombo.ListIndex()).rfind("Clients::", 0), 0u);
        const TreeNode part = form.ArList.Node("area1");
        ASSERT_TRUE(part);
        QTest::mouseClick(form.ArList.viewport(), Qt::LeftButton, {}, form.ArList.NodeRectPx(part).center());
        ASSERT_EQ(form.CurrentPart(), 1);
        form.ArEditText.moveCursor(QTextCursor::End);
        QTest::keyClicks(&form.ArEditText, "-edited");
        form.PreviewButt.Press();
        form.OkButt.Press();
    });
    // The preview shows the text in its own window: nothing is opened.
    QString previewed;
    modals.expect(kTextPreviewObjectName, [&](QWidget& w) {
        if (auto* box = w.findChild<QPlainTextEdit*>(QLatin1String(kTextPreviewTextObjectName)))
            previewed = box->toPlainText();
        w.close();
    });
    m.mnuDesigner2.Item(0).trigger();
    modals.verifyAllConsumed();
    uiSetUrlOpener({});
    EXPECT_EQ(shownTitle, "Export templates: Text files");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(previewed.contains(QStringLiteral("-edited"))) << previewed.toStdString();
    const std::string edited = clientList()->parts[1];
    EXPECT_EQ(edited.substr(edited.size() - 7), "-edited");

    ASSERT_TRUE(neCloseDB());
    kzmtest::resetPersistModel();
    neLoadDB(db_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_NE(clientList(), nullptr);
    EXPECT_EQ(clientList()->parts[1], edited);
}

}  // namespace
