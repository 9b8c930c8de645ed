// The attachment and link tests' model: the access tests' database (records
// 10..14 in folder 3, record 20 in the hidden folder 4), the admin user
// logged in with right 48, the program's folders in a temporary folder, a
// recording URL opener, and helpers that write files and attach them.
#pragma once

#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "fake_services.h"

namespace kzmtest {

class AttachTest : public AccessDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of the given content below the test's folder (sub:
    // a subfolder, made as needed) and returns its full path.
    std::string writeFile(const std::string& name, const QByteArray& content, const std::string& sub = "src");
    // Attaches files named name0.. to the record (content "body" + i) and
    // returns the record's attachment list.
    std::string attachFiles(RecordRec& record, const std::vector<std::string>& names);
    static QByteArray readAll(const QString& path);

    FakeFolders folders_;
    std::vector<std::string> opened_;   // paths the desktop was asked to open
};

}  // namespace kzmtest
