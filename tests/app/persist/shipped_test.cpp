// The databases the build makes for shipping open with the program's own
// loader and hold what they are made for.
#include "persist/folders.h"
#include "persist/records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"

namespace {

const QString kData = QString::fromStdString(kzmtest::programData()) + "/";

class ShippedTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        dbSessionHooksReset();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        neCloseDB();
        kzmtest::resetPersistModel();
    }

    // Opens a copy of a shipped file (the shipped file itself stays as made).
    bool open(const QString& name) {
        const QString copy = QDir(dir_.path()).filePath(QFileInfo(name).fileName());
        QFile::remove(copy);
        if (!QFile::copy(kData + name, copy)) return false;
        neLoadDB(copy, 0, {}, {});
        return !NoDatabaseOpen;
    }

    std::vector<std::string> formNames() const {
        std::vector<std::string> names;
        for (int32_t i = 1; i <= Head.formCount; ++i) names.push_back(FormsTable[static_cast<size_t>(i)].name);
        return names;
    }

    // Folder names below folder id (depth first), their ids and the records
    // they hold.
    void walk(int32_t id, std::vector<std::string>& names, std::vector<int32_t>& ids,
              int32_t& records) {
        FolderRec f;
        neLoadFolder(id, f, false, true);
        records += f.recordCount;
        for (int32_t i = 0; i < f.subfolderCount; ++i) {
            FolderRec sub;
            neLoadFolder(f.subfolderIds[static_cast<size_t>(i)], sub, false, true);
            names.push_back(sub.name);
            ids.push_back(sub.id);
            walk(sub.id, names, ids, records);
        }
    }

    QTemporaryDir dir_;
};

TEST_F(ShippedTest, TheDefaultPicturesAreThere) {
    for (const char* f : {"icons/default/root.bmp", "icons/default/record.bmp",
                          "icons/default/noico.bmp", "icons/default/recycle.bmp",
                          "icons/default/dbnext.bmp", "icons/default/arsel.bmp"}) {
        const QImage img(kData + f);
        EXPECT_EQ(img.size(), QSize(16, 16)) << f;
    }
    EXPECT_FALSE(QImage(kData + "Data/simple.jpg").isNull());
}

TEST_F(ShippedTest, EveryShippedDatabaseOpensWithTheFixedElements) {
    for (const char* name : {"KZM_VN/ex.kzm", "KZM_VN/empty.zqd", "KZM_VN/templates.dat",
                             "KZM_VN/demo.zqd"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open(name));
        EXPECT_EQ(HeadVersion, kHeadVersionCurrent);
        EXPECT_EQ(Head.recycleBinId, 5);
        EXPECT_EQ(Head.iconCount, 4);
        // The sample picture every new database takes in; the demo adds the
        // bureau's logo.
        EXPECT_EQ(Head.pictureCount, std::string(name) == "KZM_VN/demo.zqd" ? 2 : 1);
        EXPECT_EQ(UserList.count, 3);
        EXPECT_EQ(CurrentUserIndex, 0);
        ASSERT_TRUE(neCloseDB());
    }
}

// A user's new database is a copy of these files: its activity log holds
// only what happens to it, never a line of the build (dated then, and
// without an event, as the build has no texts).
TEST_F(ShippedTest, NoShippedDatabaseCarriesAnActivityLine) {
    for (const char* name : {"KZM_VN/ex.kzm", "KZM_VN/empty.zqd", "KZM_VN/templates.dat", "KZM_VN/demo.zqd",
                             "KZM_VN/example.zqd"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(open(name));
        // The one line is this opening's own.
        const std::string log = ParGet(Head.props, "alog");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        ASSERT_TRUE(neCloseDB());
    }
}

TEST_F(ShippedTest, TheStarterDatabaseCarriesTheToolBarOfNewDatabases) {
    ASSERT_TRUE(open("KZM_VN/ex.kzm"));
    ASSERT_EQ(Head.toolbar.count, 3);
    EXPECT_EQ(Head.toolbar.buttons[0].caption, "Show Message");
    EXPECT_EQ(Head.toolbar.buttons[2].caption, "New record");
}

// The new-database wizards copy the empty database: its tool bar holds no
// button.
TEST_F(ShippedTest, TheEmptyDatabaseHasAnEmptyToolBar) {
    ASSERT_TRUE(open("KZM_VN/empty.zqd"));
    EXPECT_EQ(Head.toolbar.count, 0);
}

TEST_F(ShippedTest, TheTemplateDatabaseOffersItsForms) {
    ASSERT_TRUE(open("KZM_VN/templates.dat"));
    EXPECT_EQ(formNames(), (std::vector<std::string>{"Notes", "Contacts", "Tasks", "Inventory"}));
    // A form copied from here shows as laid out: every field holding data
    // has a caption of its name at its left, no two fields overlap, and a
    // record is titled by its first field.
    for (int32_t pos = 1; pos <= Head.formCount; ++pos) {
        const FormRec& form = FormsTable[static_cast<size_t>(pos)];
        SCOPED_TRACE(form.name);
        EXPECT_EQ(form.titleElementId, form.elements[0].id);
        for (int16_t i = 0; i < form.elementCount; ++i) {
            const ElementRec& field = form.elements[static_cast<size_t>(i)];
            if (field.kind == ekLabel || field.kind == ekFlag) continue;
            SCOPED_TRACE(field.name);
            bool captioned = false;
            for (int16_t k = 0; k < form.elementCount; ++k) {
                const ElementRec& other = form.elements[static_cast<size_t>(k)];
                if (other.kind == ekLabel && other.name == field.name && other.left + other.width <= field.left &&
                    std::abs(other.top - field.top) < 300)
                    captioned = true;
                if (k != i && other.kind != ekLabel) {
                    const bool apart = other.top >= field.top + field.height || field.top >= other.top + other.height ||
                                       other.left >= field.left + field.width || field.left >= other.left + other.width;
                    EXPECT_TRUE(apart) << "overlaps " << other.name;
                }
            }
            EXPECT_TRUE(captioned);
            EXPECT_LE(field.top + field.height, form.designHeight);
        }
    }
}

// A new database is a copy of the empty one: its one form has a name, so the
// Add menu offers it by name (the build makes the file without the program's
// texts).
TEST_F(ShippedTest, TheEmptyDatabaseNamesItsForm) {
    ASSERT_TRUE(open("KZM_VN/empty.zqd"));
    EXPECT_EQ(formNames(), std::vector<std::string>{"Form"});
    ASSERT_TRUE(neCloseDB());
}

TEST_F(ShippedTest, TheDemoDatabaseHoldsItsFormsFoldersAndRecords) {
    ASSERT_TRUE(open("KZM_VN/demo.zqd"));
    EXPECT_EQ(formNames(), (std::vector<std::string>{"Clients", "Translators", "Orders"}));
    std::vector<std::string> folders;
    std::vector<int32_t> ids;
    int32_t records = 0;
    walk(kMainFolderId, folders, ids, records);
    // Every folder is named: the build makes the databases without the
    // program's texts, which would leave the first folder's name empty. The
    // first folder, which the program opens, holds the clients.
    std::vector<std::string> expected{"Clients", "Translators", "Orders", "Open", "Done"};
#ifdef KZM_DEMO_HAS_CHART
    // Builds with the charts add the chart folder of the orders.
    expected.push_back("Pages by language");
#endif
    // The Recycle Bin below them.
    expected.push_back("Recycle Bin");
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(records, 9);
    // Every record reads back whole.
    FolderRec clients;
    neLoadFolder(ids.at(0), clients, false, true);
    ASSERT_GT(clients.recordCount, 0);
    RecordRec first;
    neLoadAdRec(clients.recordIds[0], first, true, false);
    EXPECT_FALSE(RecordLoadFailed);
    EXPECT_EQ(first.formId, FormsTable[1].id);
}

// The demo's forms as a user lays them out: every field captioned by a label
// at its left, no two elements over each other (but what a frame holds),
// each field inside the form; every frame round something it shows;
// flags stored as the program stores a tick ("1", nothing when clear); the
// e-mail a mail link field; the orders' Done button moving its order into
// the Done folder.
TEST_F(ShippedTest, TheDemoFormsAreLaidOutAndFilledAsTheProgramWouldDoIt) {
    ASSERT_TRUE(open("KZM_VN/demo.zqd"));
    const auto captioned = [](int16_t kind) {
        return kind == ekImage || kind == ekText || kind == ekLink || kind == ekCombo || kind == ekMultiLine ||
               kind == ekList || kind == ekRelGrid || kind == ekActionText || kind == ekRichText;
    };
    std::vector<std::pair<int32_t, int32_t>> flags;  // form id, element id
    for (int32_t f = 1; f <= Head.formCount; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        const std::vector<ElementRec> els(form.elements.begin(), form.elements.begin() + form.elementCount);
        for (const ElementRec& el : els) {
            const std::string where = form.name + ", " + el.name + ": ";
            EXPECT_LE(el.left + el.width, form.designWidth) << where << "beyond the form's right edge";
            EXPECT_LE(el.top + el.height, form.designHeight) << where << "beyond the form's bottom edge";
            const auto holds = [](const ElementRec& frame, const ElementRec& e) {
                return frame.kind == ekShape && frame.left <= e.left && frame.top <= e.top &&
                       e.left + e.width <= frame.left + frame.width && e.top + e.height <= frame.top + frame.height;
            };
            for (const ElementRec& other : els)
                if (other.id < el.id && el.left < other.left + other.width && other.left < el.left + el.width &&
                    el.top < other.top + other.height && other.top < el.top + el.height && !holds(el, other) &&
                    !holds(other, el))
                    ADD_FAILURE() << where << "lies over " << other.name;
            // A frame with nothing in it shows as an empty box: each holds a
            // picture of the library.
            if (el.kind == ekShape) {
                bool framed = false;
                for (const ElementRec& inner : els)
                    framed = framed || (holds(el, inner) && inner.kind == ekStaticImage &&
                                        nePictureIdByName(ParGet(inner.props, "stim_pic"), -1) > 0);
                EXPECT_TRUE(framed) << where << "an empty frame";
            }
            if (el.kind == ekFlag) {
                flags.emplace_back(form.id, el.id);
                EXPECT_EQ(el.backColour, form.backColour) << where << "its box stands out from the form";
            }
            if (!captioned(el.kind)) continue;
            bool found = false;
            for (const ElementRec& label : els)
                found = found || (label.kind == ekLabel && label.name == el.name &&
                                  label.left + label.width <= el.left && label.top < el.top + el.height &&
                                  el.top < label.top + label.height);
            EXPECT_TRUE(found) << where << "no caption at its left";
        }
    }
    const FormRec& clients = FormsTable[1];
    EXPECT_EQ(clients.elements[2].name, "E-mail");
    EXPECT_EQ(clients.elements[2].kind, ekLink);
    EXPECT_EQ(ParGet(clients.elements[2].props, "doing"), "0");

    std::vector<std::string> names;
    std::vector<int32_t> ids;
    int32_t count = 0;
    walk(kMainFolderId, names, ids, count);
    int32_t flagsSeen = 0;
    for (int32_t folderId : ids) {
        FolderRec folder;
        neLoadFolder(folderId, folder, false, true);
        for (int32_t i = 0; i < folder.recordCount; ++i) {
            RecordRec record;
            neLoadAdRec(folder.recordIds[static_cast<size_t>(i)], record, true, false);
            for (int32_t k = 0; k < record.fieldCount; ++k) {
                const int32_t field = record.fieldIds[static_cast<size_t>(k)];
                if (std::find(flags.begin(), flags.end(), std::make_pair(record.formId, field)) == flags.end())
                    continue;
                const std::string& v = record.texts[static_cast<size_t>(k)];
                EXPECT_TRUE(v == "1" || v.empty()) << "record " << record.id << " stores the flag as \"" << v << "\"";
                flagsSeen += v == "1";
            }
        }
    }
    EXPECT_EQ(flagsSeen, 4);  // two regular clients, two available translators

    const FormRec& orders = FormsTable[3];
    const ElementRec& done = orders.elements[7];
    ASSERT_EQ(done.kind, ekButton);
    const auto doneAt = std::find(names.begin(), names.end(), "Done");
    ASSERT_NE(doneAt, names.end());
    const std::string doneFolder = std::to_string(ids.at(static_cast<size_t>(doneAt - names.begin())));
    EXPECT_EQ(ParGet(done.props, "action"), "\x08" "ACTmoverec\x08" + doneFolder + "\x08" "1\x08\x08");

    // Numbers, money and a date: text fields of those sub-kinds, the numbers
    // right-aligned with a format, the date in the user's short date.
    struct Typed {
        int32_t form;
        size_t element;
        const char* name;
        const char* ttype;
        std::string format;
    };
    const Typed typed[] = {{2, 2, "Rate per page", "5", "math #,##0.00 \x80"},
                           {3, 4, "Pages", "5", "math #,##0"},
                           {3, 5, "Deadline", "3", ""}};
    for (const Typed& t : typed) {
        const ElementRec& el = FormsTable[static_cast<size_t>(t.form)].elements[t.element];
        EXPECT_EQ(el.name, t.name);
        EXPECT_EQ(ParGet(el.props, "ttype"), t.ttype) << t.name;
        EXPECT_EQ(ParGet(el.props, "tformat"), t.format) << t.name;
        EXPECT_EQ(el.alignment, std::string(t.ttype) == "5" ? 1 : 0) << t.name;
    }

    // The orders' grid of translators: the sheet a new grid gets (the icon
    // and title columns under a heading) and the Translators folder to link
    // from and to make new translators in.
    const ElementRec& grid = orders.elements[11];
    ASSERT_EQ(grid.kind, ekRelGrid);
    const auto translatorsAt = std::find(names.begin(), names.end(), "Translators");
    ASSERT_NE(translatorsAt, names.end());
    const std::string translators = std::to_string(ids.at(static_cast<size_t>(translatorsAt - names.begin())));
    const std::string translatorsForm = std::to_string(FormsTable[2].id);
    std::vector<std::pair<const char*, std::string>> gridKeys = {{"rel_rectype", translatorsForm},
                                                                 {"ts_form_id", translatorsForm},
                                                                 {"rel_root", translators},
                                                                 {"inputrec_rootid", translators}};
#ifdef KZM_DEMO_HAS_SHEETS
    gridKeys.insert(gridKeys.end(), {{"ts_header", "1"}, {"ts_col_n", "2"}, {"ts_col_id0", "-3"}, {"ts_col_id1", "-2"}});
    EXPECT_GT(ParGetNum(grid.props, "ts_col_width-2"), 0);
#endif
    for (const auto& [key, value] : gridKeys) EXPECT_EQ(ParGet(grid.props, key), value) << key;
}

}  // namespace
