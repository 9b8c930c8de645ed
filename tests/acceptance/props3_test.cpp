// Acceptance check of the export template settings as a user reaches them:
// the export-template menu's text group opens the editor on the clients'
// text list; its Properties button opens the settings page, where the
// template is renamed, given the extension "csv" and told not to open the
// file; OK stores them into the template. A second opening is cancelled and
// changes nothing. The settings window gets the layout check. See
// docs/acceptance.md.
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "export/textoutform.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

const TextOutTemplate* clientTemplate(int16_t kind) {
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == kind) return &t;
    }
    return nullptr;
}

TEST(Accept, ExportTemplateSettingsPath) {
    MainForm& m = acc::mainWindow();
    idle();
    QAction& item = m.mnuDesigner2.Item(0);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isEnabled()));
    ASSERT_NE(clientTemplate(2), nullptr);
    std::string problems;
    acc::PathResponder path({"OptionsForm"});
    path.expect("TextOutForm", [&](QWidget& w) {
        auto& editor = static_cast<TextOutForm&>(w);
        idle();
        if (!editor.toButt[1]->isEnabled()) problems += "\nthe Properties button is disabled";
        click(*editor.toButt[1]);
        idle();
        click(*editor.toButt[1]);  // opened again and cancelled
        idle();
        shot("props3-editor-after");
        click(editor.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("props3-export-settings");
        if (f.OptTypeNow != 10) problems += "\nthe settings did not open on the export page";
        if (f.ExtText.isHidden() || f.NoOpenCheck.isHidden()) problems += "\na text template lacks its controls";
        if (!f.ReturnCheck.isHidden()) problems += "\na text template shows the HTML controls";
        if (f.ApplyButt.isEnabled()) problems += "\nApply is enabled on a page that writes at once";
        f.toNamText.setFocus();
        f.toNamText.selectAll();
        QTest::keyClicks(&f.toNamText, QStringLiteral("Client names"));
        f.ExtText.lineEdit()->selectAll();
        QTest::keyClicks(f.ExtText.lineEdit(), QStringLiteral("csv"));
        QTest::mouseClick(&f.NoOpenCheck, Qt::LeftButton, {}, QPoint(8, f.NoOpenCheck.height() / 2));
        idle();
        shot("props3-export-edited");
        click(f.OkButt);
    });
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        if (f.toNamText.Text() != "Client names") problems += "\nthe second opening lost the new name";
        f.toNamText.selectAll();
        QTest::keyClicks(&f.toNamText, QStringLiteral("Not kept"));
        click(f.CancelButt);
    });
    item.trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(problems, "");
    const TextOutTemplate* t = clientTemplate(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Client names");
    EXPECT_EQ(ParGet(t->settings, "ext"), "csv");
    EXPECT_EQ(ParGet(t->settings, "noopen"), "1");
}

}  // namespace
