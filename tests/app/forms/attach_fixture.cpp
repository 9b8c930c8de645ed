// The attachment and link tests' model.
#include "attach_fixture.h"

#include <QUrl>

#include "dialogs/rights.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "forms/formhooks.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records_fixture.h"
#include "ui/urlopen.h"

namespace kzmtest {

// Sets up the global state that attachment and link code reads, and gives the tests helpers to
// make, attach and read back files. SetUp builds on the database fixture and swaps the URL opener
// for one that records paths in opened_ instead of starting a program; TearDown undoes this and
// calls the base last.
void AttachTest::SetUp() {
    AccessDbTest::SetUp();
    // Texts the windows and actions show: "<id>/<line> ".
    for (int16_t id : {8, 1100, 1110, 1111, 1115, 1116, 1120, 1180, 1181, 525, 8480}) {
        std::vector<std::string> lines;
        for (int l = 0; l < 6; ++l) lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " ");
        setText(id, lines);
    }
    becomeUser(2);  // an admin: may change every record of folder 3
    suInitRights();
    OperationRights.fill(0);
    OperationRights[48] = 1;
    uiSetUrlOpener([this](const QUrl& url) {
        opened_.push_back(url.toLocalFile().toStdString());
        return true;
    });
    LastOnSelRecordId = 0;
}

void AttachTest::TearDown() {
    attFormUnload();
    attLinkHooksReset();
    formHooksReset();
    // The opener captured this fixture, so it must be dropped before the fixture is gone.
    uiSetUrlOpener({});
    OperationRights.fill(0);
    RightsEnabled.fill(0);
    LastOnSelRecordId = 0;
    AccessDbTest::TearDown();
}

std::string AttachTest::writeFile(const std::string& name, const QByteArray& content, const std::string& sub) {
    const QString folder = dir_.path() + "/" + QString::fromStdString(sub);
    QDir().mkpath(folder);
    const QString path = folder + "/" + QString::fromStdString(name);
    QFile f(path);
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
    // path still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path.toStdString();
}

std::string AttachTest::attachFiles(RecordRec& record, const std::vector<std::string>& names) {
    // Bodies are numbered body0, body1 and so on, so files can be told apart by content.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(adAddFileToRecord(record, QString::fromStdString(
                      writeFile(names[i], "body" + QByteArray::number(static_cast<int>(i))))),
                  -1);
    return adGetData(record, kAttachmentsField);
}

QByteArray AttachTest::readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kzmtest
