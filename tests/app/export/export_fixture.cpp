// The text export tests' fixture (see export_fixture.h).
#include "export_fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include "../records/records_fixture.h"
#include "actions/variables.h"
#include "core/txtutil.h"
#include "export/expander.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/textexpand.h"

namespace kzmtest {

// The base SetUp comes first because the steps after it need the temporary database, and the
// expander is registered last.
void ExportTest::SetUp() {
    PersistDbTest::SetUp();
    resetRecordsLayer();
    loadProjectCatalog();
    lookupHooks().databaseReady = [] { return true; };
    // Fixes the default locale so that date and number texts do not depend on the machine running
    // the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    formIndex_ = addForm(kForm, "Goods",
                         {makeElement(kName, ekText, "Name", {{"ttype", "0"}}),
                          makeElement(kPrice, ekText, "Price", {{"ttype", "5"}}),
                          makeElement(kArrived, ekText, "Arrived", {{"ttype", "3"}}),
                          makeElement(kPhoto, ekImage, "Photo"),
                          makeElement(kTotal, ekText, "Total",
                                      {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("7"))}}),
                          makeElement(kWord, ekText, "Word", {{"ttype", "0"}})});

    const QString shots = dir_.path() + "/shots";
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString src = shots + "/lamp.pn-g";
    {
        // The inner block closes the file, so its bytes are on disk before ffOutFile is given the
        // path.
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture bytes");
    }
    const QByteArray p = src.toUtf8();
    api().ffOutFile(&fileId_, p.constData());
    ASSERT_GT(fileId_, 0);
    // The hook captures this, so TearDown has to reset it. The id is copied into q because
    // ffInFile takes a pointer to it.
    fileValueHooks().writeStoredFile = [this](int32_t id, const QString& path) {
        int32_t q = id;
        const QByteArray b = path.toUtf8();
        api().ffInFile(&q, b.constData());
    };

    lamp_.id = 101;
    lamp_.formId = kForm;
    adStoreData(lamp_, kName, "Lamp <big>", -2);
    adStoreData(lamp_, kPrice, "2", -2);
    adStoreData(lamp_, kArrived, "2024-03-05", -2);
    adStoreData(lamp_, kPhoto, neMakeFileValue(src.toStdString(), fileId_), -2);
    adStoreData(lamp_, kWord, "total", -2);
    // The chair gets no Photo, so [Photo] expands to nothing for it and its mails carry no tagged
    // file.
    chair_.id = 102;
    chair_.formId = kForm;
    adStoreData(chair_, kName, "Chair", -2);
    adStoreData(chair_, kPrice, "12.5", -2);
    adStoreData(chair_, kWord, "[Name]", -2);

    bbSetVar(vars_, "city", "Oslo", true);
    // Read by the expander as [&5.n], counting from 0: [&5.2] gives "two".
    setText(-5, {"zero", "one", "two"});
    exInstallExpander();
}

// The hooks are global and outlive the fixture, so they are reset here, before the base class
// takes its part down.
void ExportTest::TearDown() {
    textExpandHooksReset();
    fileValueHooksReset();
    lookupHooksReset();
    toClearExpandCache();
    QLocale::setDefault(QLocale::c());
    PersistDbTest::TearDown();
}

}  // namespace kzmtest
