// Creating a new database file and leaving it open.
#include "dbcreate.h"

#include <QByteArray>
#include <QFileInfo>

#include <array>
#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "access.h"
#include "dbclose.h"
#include "dbopen.h"
#include "dbsession.h"
#include "defaults.h"
#include "f2dll.h"
#include "folders.h"
#include "forms.h"
#include "formsupgrade.h"
#include "head.h"
#include "linesecrets.h"
#include "model.h"
#include "newobjects.h"
#include "picimport.h"
#include "storedfiles.h"
#include "storelib.h"
#include "textstore.h"

namespace {

// Head words of a new file: format 200 and 101, edition 100, engine 123.
constexpr int32_t kNewHeadWords[4] = {200, 101, 100, 123};

// The five elements every database has, created in this order so that a
// fresh file gives them the ids 1 to 5; each first holds a placeholder
// text (code page 1251) that its real content replaces a moment later.
const std::array<const char*, 5> kPlaceholders = {
    "Здесь будет описание БД, под ID = 1",
    "Здесь будут формы БД, под ID = 2",
    "Здесь будет глаыная папка БД, под ID = 3",
    "Здесь будет единственная папка БД, под ID = 4",
    "Здесь будет корзина, под ID = 5",
};

// Creates the next fixed element holding its placeholder; true when it got
// the expected id.
bool createPlaceholder(const StrovaneApi& api, int32_t expectedId) {
    const std::string text =
        codecFromQString(QString::fromUtf8(kPlaceholders[static_cast<size_t>(expectedId - 1)]), 1251);
    api.ffCreateElBegin();
    int32_t n = static_cast<int32_t>(text.size());
    api.ffOut4(&n);
    if (n > 0) api.ffOutArr(text.data(), &n);
    int32_t id = 0;
    f2CreateElEnd(id);
    return id == expectedId;
}

// Asks before an existing file is replaced; true when it may be.
bool mayReplace(const QString& path) {
    if (!QFileInfo::exists(path)) return true;
    const std::string name = glPathText(path);
    std::string question = glMsgArg(txtGet(502, 0), name);
    if (question.find(name) == std::string::npos)
        question = "The file " + name + " already exists. Replace it?";
    return suMsgBox(question, vbYesNo | vbQuestion) == vbYes;
}

// Builds and stores the content of a new database in the file just made.
// False when the fixed elements did not get their ids.
bool buildNewDatabase(const StrovaneApi& api, const QString& path) {
    neClearFormsModel();
    neInitNewHead(Head);
    // A new database keeps any Unicode text.
    neMarkUnicode(Head);
    neApplyTextStorage(Head);
    DbPath = path;
    Head.formCount = 1;
    Head.recycleBinId = 5;
    neDefaultUsersAndGroups(Head);
    neSetUserGroupIndexes();

    if (!createPlaceholder(api, 1)) return false;
    int16_t formIndex = 0;
    neInitNewForm(formIndex);
    // The head's first query was made before the form existed: make it
    // again for the form, so that it selects that form's records.
    RuleSetList = {};
    RuleSetList.items.resize(1);
    Head.nextQueryId = 1;
    int16_t q = 0;
    neInitNewQuery(Head, q, FormsTable[1].id);
    if (!createPlaceholder(api, 2)) return false;
    // The built-in table sheets, kept with the forms: the simple list and
    // the search results.
    TableSheetList = TextList{};
    tableSheetHooks().setDefaults(TableSheetList.texts[0], -1, 1001, 2, "Simple List");
    tableSheetHooks().setDefaults(TableSheetList.texts[1], -1, 1002, 3, "Search Results");
    TableSheetList.count = 2;
    TableSheetList.counter = 2000;

    FolderRec mainFolder;
    neInitNewFolder(mainFolder, "0");
    mainFolder.id = kMainFolderId;
    mainFolder.parentId = -2;
    mainFolder.subfolderCount = 2;
    mainFolder.subfolderIds[0] = 4;
    mainFolder.subfolderIds[1] = 5;
    if (!createPlaceholder(api, 3)) return false;

    FolderRec second;
    neInitNewFolder(second, "0");
    second.id = 4;
    second.parentId = kMainFolderId;
    if (!createPlaceholder(api, 4)) return false;

    FolderRec recycle;
    neInitNewFolder(recycle, "0");
    recycle.id = 5;
    recycle.parentId = kMainFolderId;
    recycle.icon = "<ico>recycle";
    recycle.name = "Recycle Bin";
    if (!createPlaceholder(api, 5)) return false;

    // A new database holds no action line with a clear password: its
    // folders need no walk at the first save.
    ParSet(Head.props, kFolderSecretsMovedKey, "1");
    neSaveHead(Head);
    neSaveForms();
    neSaveFolder(mainFolder.id, mainFolder, false);
    neSaveFolder(second.id, second, false);
    neSaveFolder(recycle.id, recycle, false);
    neSaveForms();

    const QString program = suProgramFolder();
    for (size_t i = 0; i < 4; ++i)
        neAddIcon(program + kDefaultIconFiles[i], kDefaultIconCodes[i]);
    glAddPictureEl(program + kSamplePictureFile);
    // The picture is listed in the head: store it with the head.
    neSaveHead(Head);
    return true;
}

}  // namespace

bool neCreateDB(QString& path) {
    // Asked before anything closes: a No leaves everything as it was.
    if (!mayReplace(path)) return false;
    if (!neCloseDB()) return false;
    DbSessionHooks& hooks = dbSessionHooks();
    const StrovaneApi* api = strovaneApi();
    if (!api) {
        hooks.setNoDatabaseState();
        return false;
    }

    const QByteArray file = path.toUtf8();
    api->ffCreate(file.constData());
    api->ffBatchBegin();
    int32_t w[4] = {kNewHeadWords[0], kNewHeadWords[1], kNewHeadWords[2], kNewHeadWords[3]};
    api->ffWriteHeadBytes(&w[0], &w[1], &w[2], &w[3]);
    DbFile.open = -1;
    DbFile.path = path;
    DbFile.mode = 1;
    DbFile.headWord2 = w[2];
    DbFile.headWord3 = w[3];

    // A file that could not be made (or that another program holds) leaves
    // nothing open: its head words do not read back.
    int32_t r[4] = {0, 0, 0, 0};
    api->ffReadHeadBytes(&r[0], &r[1], &r[2], &r[3]);
    bool ok = r[0] == w[0] && r[1] == w[1] && r[2] == w[2] && r[3] == w[3];
    ok = ok && neOpenDBFile(false, path) == 1;
    if (ok) {
        int32_t codePage = codecCodePage();
        api->ffSetCodePage(&codePage);
        ok = buildNewDatabase(*api, path);
    }
    if (!ok) {
        api->ffBatchEnd();
        suMsgBox("\r\n\r\n" + txtGet(1066), vbCritical);
        neCloseDB();
        Head = DbHead{};
        neClearFormsModel();
        hooks.setNoDatabaseState();
        return false;
    }

    // Logged in as after opening: the first user, who has no password.
    Head.dbPath = glPathText(path);
    hooks.ipcHookOn();
    neLogin(Head.dbPath, std::string{}, std::string{});
    NoDatabaseOpen = false;
    const GroupRec* group = neCurrentGroup();
    ScriptsOff = neHasSwitch("-noscripts ") && group && group->access == kAccessFull;
    neInitGlobalVars();
    neLoadStaticVars();
    hooks.addRecentFile(path);
    hooks.prepareWorkMode(false);
    // The new file is written whole before the starter database's tool bar
    // is taken: that import closes and reopens it.
    api->ffBatchEnd();
    hooks.importToolbar(suProgramFolder() + kStarterDatabaseFile, true);
    hooks.setCaption();
    return true;
}
