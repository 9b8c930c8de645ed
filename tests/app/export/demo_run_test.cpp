// The export run in the real main window on a copy of the demo database:
// the folder "Clients" opened, its text-list template run by an "exportto"
// action line through the main window over the folder's records into a
// temporary file, compared byte for byte with the golden file; nothing but
// the one file is opened. The debug console's "Don't mail/ftp/etc" box
// stops a mailing before anything connects.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "actions/actionline.h"
#include "core/mailhooks.h"
#include "demowin_fixture.h"
#include "export/mailconnect.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "forms/formglobals.h"
#include "ui/urlopen.h"

namespace {

class ExportRunDemoTest : public kzmtest::DemoWindowTest {};

TEST_F(ExportRunDemoTest, TheClientListRunsIntoItsGoldenFile) {
    copyDemo("exportrun.zqd");
    MainForm& m = start();
    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    });
    ASSERT_TRUE(openFolder("Clients"));
    int32_t formId = 0, templateNumber = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        const FormRec& f = FormsTable[static_cast<size_t>(i)];
        if (f.name != "Clients") continue;
        formId = f.id;
        for (const TextOutTemplate& t : f.templates)
            if (t.kind == 2) templateNumber = t.number;
    }
    ASSERT_GT(templateNumber, 0);

    QTemporaryDir out;
    const QString path = out.path() + "/clients.txt";
    const std::string line = bbBuildActionLine(
        "exportto", {neTextOutKey(formId, templateNumber), "2", path.toStdString(), ""});
    RecordRec context = RecordNow;
    VarFrame vars;
    bbRunActionLineWithVars(line, context, &m, vars, 0, 0);
    uiSetUrlOpener({});

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(KZM_EXPORT_GOLDEN) + "/clients_list.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), golden.readAll());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], path);
}

TEST_F(ExportRunDemoTest, TheDebugConsolesMailingBoxStopsAMailing) {
    copyDemo("exportmail.zqd");
    MainForm& m = start();
    std::vector<std::string> calls;
    mailHooks().signOn = [&calls] {
        calls.push_back("signOn");
        return true;
    };
    mailHooks().prepare = [&calls](std::string&) {
        calls.push_back("prepare");
        return true;
    };
    std::string settings;
    const VarFrame vars;
    m.DebugCheck[2].SetValue(1);
    EXPECT_FALSE(toConnectMail(settings, RecordNow, vars, false));
    EXPECT_TRUE(calls.empty());
    m.DebugCheck[2].SetValue(0);
    EXPECT_TRUE(toConnectMail(settings, RecordNow, vars, false));
    EXPECT_EQ(calls, (std::vector<std::string>{"signOn", "prepare"}));
    mailHooksReset();
}

}  // namespace
