// The fixture of the tests of an import from another database (see
// source_fixture.h).
#include "source_fixture.h"

#include <QImage>

#include <sstream>

#include "core/recorder.h"
#include "designer/formcmds.h"
#include "import/carried.h"
#include "import/importpage.h"
#include "import/source.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "records/folderops.h"
#include "sheets/tablesheet.h"

namespace kzmtest {

namespace {

// The demo copy at path is changed into the source drawn in the header.
void makeSource(const QString& icon, int32_t& projectsId, int32_t& archiveId) {
    // gtest's fatal assertions need a function returning void, so the two ids go back through
    // reference parameters. A failed one ends this helper alone.
    ASSERT_FALSE(NoDatabaseOpen);
    glAddIconEl(icon, "<ico>srcstar");
    // formAt counts positions from 1 and gives -1 for no match, so anything below 1 means the form
    // is missing.
    const int32_t translators = formAt("Translators");
    ASSERT_GE(translators, 1);
    FormsTable[1].name = "Customers";
    ASSERT_TRUE(edNewForm(true, "Projects"));
    // The new form is taken from the last position, Head.formCount. Its id is kept aside because
    // the next assignment copies the whole Translators record over it; without putting it back,
    // two forms would carry the same id.
    FormRec& projects = FormsTable[static_cast<size_t>(Head.formCount)];
    const int32_t id = projects.id;
    projects = FormsTable[static_cast<size_t>(translators)];
    projects.id = id;
    projects.name = "Projects";
    projects.icon = "<ico>srcstar";
    projects.templateCount = 0;
    for (ElementRec& e : projects.elements)
        if (e.name == "Name") e.name = "Title";
    ASSERT_TRUE(tsNewSheet(id, "Projects list"));
    std::string archive = "Archive", year = "Y2025", quarter = "Q1";
    const int32_t a = adNewFolder(kMainFolderId, -1, 0, archive, -1, "<ico>srcstar");
    ASSERT_GT(a, 0);
    // Stored only once Archive exists; after an earlier failure the fixture's ids still hold their
    // initial -1.
    projectsId = id;
    archiveId = a;
    const int32_t y = adNewFolder(a, -1, 0, year, -1, "");
    ASSERT_GT(y, 0);
    ASSERT_GT(adNewFolder(y, -1, 0, quarter, -1, ""), 0);
    // Saving has to come before SetUp loads the target, which replaces the source as the open
    // database.
    ASSERT_TRUE(neSaveAll());
}

}  // namespace

void SourceTest::SetUp() {
    ASSERT_TRUE(home_.isValid());
    source_ = home_.copyDemo("source.zqd");
    ASSERT_FALSE(source_.isEmpty());
    copyDemo("target.zqd");
    // copyDemo left the target's path in db_. It is kept here because db_ points at the source
    // while start() runs, and is set back after the load below.
    target_ = db_;
    // The source is made in the running program, then the target opened.
    db_ = source_;
    start();
    boxSlot_ = std::make_unique<FakeMessageBox>();
    boxSlot_->answerAllWithDefault();
    makeSource(imageFile("star.bmp", Qt::red), sourceProjectsId_, sourceArchiveId_);
    // From here Head and FormsTable describe the target; of the source, the fixture keeps its path
    // and the two ids.
    neLoadDB(target_, 0, "", "");
    db_ = target_;
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_EQ(DbPath, target_);
    // Each request is recorded before it is answered, so a test can check it even when no answer
    // was queued. An empty queue fails the test without stopping it and returns a default-made
    // answer.
    dialogTargets().rootChooser = [this](const RootChooserRequest& r) {
        folderRequests.push_back(r);
        RootChooserAnswer a;
        if (!folderAnswers.empty()) {
            a = folderAnswers.front();
            folderAnswers.pop_front();
        } else {
            ADD_FAILURE() << "unscripted folder chooser: " << r.caption;
        }
        return a;
    };
}

void SourceTest::TearDown() {
    // These globals outlive a test, so they are emptied here to keep one import's state from
    // reaching the next test.
    ImportIdMaps = {};
    SavedDatabase = {};
    ImportLoginSS.clear();
    UpdateRecorder = {};
    ieClearCarried();
    if (!NoDatabaseOpen) neCloseDB();
    boxSlot_.reset();
    DemoWindowTest::TearDown();
}

int32_t SourceTest::folderAt(const std::string& path) {
    // Goes down one level per name: for "Orders/Open" it finds Orders in the main folder, then
    // Open in Orders. An empty path has no names and gives the main folder itself.
    int32_t id = kMainFolderId;
    std::istringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
        FolderRec f;
        neLoadFolder(id, f, false, true);
        int32_t found = -1;
        for (int32_t i = 0; i < f.subfolderCount; ++i) {
            FolderRec sub;
            neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
            // The loop doesn't stop at a match, so among subfolders of the same name the last one
            // is taken.
            if (sub.name == name) found = sub.id;
        }
        if (found == -1) return -1;
        id = found;
    }
    return id;
}

int32_t formAt(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

void SourceTest::answerFolder(int32_t id, bool cancelled) {
    RootChooserAnswer a;
    // The id travels as decimal text. A cancelled answer still carries it; only cancelTag tells
    // the two apart.
    a.rootTag = std::to_string(id);
    a.cancelTag = cancelled ? "1" : "";
    a.caption = "Folders";
    folderAnswers.push_back(a);
}

QString SourceTest::imageFile(const QString& name, Qt::GlobalColor colour) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = home_.filePath(name);
    image.save(path, "BMP");
    return path;
}

}  // namespace kzmtest
