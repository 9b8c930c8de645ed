// Importing the records of a source folder (source_fixture.h): the modes,
// the one-form rule and its question, the stored files and attachments
// carried through temporary files, the id maps and the summary.
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/joboutcome.h"
#include "core/counted.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/stoprun.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/dlgutil.h"
#include "dialogs/selectfield.h"
#include "import/recordimport.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/recwrite.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/recadd.h"
#include "source_fixture.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

class RecordImportTest : public SourceTest {
protected:
    // Changes the source database in the running program, then opens the
    // target again.
    void editSource(const std::function<void()>& change) {
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        change();
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
    }
    static std::vector<int32_t> recordsOf(int32_t folderId) {
        FolderRec f;
        neLoadFolder(folderId, f, false, true);
        const auto n = std::min(static_cast<size_t>(std::max(f.recordCount, 0)), f.recordIds.size());
        return {f.recordIds.begin(), f.recordIds.begin() + static_cast<std::ptrdiff_t>(n)};
    }
    static RecordRec record(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        return r;
    }
    static std::string valueOf(const RecordRec& r, int32_t element) {
        for (int16_t k = 0; k < r.fieldCount; ++k)
            if (r.fieldIds[static_cast<size_t>(k)] == element) return r.texts[static_cast<size_t>(k)];
        return {};
    }
    static int32_t nameElement() { return FormsTable[1].elements[0].id; }
    void pickForm(int32_t formId) {
        modals.expect("SelectFieldForm", [formId](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(formId)));
            f.OkButt.Press();
        });
    }
    void cancelFormPick() {
        modals.expect("SelectFieldForm", [](QWidget& d) { static_cast<SelectFieldForm&>(d).CancelButt.Press(); });
    }
    // The last message shown.
    std::string lastMessage() { return box().messages().empty() ? "" : box().messages().back().text; }
    // The end of a run that went to its end (the routine's first line, then
    // the count).
    static std::string summary(int line, int n) {
        return glMsgArg(txtGet(8114, 0), jobName(JobName::Import)) + "\r\n" +
               glMsgCount(txtGet(2885, static_cast<int16_t>(line)), n);
    }
    // Writes a record's name as given (in the database open at the time).
    static void writeName(int32_t id, const std::string& text) {
        RecordRec r = record(id);
        adStoreData(r, nameElement(), text, -2);
        int32_t user = -1;
        neWriteRecord(r, user);
    }
    // Adds the source's Clients into Orders/Open and expects the summary of
    // three records with one value left out for its letters Ł and ź; gives
    // back the records of Orders/Open.
    std::vector<int32_t> addClientsLosingOneName() {
        answerFolder(folderAt("Clients"));
        answerFolder(folderAt("Orders/Open"));
        ieImportRecords(source_.toStdString(), kImportModeAdd);
        EXPECT_EQ(lastMessage(), summary(0, 3) + "\r\n" + glReplaceAll(txtGet(8110, 1), "[*]", "1") + "\r\n" +
                                     codecUnfitMessage(QString::fromUtf8("\xC5\x81\xC5\xBA")));
        return recordsOf(folderAt("Orders/Open"));
    }
    std::string storedContent(int32_t id) {
        const QString out = home_.filePath("out" + QString::number(id) + ".bin");
        fileValueHooks().writeStoredFile(id, out);
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) return "(unreadable)";
        return f.readAll().toStdString();
    }
};

TEST_F(RecordImportTest, TheModesAddOverwriteOrMakeAFolderAndMapTheIds) {
    const int32_t clients = folderAt("Clients");
    const int32_t translators = folderAt("Translators");
    const int32_t open = folderAt("Orders/Open");
    ASSERT_GT(clients, 0);
    const std::vector<int32_t> sourceIds = recordsOf(clients);  // the source is a copy: the same ids
    ASSERT_EQ(sourceIds.size(), 3u);
    const int32_t clientsForm = FormsTable[1].id;
    // A changed value in the target, put back by the overwrite.
    RecordRec first = record(sourceIds[0]);
    const std::string sourceName = valueOf(first, nameElement());
    for (int16_t k = 0; k < first.fieldCount; ++k)
        if (first.fieldIds[static_cast<size_t>(k)] == nameElement()) first.texts[static_cast<size_t>(k)] = "changed";
    int32_t user = -1;
    neWriteRecord(first, user);
    ASSERT_EQ(valueOf(record(sourceIds[0]), nameElement()), "changed");

    struct Case {
        const char* name;
        const char* mode;
        int32_t target;          // the folder answered for the target
        std::string summary;
    };
    const Case cases[] = {
        {"sync without a matching id", kImportModeSync, translators, summary(2, 0)},
        {"sync over the same ids", kImportModeSync, clients, summary(1, 3)},
        {"recs into another folder", kImportModeAdd, open, summary(0, 3)},
        {"root under the main folder", kImportModeNewFolder, kMainFolderId, summary(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportIdMaps = {};
        const size_t before = c.target == kMainFolderId ? 0 : recordsOf(c.target).size();
        answerFolder(clients);
        answerFolder(c.target);
        ieImportRecords(source_.toStdString(), c.mode);
        EXPECT_EQ(lastMessage(), c.summary);
        if (std::string(c.mode) == kImportModeSync) {
            EXPECT_EQ(recordsOf(c.target).size(), before);
            if (c.target == clients) {
                EXPECT_EQ(valueOf(record(sourceIds[0]), nameElement()), sourceName);
                for (const int32_t id : sourceIds) EXPECT_EQ(txtIdMapGet(ImportIdMaps.RecordIdMap, id), id);
            } else {
                EXPECT_EQ(txtIdMapGet(ImportIdMaps.RecordIdMap, sourceIds[0]), -1);
            }
            continue;
        }
        int32_t folder = c.target;
        if (c.target == kMainFolderId) {
            folder = txtIdMapGet(ImportIdMaps.FolderIdMap, clients);
            ASSERT_GT(folder, 0);
            ASSERT_NE(folder, clients);
            FolderRec made;
            neLoadFolder(folder, made, false, true);
            EXPECT_EQ(made.name, "Clients");
            EXPECT_EQ(made.parentId, kMainFolderId);
        }
        const std::vector<int32_t> now = recordsOf(folder);
        ASSERT_EQ(now.size(), before + 3);
        EXPECT_EQ(RootNow.id, folder) << "the folder that took the records is shown";
        for (size_t i = 0; i < sourceIds.size(); ++i) {
            const int32_t made = txtIdMapGet(ImportIdMaps.RecordIdMap, sourceIds[i]);
            EXPECT_EQ(made, now[before + i]);
            EXPECT_NE(made, sourceIds[i]);
            const RecordRec r = record(made);
            EXPECT_EQ(r.formId, clientsForm);
            EXPECT_EQ(valueOf(r, nameElement()), valueOf(record(sourceIds[i]), nameElement()));
        }
    }
}

TEST_F(RecordImportTest, RecordsOfASecondFormAskOnceAndOnlyThePickedFormComes) {
    const int32_t clients = folderAt("Clients");
    const int32_t done = folderAt("Orders/Done");
    const int32_t translatorsForm = FormsTable[static_cast<size_t>(formAt("Translators"))].id;
    const int32_t clientsForm = FormsTable[1].id;
    editSource([&] {
        RecordRec r = adAddRecord(clients, translatorsForm, -1, 1, 1, "", 0);
        ASSERT_GT(r.id, 0);
        RecordRec loaded = record(r.id);
        suSetRecordListSize(loaded, 1);
        loaded.fieldIds[0] = FormsTable[static_cast<size_t>(formAt("Translators"))].elements[0].id;
        loaded.texts[0] = "Zed";
        loaded.changed = 1;
        int32_t user = -1;
        neWriteRecord(loaded, user);
        // A record of the first form behind it: the pick keeps it or not.
        ASSERT_GT(adAddRecord(clients, clientsForm, -1, 1, 1, "", 0).id, 0);
    });
    struct Case {
        const char* name;
        int32_t pick;  // 0: cancel
        size_t added;
        int32_t form;
    };
    const Case cases[] = {
        {"cancel", 0, 0, 0},
        {"the first form", clientsForm, 4, clientsForm},
        {"the second form", translatorsForm, 1, translatorsForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = recordsOf(done).size();
        answerFolder(clients);
        if (c.pick == 0) {
            cancelFormPick();
        } else {
            pickForm(c.pick);
            answerFolder(done);
        }
        ieImportRecords(source_.toStdString(), kImportModeAdd);
        const std::vector<int32_t> now = recordsOf(done);
        ASSERT_EQ(now.size(), before + c.added);
        // Cancel at the question is told as such, never as an import done.
        if (c.pick == 0)
            EXPECT_EQ(lastMessage(), glMsgArg(txtGet(8114, 1), jobName(JobName::Import)) + "\r\n" +
                                         glMsgCount(txtGet(2885, 2), 0));
        else
            EXPECT_EQ(lastMessage(), summary(0, static_cast<int>(c.added)));
        for (size_t i = before; i < now.size(); ++i) EXPECT_EQ(record(now[i]).formId, c.form);
        if (c.form == translatorsForm) {
            const RecordRec r = record(now.back());
            EXPECT_EQ(valueOf(r, FormsTable[static_cast<size_t>(formAt("Translators"))].elements[0].id), "Zed");
        }
    }
}

// Ids in the source folder's list that name no record (first and between
// the others) are left out: no form question, the rest arrive in order.
TEST_F(RecordImportTest, RecordsTheSourceDoesNotGiveAreLeftOutWithoutAFormQuestion) {
    const int32_t clients = folderAt("Clients");
    const int32_t done = folderAt("Orders/Done");
    std::vector<int32_t> sourceIds;
    std::string firstName;
    editSource([&] {
        FolderRec f;
        neLoadFolder(clients, f, false, true);
        sourceIds.assign(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
        ASSERT_GE(sourceIds.size(), 2u);
        firstName = valueOf(record(sourceIds[0]), nameElement());
        ASSERT_FALSE(firstName.empty());
        std::vector<int32_t> ids{999999, sourceIds[0], 999998};
        ids.insert(ids.end(), sourceIds.begin() + 1, sourceIds.end());
        f.recordIds = ids;
        f.recordCount = static_cast<int32_t>(ids.size());
        neSaveFolder(clients, f, false);
        if (RootNow.id == clients) RootNow = f;
    });
    const size_t before = recordsOf(done).size();
    answerFolder(clients);
    answerFolder(done);
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    const std::vector<int32_t> now = recordsOf(done);
    ASSERT_EQ(now.size(), before + sourceIds.size());
    EXPECT_EQ(lastMessage(), summary(0, static_cast<int>(sourceIds.size())));
    EXPECT_EQ(valueOf(record(now[before]), nameElement()), firstName);
    for (size_t i = before; i < now.size(); ++i) EXPECT_EQ(record(now[i]).formId, FormsTable[1].id);
}

TEST_F(RecordImportTest, SyncOverARecordOfAnotherFormKeepsItsForm) {
    const int32_t clients = folderAt("Clients");
    const int32_t translatorsForm = FormsTable[static_cast<size_t>(formAt("Translators"))].id;
    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_FALSE(ids.empty());
    RecordRec r = record(ids[0]);
    const std::string name = valueOf(r, nameElement());
    r.formId = translatorsForm;
    suSetRecordListSize(r, 0);
    r.changed = 1;
    int32_t user = -1;
    neWriteRecord(r, user);
    answerFolder(clients);
    answerFolder(clients);
    ieImportRecords(source_.toStdString(), kImportModeSync);
    const RecordRec after = record(ids[0]);
    EXPECT_EQ(after.formId, translatorsForm);
    EXPECT_EQ(valueOf(after, nameElement()), name);
    EXPECT_EQ(lastMessage(), summary(1, static_cast<int>(ids.size())));
}

TEST_F(RecordImportTest, AnEmptySourceFolderStillMakesTheNewFolder) {
    const int32_t orders = folderAt("Orders");  // subfolders only
    ASSERT_TRUE(recordsOf(orders).empty());
    answerFolder(orders);
    answerFolder(kMainFolderId);
    ieImportRecords(source_.toStdString(), kImportModeNewFolder);
    const int32_t made = txtIdMapGet(ImportIdMaps.FolderIdMap, orders);
    ASSERT_GT(made, 0);
    EXPECT_NE(made, orders);
    EXPECT_TRUE(recordsOf(made).empty());
    EXPECT_EQ(RootNow.id, made) << "the chosen target folder is shown";
    EXPECT_EQ(lastMessage(), summary(2, 0));
}

TEST_F(RecordImportTest, StoredFilesAndAttachmentsGetNewElementsWithTheSameContent) {
    const int32_t clients = folderAt("Clients");
    const int32_t done = folderAt("Orders/Done");
    const int32_t notes = FormsTable[1].elements[5].id;
    int32_t oldFile = 0, oldAttachment = 0;
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = home_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    editSource([&] {
        const QString file = write("notes.txt", "the notes");
        const QString att = write("letter.txt", "the letter");
        ASSERT_TRUE(neStoreFile(1, file, oldFile, false));
        ASSERT_TRUE(neStoreFile(1, att, oldAttachment, false));
        RecordRec r = record(recordsOf(clients)[0]);
        std::string attachments;
        ParSet(attachments, "filen", "1");
        ParSet(attachments, "file0id", std::to_string(oldAttachment));
        ParSet(attachments, "file0addedfrom", att.toStdString());
        bool hasNotes = false;
        for (int16_t k = 0; k < r.fieldCount; ++k)
            if (r.fieldIds[static_cast<size_t>(k)] == notes) {
                r.texts[static_cast<size_t>(k)] = neMakeFileValue(file.toStdString(), oldFile);
                hasNotes = true;
            }
        const int32_t n = r.fieldCount;
        suSetRecordListSize(r, n + (hasNotes ? 1 : 2));
        r.fieldIds[static_cast<size_t>(n)] = -10;
        r.texts[static_cast<size_t>(n)] = attachments;
        if (!hasNotes) {
            r.fieldIds[static_cast<size_t>(n + 1)] = notes;
            r.texts[static_cast<size_t>(n + 1)] = neMakeFileValue(file.toStdString(), oldFile);
        }
        r.changed = 1;
        int32_t user = -1;
        neWriteRecord(r, user);
    });
    const int32_t sourceRecord = recordsOf(clients)[0];
    answerFolder(clients);
    answerFolder(done);
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    const int32_t made = txtIdMapGet(ImportIdMaps.RecordIdMap, sourceRecord);
    ASSERT_GT(made, 0);
    const RecordRec r = record(made);
    const std::string attachments = valueOf(r, -10);
    EXPECT_EQ(ParGetNum(attachments, "filen"), 1);
    const int32_t newAttachment = ParGetNum(attachments, "file0id");
    const int32_t newFile = ParGetNum(valueOf(r, notes), "file_id");
    EXPECT_GT(newAttachment, 0);
    EXPECT_GT(newFile, 0);
    EXPECT_NE(newAttachment, newFile);
    EXPECT_EQ(storedContent(newAttachment), "the letter");
    EXPECT_EQ(storedContent(newFile), "the notes");
}

// A record added from another database is the source record itself: the
// values of the new record's start (the form's defaults, a combo's first
// entry, a date field's "today", the owner and the created stamps) are all
// given way to the source's, whose fields come over in their order; only the
// change stamps are this run's. The form's record counter still counts every
// added record, and the folder lists them in the source's order.
TEST_F(RecordImportTest, AnAddedRecordIsTheSourceRecordWithThisRunsChangeStamps) {
    const int32_t clients = folderAt("Clients");
    const int32_t done = folderAt("Orders/Done");
    const int32_t name = nameElement();
    // A counter element the same in both databases (the forms must match).
    const auto addCounter = [] {
        FormRec& f = FormsTable[1];
        ElementRec e;
        e.id = 9001;
        e.kind = ekLink;
        e.name = "Number";
        ParSet(e.props, "doing", "5");
        ParSet(e.props, "rec_uid", "40");
        f.elements.push_back(e);
        f.elementCount = static_cast<int16_t>(f.elements.size());
    };
    std::vector<RecordRec> sources;
    editSource([&] {
        addCounter();
        ASSERT_TRUE(neSaveAll());
        // A bare record: one value and the change stamps the save puts in;
        // no owner, no created stamps.
        RecordRec bare = adAddRecord(clients, FormsTable[1].id, -1, 1, 1, "", 0);
        ASSERT_GT(bare.id, 0);
        RecordRec loaded = record(bare.id);
        suSetRecordListSize(loaded, 1);
        loaded.fieldIds[0] = name;
        loaded.texts[0] = "Bare";
        loaded.changed = 1;
        int32_t user = -1;
        neWriteRecord(loaded, user);
        for (const int32_t id : recordsOf(clients)) sources.push_back(record(id));
    });
    ASSERT_EQ(sources.size(), 4u);
    ASSERT_EQ(sources.back().fieldCount, 3);
    addCounter();
    // The target form starts new records with values of every kind.
    FormRec& form = FormsTable[1];
    const auto elementNamed = [&form](const std::string& n) {
        for (ElementRec& e : form.elements)
            if (e.name == n) return &e;
        return static_cast<ElementRec*>(nullptr);
    };
    ElementRec* country = elementNamed("Country");
    ElementRec* contact = elementNamed("Contact person");
    ASSERT_TRUE(country && contact);
    ASSERT_EQ(country->kind, ekCombo);
    ASSERT_EQ(contact->kind, ekText);
    ParSet(country->props, "combo_type", "0");
    ParSet(country->props, "liststr", "Iceland\r\nNorway\r\n");
    ParSet(contact->props, "ttype", "3");
    ParSet(contact->props, "initdatetime", "1");
    form.defaultIds = {name};
    form.defaultTexts = {"Unnamed"};
    form.defaultCount = 1;
    ASSERT_TRUE(neSaveAll());
    // What such a start gives, to be sure the form's start is not empty.
    RecordRec start;
    adInitNewRecord(start, form.id, "", CurrentUserIndex);
    EXPECT_EQ(valueOf(start, name), "Unnamed");
    EXPECT_EQ(valueOf(start, country->id), "Iceland");
    EXPECT_FALSE(valueOf(start, contact->id).empty());
    EXPECT_EQ(valueOf(start, 9001), "41");
    ParSet(FormsTable[1].elements.back().props, "rec_uid", "40");
    ASSERT_TRUE(neSaveAll());

    const std::vector<int32_t> before = recordsOf(done);
    const std::string stampBefore = neNowStampText();
    ImportIdMaps = {};
    answerFolder(clients);
    answerFolder(done);
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    const std::string stampAfter = neNowStampText();
    EXPECT_EQ(lastMessage(), summary(0, 4));

    const std::vector<int32_t> now = recordsOf(done);
    ASSERT_EQ(now.size(), before.size() + sources.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin())) << "the folder's records stay first";
    const std::string user = std::to_string(lookupHooks().userId());
    for (size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordRec& s = sources[i];
        const int32_t id = now[before.size() + i];
        EXPECT_EQ(txtIdMapGet(ImportIdMaps.RecordIdMap, s.id), id);
        const RecordRec r = record(id);
        EXPECT_EQ(r.formId, FormsTable[1].id);
        EXPECT_EQ(r.folderId, done);
        // The source's fields in their order, the change stamps put in as a
        // save puts them.
        std::vector<std::pair<int32_t, std::string>> want, got;
        for (int16_t k = 0; k < s.fieldCount; ++k)
            if (s.fieldIds[static_cast<size_t>(k)] != -252 && s.fieldIds[static_cast<size_t>(k)] != -253)
                want.emplace_back(s.fieldIds[static_cast<size_t>(k)], s.texts[static_cast<size_t>(k)]);
        std::string stamp;
        for (int16_t k = 0; k < r.fieldCount; ++k) {
            const int32_t f = r.fieldIds[static_cast<size_t>(k)];
            if (f == -252)
                stamp = r.texts[static_cast<size_t>(k)];
            else if (f == -253)
                EXPECT_EQ(r.texts[static_cast<size_t>(k)], user);
            else
                got.emplace_back(f, r.texts[static_cast<size_t>(k)]);
        }
        EXPECT_EQ(got, want);
        EXPECT_TRUE(stamp == stampBefore || stamp == stampAfter) << stamp;
        EXPECT_EQ(r.fieldCount, static_cast<int16_t>(want.size() + 2));
    }
    EXPECT_EQ(valueOf(record(now.back()), name), "Bare");
    EXPECT_EQ(valueOf(record(now.back()), country->id), "");
    // Every added record counted once.
    std::string counter = "(none)";
    for (const ElementRec& e : FormsTable[1].elements)
        if (e.id == 9001) counter = ParGet(e.props, "rec_uid");
    EXPECT_EQ(counter, "44");
}

TEST_F(RecordImportTest, ARefusedAdditionStopsAndTheSummaryCountsTheAddedOnes) {
    const int32_t clients = folderAt("Clients");
    const int32_t done = folderAt("Orders/Done");
    FolderRec f;
    neLoadFolder(done, f, false, true);
    ParSet(f.props, "max_rec_limit", "1");
    ParSet(f.props, "max_rec_limit_n", std::to_string(f.recordCount + 2));
    ParSet(f.props, "max_rec_limit_text", "full");
    neSaveFolder(done, f, false);
    const size_t before = recordsOf(done).size();
    answerFolder(clients);
    answerFolder(done);
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    EXPECT_EQ(recordsOf(done).size(), before + 2);
    EXPECT_EQ(lastMessage(), summary(0, 2));
}

// Cancel on the please-wait panel as soon as the run shows it (while the
// source is read): the run stops before it writes anything, the target
// folder keeps its records, and the end says the import was cancelled.
TEST_F(RecordImportTest, CancelWhileTheSourceIsReadWritesNothing) {
    struct CancelAtOnce final : ProgressService {
        ProgressService* previous = progressService();
        CancelAtOnce() { setProgressService(this); }
        ~CancelAtOnce() override { setProgressService(previous); }
        void progress(double, const std::string&, bool) override {}
        // The panel's first showing, without a percentage.
        void progressWithoutPercent(double percent, const std::string&, bool) override {
            if (percent < 100) mwAskStop();
        }
    };
    const int32_t open = folderAt("Orders/Open");
    const std::vector<int32_t> before = recordsOf(open);
    answerFolder(folderAt("Clients"));
    answerFolder(open);
    {
        CancelAtOnce cancel;
        ieImportRecords(source_.toStdString(), kImportModeAdd);
    }
    EXPECT_EQ(recordsOf(open), before);
    EXPECT_EQ(lastMessage().rfind(glMsgArg(txtGet(8114, 1), jobName(JobName::Import)), 0), 0U) << lastMessage();
}

}  // namespace

namespace {

// The id of the element named name of the form at FormsTable position 1.
int32_t elementNamed(const std::string& name) {
    for (const ElementRec& e : FormsTable[1].elements)
        if (e.name == name) return e.id;
    return -1;
}

}  // namespace

// Values of the source's records meet the target's form as every import's
// values do: a text holding the program's separator bytes or a NUL is not
// stored, a combo takes an item of its list in the list's spelling and
// refuses one its list lacks; the refused values are counted in the summary.
TEST_F(RecordImportTest, ValuesAreCleanedMatchedAgainstTheListsAndCounted) {
    damagesDatabaseOnPurpose("the import's source holds codes an outside program wrote");
    const int32_t clients = folderAt("Clients");
    const int32_t open = folderAt("Orders/Open");
    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_EQ(ids.size(), 3u);
    const int32_t name = nameElement();
    const int32_t country = elementNamed("Country");
    ASSERT_GT(country, 0);
    const std::string third = valueOf(record(ids[2]), name);
    editSource([&] {
        struct Change {
            int32_t record, field;
            std::string value;
        };
        const Change changes[] = {
            {ids[0], name, "Nord\x07licht"},          // a separator byte: not stored
            {ids[0], country, "united kingdom"},       // the list's spelling
            {ids[1], country, "Atlantis"},             // not in a list that takes nothing else
            {ids[1], name, std::string("A\0B", 3)},    // a NUL: not stored
            {ids[2], country, "  FRANCE "},            // blanks and case: the item
        };
        for (const Change& c : changes) {
            RecordRec r = record(c.record);
            adStoreData(r, c.field, c.value, -2);
            int32_t user = -1;
            neWriteRecord(r, user);
        }
    });
    const std::string counted = "\r\n" + glReplaceAll(txtGet(8110, 1), "[*]", "3");
    // The target's Country takes only the items of its list.
    for (ElementRec& e : FormsTable[1].elements)
        if (e.id == country) ParSet(e.props, "canedit", "0");

    // Added into another folder.
    answerFolder(clients);
    answerFolder(open);
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    EXPECT_EQ(lastMessage(), summary(0, 3) + counted);
    const std::vector<int32_t> made = recordsOf(open);
    ASSERT_GE(made.size(), 3u);
    const RecordRec a = record(made[made.size() - 3]), b = record(made[made.size() - 2]),
                    c = record(made[made.size() - 1]);
    EXPECT_EQ(valueOf(a, name), "");
    EXPECT_EQ(valueOf(a, country), "United Kingdom");
    EXPECT_EQ(valueOf(b, name), "");
    EXPECT_EQ(valueOf(b, country), "");
    EXPECT_EQ(valueOf(c, name), third);
    EXPECT_EQ(valueOf(c, country), "France");

    // Overwriting the records of the same ids.
    answerFolder(clients);
    answerFolder(clients);
    ieImportRecords(source_.toStdString(), kImportModeSync);
    EXPECT_EQ(lastMessage(), summary(1, 3) + counted);
    EXPECT_EQ(valueOf(record(ids[0]), country), "United Kingdom");
    EXPECT_EQ(valueOf(record(ids[0]), name), "");
    EXPECT_EQ(valueOf(record(ids[1]), country), "");
}

// Records of a database of Unicode text come into an older one written in
// its letters: a name this database's character set holds is stored in its
// bytes, one with letters it lacks is not stored (never with "?") and is
// counted with the letters named; the rest of each record comes.
TEST_F(RecordImportTest, RecordsOfAUnicodeDatabaseAreWrittenInThisDatabasesLetters) {
    const int32_t clients = folderAt("Clients");
    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_EQ(ids.size(), 3u);
    const int32_t name = nameElement();
    const std::string third = valueOf(record(ids[2]), name);
    const int page = neTextStorePage();
    ASSERT_NE(page, 65001);
    editSource([&] {
        neMarkUnicode(Head);
        neApplyTextStorage(Head);
        const std::pair<int32_t, std::string> names[] = {{ids[0], "\xC5\x81\xC3\xB3""d\xC5\xBA"},  // Łódź
                                                         {ids[1], "Zo\xC3\xAB"}};                 // Zoë
        for (const auto& [id, text] : names) writeName(id, text);
    });
    ASSERT_EQ(neTextStorePage(), page);
    const std::vector<int32_t> made = addClientsLosingOneName();
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(valueOf(record(made[made.size() - 3]), name), "");
    EXPECT_EQ(valueOf(record(made[made.size() - 2]), name), "Zo\xEB");
    EXPECT_EQ(valueOf(record(made[made.size() - 1]), name), third);
}

// Records of a form this database lacks, from a database of Unicode text:
// the refusal names the source's form with its own letters (read in the
// source's text store, not as this database's bytes), and the folder shown
// before is shown again, read anew into the emptied model.
TEST_F(RecordImportTest, AFormThisDatabaseLacksIsNamedInItsLettersAndTheFolderStaysShown) {
    const int32_t clients = folderAt("Clients");
    const std::string formName = "Klienci \xC5\x81\xC3\xB3" "d\xC5\xBA \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
                                 "\xE9\xA1\xA7\xE5\xAE\xA2";  // Klienci Łódź Ελλάδα 顧客
    editSource([&] {
        neMarkUnicode(Head);
        neApplyTextStorage(Head);
        // Another field name: no form of this database has its signature.
        FormsTable[1].name = formName;
        FormsTable[1].elements[0].name = "Nazwa \xC5\x81";
    });
    neLoadFolder(clients, RootNow, false, true);
    ASSERT_GT(RootNow.recordCount, 0);
    const int32_t shownFolder = RootNow.id;
    answerFolder(clients);
    const size_t shown = box().messages().size();
    ieImportRecords(source_.toStdString(), kImportModeAdd);
    std::string refusal;
    for (const kzmtest::RecordedMessage& m : box().messages())
        if (m.text.find("import the form first") != std::string::npos) refusal = m.text;
    EXPECT_NE(refusal.find(formName), std::string::npos) << "the form is not named in its letters: " << refusal;
    // The refusal is the import's end, in one message: not run, and why;
    // never "The import is done." with the information icon.
    ASSERT_EQ(box().messages().size(), shown + 1);
    EXPECT_EQ(refusal.rfind("The import was not run.\r\n", 0), 0u) << refusal;
    EXPECT_EQ(refusal.find("done"), std::string::npos) << refusal;
    EXPECT_EQ(box().messages().back().buttons, vbOKOnly + vbExclamation);
    EXPECT_EQ(RootNow.id, shownFolder) << "the folder shown before is not shown again";
    EXPECT_GT(RootNow.recordCount, 0) << "the folder shown is not read anew";
}

// The folder the records come into under the main folder takes the source
// folder's name letter for letter from a database of Unicode text: a name
// this database's character set holds comes in its bytes; one with letters
// it lacks is refused naming them, and no folder is made.
TEST_F(RecordImportTest, ANewFolderTakesTheSourcesNameInThisDatabasesLetters) {
    const int32_t clients = folderAt("Clients");
    struct Case {
        const char* why;
        std::string sourceName;  // UTF-8
        std::string madeName;    // in this database's bytes, "" when refused
        const char* letters;
    };
    const Case cases[] = {
        {"letters it holds", "Caf\xC3\xA9 Zo\xC3\xAB", "Caf\xE9 Zo\xEB", ""},
        {"letters it lacks", "Klienci \xC5\x81\xC3\xB3""d\xC5\xBA \xE9\xA1\xA7\xE5\xAE\xA2", "",
         "\xC5\x81 \xC5\xBA \xE9\xA1\xA7 \xE5\xAE\xA2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        editSource([&] {
            neMarkUnicode(Head);
            neApplyTextStorage(Head);
            FolderRec f;
            neLoadFolder(clients, f, false, true);
            f.name = c.sourceName;
            neSaveFolder(clients, f, false);
        });
        FolderRec mainBefore;
        neLoadFolder(kMainFolderId, mainBefore, false, true);
        ImportIdMaps = {};
        answerFolder(clients);
        answerFolder(kMainFolderId);
        const size_t shown = box().messages().size();
        ieImportRecords(source_.toStdString(), kImportModeNewFolder);
        const int32_t made = txtIdMapGet(ImportIdMaps.FolderIdMap, clients);
        if (c.madeName.empty()) {
            EXPECT_LE(made, 0) << "a folder was made with a name this database cannot hold";
            std::string told;
            for (size_t i = shown; i < box().messages().size(); ++i) told += box().messages()[i].text + "\n";
            EXPECT_NE(told.find(c.letters), std::string::npos) << told;
            // Told as the import's end, in one message: not run, and why.
            EXPECT_EQ(box().messages().size(), shown + 1) << told;
            EXPECT_EQ(told.rfind("The import was not run.\r\n", 0), 0u) << told;
            EXPECT_EQ(told.find("The import is done."), std::string::npos) << told;
            FolderRec mainAfter;
            neLoadFolder(kMainFolderId, mainAfter, false, true);
            EXPECT_EQ(mainAfter.subfolderCount, mainBefore.subfolderCount);
        } else {
            ASSERT_GT(made, 0);
            FolderRec f;
            neLoadFolder(made, f, false, true);
            EXPECT_EQ(f.name, c.madeName);
        }
    }
}

// A value brought into this database's text storage with letters it lacks
// marked (as a text of a database of Unicode text comes into an older one)
// is not stored, never stored with "?": the rest of its record comes, the
// value is counted and the summary names the letters.
TEST_F(RecordImportTest, ValuesWithLettersTheDatabaseLacksAreCountedAndNamed) {
    const int32_t clients = folderAt("Clients");
    const std::vector<int32_t> ids = recordsOf(clients);
    ASSERT_EQ(ids.size(), 3u);
    const int32_t name = nameElement();
    const std::string second = valueOf(record(ids[1]), name);
    const std::string marked = codecFromQStringMarked(QString::fromUtf8("\xC5\x81\xC3\xB3""d\xC5\xBA"));  // Łódź
    ASSERT_NE(marked.find(kCodecUnfitMark), std::string::npos);
    editSource([&] { writeName(ids[0], marked); });
    const std::vector<int32_t> made = addClientsLosingOneName();
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(valueOf(record(made[made.size() - 3]), name), "");
    EXPECT_EQ(valueOf(record(made[made.size() - 2]), name), second);
}
