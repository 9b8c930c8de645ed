// The export run in the real main window on a copy of the demo database:
// the folder "Clients" opened, its text-list template run by an "exportto"
// action line through the main window over the folder's records into a
// temporary file, compared byte for byte with the golden file; nothing but
// the one file is opened. The debug console's "Don't mail/ftp/etc" box
// stops a mailing before anything connects. A file set's query line over
// the Clients folder's three records attaches each record's file after the
// files of every other line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "actions/actionline.h"
#include "core/mailhooks.h"
#include "demowin_fixture.h"
#include "export/fileset.h"
#include "records/paramtexts.h"
#include "export/mailconnect.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "records/rulesets.h"
#include "records/selection.h"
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

TEST_F(ExportRunDemoTest, AFilesetQueryLineAddsTheAttachmentsOfItsRecords) {
    copyDemo("exportfileset.zqd");
    start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t folderId = RootNow.id;
    const int32_t formId = RecordNow.formId;

    // A stored query of every client in the folder.
    const int32_t ruleSetId = frNewRuleSet(formId);
    ASSERT_GT(ruleSetId, 0);
    RuleSet& set = RuleSetList.items[static_cast<size_t>(RuleSetList.count - 1)];
    Rule header;
    ParSet(header.props, "comment", "1");
    set.rules = {header};
    set.ruleCount = 1;
    QueryRec query;
    query.id = 9001;
    query.formId = formId;
    query.ruleSetId = ruleSetId;
    ParSet(query.props, "folder", std::to_string(folderId));
    if (Head.queries.size() <= static_cast<size_t>(Head.queryCount)) Head.queries.resize(Head.queryCount + 1);
    Head.queries[static_cast<size_t>(Head.queryCount)] = query;
    const int16_t queryIndex = Head.queryCount++;
    int32_t count = 0;
    std::vector<int32_t> ids, order;
    adQueryRecordIds(queryIndex, count, ids, order, VarFrame{}, RecordNow, kNoAnswer, kNoAnswer);
    ASSERT_EQ(count, 3);

    // Each client gets one attachment named after its id.
    QTemporaryDir in;
    const QString source = in.path() + "/scan.txt";
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("scan");
    }
    int32_t fileId = 0;
    ASSERT_TRUE(neStoreFile(1, source, fileId, false));
    std::vector<std::string> expected = {"scan.txt"};
    for (int32_t k = 0; k < count; ++k) {
        RecordRec rec;
        neLoadAdRec(ids[static_cast<size_t>(k)], rec, false, false);
        std::string att;
        const std::string name = "client" + std::to_string(rec.id) + ".pdf";
        ParSet(att, "filen", "1");
        ParSet(att, "file0id", std::to_string(fileId));
        ParSet(att, "file0addedfrom", "/in/" + name);
        adStoreData(rec, -10, att, -2);
        int32_t user = -1;
        neWriteRecord(rec, user);
        expected.push_back(name);
    }

    // The query's records are worked through after every line of the set,
    // so the disk file of the later line comes first.
    const std::string spec = "-" + fileSetSeparator() + "recs_by_query" + fileSetSeparator() + "9001" +
                             fileSetSeparator() + "*.pdf\r\n-" + fileSetSeparator() + "file" + fileSetSeparator() +
                             source.toStdString() + fileSetSeparator() + "*";
    std::vector<QString> files;
    toCreateFileset(spec, RecordNow, files, VarFrame{});
    std::vector<std::string> names;
    for (const QString& f : files) names.push_back(QFileInfo(f).fileName().toStdString());
    EXPECT_EQ(names, expected);
}

}  // namespace
