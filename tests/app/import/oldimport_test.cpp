// The import of version-1 files into the demo database in the real main
// window: forms with their element groups, folders made parent first,
// records with their values, the form limit, damaged streams and the
// protection of the machine's files from stored image paths.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/product.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "import/oldfile.h"
#include "import/oldimport.h"
#include "import/oldstream.h"
#include "import_fixture.h"
#include "mainwin/mainform.h"
#include "oldfile/oldwriter.h"
#include "persist/editlocks.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "ui/dialogs.h"
#include "ui_harness.h"
#include "views/foldertree.h"

namespace {

using kzmtest::ImportTest;

OldElement el(const std::string& name, const std::string& text = {}, int16_t option = 0) {
    OldElement e;
    e.name = name;
    e.width = 1200;
    e.height = 300;
    e.text = text;
    e.option = option;
    e.foreColour = 0x00FF00;
    return e;
}

OldFileFixture sample() {
    OldFileFixture fx;
    OldForm f;
    f.name = "Old people";
    f.groups[kOldImage] = {el("Photo")};
    f.groups[kOldLabel] = {el("Caption", "a tip")};
    f.groups[kOldText] = {el("Name"), el("Secret", {}, 1)};
    f.groups[kOldLink] = {el("Home", {}, 5)};
    f.groups[kOldCombo] = {el("Colour", "red\r\ngreen\r\nblue")};
    f.groups[kOldFlag] = {el("Member")};
    f.absent[kOldMemo] = true;
    OldForm none;
    none.name = "Old empty";
    fx.forms = {f, none};
    auto rec = [](int16_t form, int16_t folder, const std::string& name, const std::string& combo,
                  const std::string& flag) {
        OldRecord r;
        r.form = form;
        r.folder = folder;
        if (form == 0) {
            r.values[kOldImage] = {""};
            r.values[kOldText] = {name, "x"};
            r.values[kOldLink] = {"www"};
            r.values[kOldCombo] = {combo};
            r.values[kOldFlag] = {flag};
        }
        return r;
    };
    // Folder 0 is the child of folder 1, listed first; 2 is a grandchild.
    fx.folders = {OldFolder{"Old child", 1, ""}, OldFolder{"Old top", -1, "plain.bmp"},
                  OldFolder{"Old grandchild", 0, ""}};
    fx.records = {rec(0, 0, "Ann", "2", "1"), rec(0, 1, "Bob", "0", ""), rec(1, 2, "", "", ""),
                  rec(0, -1, "Nobody", "0", ""), rec(0, 7, "Nowhere", "0", "")};
    return fx;
}

class OldImportTest : public ImportTest {
protected:
    // Imports the bytes as the file path would be imported; its result.
    bool importBytes(const QByteArray& bytes, const std::string& password = {}) {
        path_ = files_.path().toStdString() + "/old.2db";
        EXPECT_TRUE(oldWriteFile(path_, bytes));
        OldStream in(bytes);
        const int32_t kind = in.kind();
        if (ieOldKindHasPassword(kind)) in.setPassword(password);
        return ieImportOldStream(in, kind, path_, ieOldKindHasPassword(kind));
    }
    static int32_t childNamed(int32_t parent, const std::string& name) {
        FolderRec f;
        neLoadFolder(parent, f, false, true);
        for (int16_t i = 0; i < f.subfolderCount; ++i) {
            FolderRec sub;
            neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
            if (sub.name == name) return sub.id;
        }
        return 0;
    }
    int32_t formNamed(const std::string& name) {
        for (int32_t i = 1; i <= Head.formCount; ++i)
            if (FormsTable[static_cast<size_t>(i)].name == name) return i;
        return 0;
    }
    std::string path_;
};

TEST_F(OldImportTest, FormsFoldersAndRecordsArrive) {
    const int32_t formsBefore = Head.formCount;
    ASSERT_TRUE(importBytes(oldFileBytes(sample())));
    EXPECT_EQ(Head.formCount, formsBefore + 2);
    const FormRec& f = FormsTable[static_cast<size_t>(formNamed("Old people"))];
    ASSERT_EQ(f.elementCount, 7);
    EXPECT_EQ(f.elements[0].kind, kOldImage);
    EXPECT_EQ(f.elements[1].kind, kOldLabel);
    EXPECT_EQ(ParGet(f.elements[1].props, "tip"), "a tip");
    EXPECT_EQ(ParGet(f.elements[3].props, "ttype"), "1");
    const ElementRec& link = f.elements[4];
    EXPECT_EQ(ParGet(link.props, "doing"), "1");
    EXPECT_NE(link.transparent, 0);
    EXPECT_EQ(link.alignment, 2);
    EXPECT_EQ(link.foreColour, 0xFF0000);
    EXPECT_EQ(f.titleElementId, f.elements[0].id);
    EXPECT_EQ(f.legacyShort, 0);
    // Groups of n = 0 and n = -1 give no elements.
    EXPECT_EQ(FormsTable[static_cast<size_t>(formNamed("Old empty"))].elementCount, 0);

    const int32_t top = childNamed(3, "Old top");
    ASSERT_GT(top, 0);
    const int32_t child = childNamed(top, "Old child");
    ASSERT_GT(child, 0);
    const int32_t grandchild = childNamed(child, "Old grandchild");
    ASSERT_GT(grandchild, 0);

    const auto annIds = recordIds(child);
    ASSERT_EQ(annIds.size(), 1u);
    EXPECT_EQ(stored(annIds[0], f.elements[2].id), "Ann");
    EXPECT_EQ(stored(annIds[0], f.elements[5].id), "blue");
    EXPECT_EQ(stored(annIds[0], f.elements[6].id), "1");
    EXPECT_EQ(stored(annIds[0], f.elements[0].id), "");
    const auto bobIds = recordIds(top);
    ASSERT_EQ(bobIds.size(), 1u);
    EXPECT_EQ(stored(bobIds[0], f.elements[5].id), "red");
    EXPECT_EQ(stored(bobIds[0], f.elements[6].id), "");
    EXPECT_EQ(recordIds(grandchild).size(), 1u);
    // Records of no folder of the file (-1, 7) are not imported.
    EXPECT_TRUE(box().messages().empty());
}

TEST_F(OldImportTest, FormLimitCountsTheFormsOfTheDatabase) {
    // F + forms + 2 above 256 refuses the file before any form is made.
    const int32_t room = 254 - Head.formCount;
    ASSERT_GT(room, 0);
    OldFileFixture refused;
    refused.forms.resize(static_cast<size_t>(room + 1));
    const int32_t before = Head.formCount;
    EXPECT_FALSE(importBytes(oldFileBytes(refused)));
    EXPECT_EQ(Head.formCount, before);
    // One message, the import's end, naming the limit.
    ASSERT_EQ(box().messages().size(), 1u);
    EXPECT_EQ(box().messages()[0].text, "The import stopped.\r\n" + txtGet(500, 0) + "\r\n" + txtGet(349, 0));
    EXPECT_EQ(box().messages()[0].buttons, vbOKOnly + vbCritical);

    OldFileFixture accepted;
    accepted.forms.resize(static_cast<size_t>(room));
    EXPECT_TRUE(importBytes(oldFileBytes(accepted)));
    EXPECT_EQ(Head.formCount, 254);
}

TEST_F(OldImportTest, DamageKeepsWhatWasDoneAndNamesThePassword) {
    for (const int32_t kind : {11, 12}) {
        SCOPED_TRACE(kind);
        const size_t shown = box().messages().size();
        const int32_t before = Head.formCount;
        QByteArray bytes = oldFileBytes([&] {
            OldFileFixture fx = sample();
            fx.kind = kind;
            return fx;
        }(), "pw");
        bytes.chop(3);  // the last folder cannot be read
        EXPECT_FALSE(importBytes(bytes, "pw"));
        EXPECT_EQ(Head.formCount, before + 2);
        ASSERT_EQ(box().messages().size(), shown + 1);
        const std::string& text = box().messages().back().text;
        // The import's end through the one routine for a job's last message:
        // a protected file's damage cannot be told from a wrong password.
        if (kind == 12)
            EXPECT_EQ(text, "The import stopped: wrong password or damaged file.\r\n" + txtGet(500, 0) + "\r\n" +
                                txtGet(500, 2));
        else
            EXPECT_EQ(text, "The import stopped.\r\n" + txtGet(500, 0) + "\r\n" + txtGet(500, 1));
        EXPECT_EQ(box().messages().back().buttons, vbOKOnly + vbCritical);
    }
}

// A wrong password reads the file as noise; whatever the noise reads as (a
// count of forms this database cannot take, a text too long, a stream
// ending early) the import says "wrong password or damaged file", in one
// message, and makes nothing. The right password then imports the file.
TEST_F(OldImportTest, PasswordOfProtectedFiles) {
    OldFileFixture fx = sample();
    fx.kind = 22;
    const QByteArray bytes = oldFileBytes(fx, "right");
    const int32_t before = Head.formCount;
    // A wrong password whose noise reads as more forms than the database
    // can take (the case a user met), one whose noise reads as a negative
    // count, and one that reads on into the forms.
    const auto formCountThrough = [&](const std::string& password) {
        QByteArray count = bytes.mid(4, 2);
        ieOldCipher(count, "right", 0);  // the plain count
        ieOldCipher(count, password, 0);  // as the wrong password reads it
        return static_cast<int16_t>(static_cast<uint8_t>(count[0]) | (static_cast<uint8_t>(count[1]) << 8));
    };
    std::string tooMany, other;
    for (int i = 0; i < 2000 && (tooMany.empty() || other.empty()); ++i) {
        const std::string password = "wrong" + std::to_string(i);
        const int16_t count = formCountThrough(password);
        if (count + Head.formCount + 2 > 256 && tooMany.empty()) tooMany = password;
        if (count < 0 && other.empty()) other = password;
    }
    ASSERT_FALSE(tooMany.empty());
    for (const std::string& wrong : {tooMany, other, std::string("wrong")}) {
        if (wrong.empty()) continue;
        SCOPED_TRACE(wrong);
        const size_t shown = box().messages().size();
        EXPECT_FALSE(importBytes(bytes, wrong));
        ASSERT_EQ(box().messages().size(), shown + 1);
        const std::string& text = box().messages().back().text;
        EXPECT_EQ(text.rfind("The import stopped: wrong password or damaged file.\r\n", 0), 0u) << text;
        EXPECT_EQ(text.find(txtGet(349, 0)), std::string::npos) << text;
        EXPECT_EQ(box().messages().back().buttons, vbOKOnly + vbCritical);
        if (wrong == tooMany) EXPECT_EQ(Head.formCount, before);
    }
    EXPECT_TRUE(importBytes(bytes, "right"));
    EXPECT_GT(childNamed(3, "Old top"), 0);
    EXPECT_GE(Head.formCount, before + 2);
}

TEST_F(OldImportTest, FolderLoopsAreLeftOut) {
    OldFileFixture fx = sample();
    fx.records.clear();
    fx.folders = {OldFolder{"Loop A", 1, ""}, OldFolder{"Loop B", 0, ""}, OldFolder{"Far", 40, ""},
                  OldFolder{"Kept", -1, ""}};
    ASSERT_TRUE(importBytes(oldFileBytes(fx)));
    EXPECT_GT(childNamed(3, "Kept"), 0);
    EXPECT_EQ(childNamed(3, "Loop A"), 0);
    EXPECT_EQ(childNamed(3, "Far"), 0);
}

TEST_F(OldImportTest, ImagesAreReadOnlyFromTheFilesFolder) {
    const QString dir = files_.path();
    ASSERT_TRUE(QDir(dir).mkpath("pics"));
    {
        QFile f(dir + "/pics/a.jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not really a jpeg");
    }
    const std::string file = dir.toStdString() + "/old.2db";
    const std::string root = QFileInfo(dir).canonicalFilePath().toStdString();
    struct Case {
        std::string stored, expected;
    };
    const std::vector<Case> cases = {
        {"\\pics\\a.jpg", root + "/pics/a.jpg"},
        {"/pics/a.jpg", root + "/pics/a.jpg"},
        {"pics\\a.jpg", root + "/pics/a.jpg"},
        // A leading separator is the file's folder, never the machine's root.
        {"/etc/passwd", root + "/etc/passwd"},
        {"\\..\\..\\etc\\passwd", ""},
        {"pics/../../x.jpg", ""},
        {"C:\\data\\pics\\a.jpg", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ieOldPathInFolder(c.stored, file), c.expected);
    }

    OldFileFixture fx = sample();
    fx.records[0].values[kOldImage] = {"\\pics\\a.jpg"};
    fx.records[1].values[kOldImage] = {"\\pics\\missing.jpg"};
    ASSERT_TRUE(importBytes(oldFileBytes(fx)));
    const FormRec& f = FormsTable[static_cast<size_t>(formNamed("Old people"))];
    const int32_t top = childNamed(3, "Old top");
    const auto ann = recordIds(childNamed(top, "Old child"));
    ASSERT_EQ(ann.size(), 1u);
    EXPECT_TRUE(neIsFileValue(stored(ann[0], f.elements[0].id)));
    EXPECT_EQ(stored(recordIds(top)[0], f.elements[0].id), "");
}

// The program folder of a test: another folder for the program's files,
// the run's own for the rest.
class ProgramFolderIn final : public FolderService {
public:
    explicit ProgramFolderIn(const QString& folder)
        : folder_(folder + "/"), user_(suUserDataFolder()), temp_(suSessionTempFolder()), before_(folderService()) {
        setFolderService(this);
    }
    ~ProgramFolderIn() override { setFolderService(before_); }
    ProgramFolderIn(const ProgramFolderIn&) = delete;
    ProgramFolderIn& operator=(const ProgramFolderIn&) = delete;
    QString programFolder() override { return folder_; }
    QString userDataFolder() override { return user_; }
    QString sessionTempFolder() override { return temp_; }

private:
    QString folder_, user_, temp_;
    FolderService* before_;
};

TEST_F(OldImportTest, SharedLibraryIconsAreStoredOnce) {
    // "default\N.bmp" names the old program's shared icon N: the program's
    // library picture N.gif, stored in the database once for every use.
    const QString program = files_.path() + "/program";
    ASSERT_TRUE(QDir().mkpath(program + "/icons/lib"));
    ASSERT_TRUE(QFile::copy(suProgramFolder() + "icons/lib/key.gif", program + "/icons/lib/12.gif"));
    oldIconMap().pairs.clear();
    std::string code;
    {
        const ProgramFolderIn in(program);
        const int32_t icons = Head.iconCount;
        code = ieOldIconName("default\\12.bmp", "<ico>root");
        EXPECT_NE(code, "<ico>root");
        EXPECT_NE(code, "<ico>noico");
        EXPECT_EQ(Head.iconCount, icons + 1);
        EXPECT_EQ(Head.iconCodes[static_cast<size_t>(Head.iconCount - 1)], code);
        // Named again (in any case): the same icon, nothing stored.
        EXPECT_EQ(ieOldIconName("DEFAULT\\12.BMP", "<ico>record"), code);
        EXPECT_EQ(Head.iconCount, icons + 1);
        EXPECT_EQ(oldIconMap().pairs.size(), 1u);
        // A name reaching out of the library is the default.
        EXPECT_EQ(ieOldIconName("default\\..\\12.bmp", "<ico>root"), "<ico>root");
    }

    // Through a file: both folders of "default\12.bmp" show the one icon.
    OldFileFixture fx = sample();
    fx.records.clear();
    fx.folders = {OldFolder{"Shared A", -1, "default\\12.bmp"}, OldFolder{"Shared B", -1, "default\\12.bmp"}};
    const ProgramFolderIn in(program);
    const int32_t icons = Head.iconCount;
    ASSERT_TRUE(importBytes(oldFileBytes(fx)));
    EXPECT_EQ(Head.iconCount, icons + 1);
    FolderRec a, b;
    neLoadFolder(childNamed(3, "Shared A"), a, false, true);
    neLoadFolder(childNamed(3, "Shared B"), b, false, true);
    EXPECT_EQ(a.icon, Head.iconCodes[static_cast<size_t>(Head.iconCount - 1)]);
    EXPECT_EQ(b.icon, a.icon);
}

// The user's path: File > Import > the version-1 entry, the file chosen in
// the file dialog; the file's folder and records show in the tree and the
// grid. A cancelled file dialog and an empty password do nothing.
class OldImportMenuTest : public OldImportTest {
protected:
    // Triggers the menu entry with the file dialog answered by file (or
    // cancelled when file is empty).
    void importThroughMenu(const QString& file) {
        MainForm& m = mwMainForm();
        ASSERT_TRUE(m.mnuIm2.Item(7).isVisible());
        ASSERT_TRUE(m.mnuIm2.Item(7).isEnabled());
        EXPECT_EQ(m.mnuIm2.Item(7).text().toStdString(), txtGet(7180, 0));
        modals.expect(kOpenDialogObjectName, [file](QWidget& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            EXPECT_TRUE(dialog.nameFilters().join(";").contains("(*.2db)"));
            if (file.isEmpty()) {
                dialog.reject();
                return;
            }
            dialog.selectFile(file);
            static_cast<QDialog&>(dialog).accept();
        });
        m.mnuIm2.Item(7).trigger();
        modals.verifyAllConsumed();
    }
    std::string writeFile(const OldFileFixture& fx, const std::string& password = {}) {
        const std::string path = files_.path().toStdString() + "/shelf.2db";
        EXPECT_TRUE(oldWriteFile(path, oldFileBytes(fx, password)));
        return path;
    }
    kzmtest::ScriptedModals modals;
};

TEST_F(OldImportMenuTest, TheImportedFolderShowsInTheTreeAndTheGrid) {
    const QString file = QString::fromStdString(writeFile(oldBookShelf()));
    const int32_t forms = Head.formCount;
    importThroughMenu(file);
    // One message: what came from which file.
    ASSERT_EQ(box().messages().size(), 1u);
    const std::string said = box().messages()[0].text;
    for (const char* part : {"The import is done.\r\n", "shelf.2db", "forms: 1", "folders: 1", "records: 2"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    EXPECT_EQ(box().messages()[0].buttons, vbOKOnly + vbInformation);
    EXPECT_EQ(Head.formCount, forms + 1);
    const int32_t folder = childNamed(3, "Old shelf");
    ASSERT_GT(folder, 0);
    // The records are stored, none left open for changing.
    EXPECT_TRUE(EditLockTable.ownList.empty()) << EditLockTable.ownList;
    if (RecordNow.id > 0) EXPECT_FALSE(neIsRecordEditedHere(RecordNow.id));
    MainForm& m = mwMainForm();
    EXPECT_TRUE(m.MainList.HasNode(adFolderNodeKey(folder)));
    EXPECT_EQ(RootNow.id, folder);
    const GridStore& grid = m.MainGrid.Model();
    ASSERT_EQ(grid.DataRows(), 2);
    std::string cells;
    for (int32_t row = 1; row <= grid.DataRows(); ++row)
        for (int col = 1; col <= grid.Cols(); ++col) cells += grid.CellText(row, col) + "|";
    EXPECT_NE(cells.find("Dune"), std::string::npos) << cells;
    EXPECT_NE(cells.find("Emma"), std::string::npos) << cells;
}

TEST_F(OldImportMenuTest, CancelAndEmptyPasswordChangeNothing) {
    const int32_t forms = Head.formCount;
    const QString file = QString::fromStdString(writeFile(oldBookShelf(12), "key"));
    // The file dialog cancelled: nothing is asked or imported.
    importThroughMenu({});
    EXPECT_TRUE(input().asked().empty());
    // A protected file and the password box left empty (or cancelled).
    input().answer("");
    importThroughMenu(file);
    input().cancel();
    importThroughMenu(file);
    EXPECT_EQ(input().asked().size(), 2u);
    EXPECT_TRUE(box().messages().empty());
    EXPECT_EQ(Head.formCount, forms);
    EXPECT_EQ(childNamed(3, "Old shelf"), 0);
    // The entry works again afterwards.
    input().answer("key");
    importThroughMenu(file);
    ASSERT_EQ(box().messages().size(), 1u);
    EXPECT_NE(box().messages()[0].text.find("records: 2"), std::string::npos) << box().messages()[0].text;
    EXPECT_EQ(Head.formCount, forms + 1);
    EXPECT_GT(childNamed(3, "Old shelf"), 0);
}

TEST_F(OldImportTest, OtherIconNamesGiveTheDefault) {
    oldIconMap().pairs.clear();
    EXPECT_EQ(ieOldIconName("plain.bmp", "<ico>record"), "<ico>record");
    EXPECT_EQ(ieOldIconName("default\\nosuch.bmp", "<ico>root"), "<ico>root");
    EXPECT_TRUE(oldIconMap().pairs.empty());
    EXPECT_EQ(ieOldFileFilter(), suProductTitle() + " v1.0 - 1.18 files (*.2db)|*.2db");
}

}  // namespace
