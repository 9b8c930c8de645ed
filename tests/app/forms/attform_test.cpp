// The attachment manager on real widgets: the list and table modes with
// sizes and total, deleting from the last selected to the first, saving
// under numbered names beside existing files, opening, and the delete
// button hidden without the right.
#include <QDir>

#include <string>
#include <vector>

#include "attach_fixture.h"
#include "core/partext.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class AttManager : public AttachTest {
protected:
    // An attachment list of display-only entries (no stored files).
    static std::string listOf(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string ss;
        ParSet(ss, "filen", std::to_string(files.size()));
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string k = "file" + std::to_string(i);
            ParSet(ss, k + "id", std::to_string(900 + i));
            ParSet(ss, k + "addedfrom", files[i].first);
            ParSet(ss, k + "size", files[i].second);
            ParSet(ss, k + "modified", "2026-01-0" + std::to_string(i + 1) + " 10:00:00");
        }
        return ss;
    }
    AttForm& open(const std::string& ss, bool canEdit) {
        AttForm& form = attForm();
        form.AttFileSS = ss;
        form.AttRecID = 10;
        form.AttCanEdit = canEdit;
        form.SetAttForm();
        return form;
    }
    static std::vector<std::string> names(const AttForm& form) {
        std::vector<std::string> out;
        for (int i = 1; i <= form.AttList.ItemCount(); ++i) out.push_back(form.AttList.ItemAt(i).Text());
        return out;
    }
};

TEST_F(AttManager, SizesAndTotalInBothModes) {
    AttForm& form = open(listOf({{"/home/u/a.txt", "1000"}, {"C:\\docs\\b.PDF", "2048"}, {"/c", "1000000"}}), true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("1110/0 "));
    EXPECT_TRUE(form.ViewOpt1.isChecked());
    EXPECT_EQ(names(form), (std::vector<std::string>{"a.txt", "b.PDF", "c"}));
    const ListItem b = form.AttList.Item("file1");
    EXPECT_EQ(b.SmallIcon(), "ext:PDF");
    EXPECT_EQ(form.AttList.Item("file2").Icon(), "ext:");
    EXPECT_EQ(form.TotalLab.Caption(), "1116/3 979.5 Kb");

    form.ViewOpt2.click();
    EXPECT_EQ(form.AttList.View(), ListViewCtl::lvwReport);
    ASSERT_EQ(form.AttList.ColumnHeaderCount(), 4);
    const struct {
        const char* text;
        int width, align;
    } headers[] = {{"1116/0 ", 1900, 0}, {"1116/1 ", 1600, 0}, {"1116/2 ", 900, 0}, {"1116/4 ", 1700, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(form.AttList.ColumnHeaderText(c + 1), headers[c].text);
        // The set width at least; wider where the entries need it.
        EXPECT_GE(form.AttList.ColumnHeaderWidth(c + 1), headers[c].width);
        EXPECT_EQ(form.AttList.ColumnHeaderAlignment(c + 1), headers[c].align);
    }
    const struct {
        const char* key;
        const char* folder;
        const char* kb;
    } rows[] = {{"file0", "/home/u/", "0.9"}, {"file1", "C:\\docs\\", "2"}, {"file2", "/", "976.5"}};
    for (const auto& row : rows) {
        const ListItem item = form.AttList.Item(row.key);
        EXPECT_EQ(item.SubItem(1), row.folder) << row.key;
        EXPECT_EQ(item.SubItem(2), row.kb) << row.key;
    }
    EXPECT_EQ(form.AttList.Item("file1").SubItem(3), "2026-01-02 10:00:00");
    // Every entry shows whole: the date and time under Modified are not cut.
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(form.AttList.columnWidth(c), form.AttList.ColumnEntriesWidthPx(c)) << "column " << c << " cuts its entries";
    EXPECT_EQ(form.TotalLab.Caption(), "1116/3 979.5 Kb");
    saveWidgetPicture(form, "attachment-manager-table");

    form.ViewOpt1.click();
    EXPECT_EQ(form.AttList.View(), ListViewCtl::lvwList);
    EXPECT_EQ(names(form), (std::vector<std::string>{"a.txt", "b.PDF", "c"}));
    EXPECT_EQ(form.TotalLab.Caption(), "1116/3 979.5 Kb");
}

TEST_F(AttManager, EmptyListsAndLargeTotals) {
    struct Case {
        const char* what;
        std::string ss;
        int items;
        const char* total;
    } cases[] = {
        {"no filen", "", 0, "1116/3 0 Kb"},
        {"filen 0", "filen=0", 0, "1116/3 0 Kb"},
        {"beyond 32 bits", listOf({{"/a", "2000000000"}, {"/b", "2000000000"}}), 2, "1116/3 3906250 Kb"},
    };
    for (const Case& c : cases) {
        AttForm& form = open(c.ss, true);
        EXPECT_EQ(form.AttList.ItemCount(), c.items) << c.what;
        EXPECT_EQ(form.TotalLab.Caption(), c.total) << c.what;
    }
}

// Attachments 1 and 3 of five: a No deletes nothing; a Yes deletes both
// stored files and moves 0, 2 and 4 to 0, 1 and 2.
TEST_F(AttManager, DeletesSelectedFromLastToFirst) {
    RecordRec r = load(10);
    const std::string atts = attachFiles(r, {"n0.txt", "n1.txt", "n2.txt", "n3.txt", "n4.txt"});
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(ParGetNum(atts, "file" + std::to_string(i) + "id"));
    AttForm& form = open(atts, true);
    EXPECT_FALSE(form.DelButt.isHidden());
    form.DelButt.Press();  // nothing selected: nothing asked
    form.AttList.Item("file1").SetSelected(true);
    form.AttList.Item("file3").SetSelected(true);
    box_.expect("1111/1", vbNo);
    form.DelButt.Press();
    EXPECT_EQ(form.AttFileSS, atts);

    box_.expect("1111/1", vbYes);
    form.DelButt.Press();
    box_.verifyAllConsumed();
    EXPECT_EQ(ParGet(form.AttFileSS, "filen"), "3");
    EXPECT_EQ(names(form), (std::vector<std::string>{"n0.txt", "n2.txt", "n4.txt"}));
    EXPECT_EQ(ParGetNum(form.AttFileSS, "file1id"), ids[2]);
    EXPECT_EQ(ParGetNum(form.AttFileSS, "file2id"), ids[4]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(neIsFileElement(ids[static_cast<size_t>(i)]), i % 2 == 0) << i;
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"1111/1 ", "1111/1 "}));
}

// Two selected attachments saved into a folder (chosen in a folder
// chooser, no file name to type) that already holds their names: numbered
// copies beside the untouched files.
TEST_F(AttManager, SavesBesideExistingNames) {
    RecordRec r = load(10);
    AttForm& form = open(attachFiles(r, {"a.txt", "b.txt", "c.txt"}), false);
    const std::string target = writeFile("a.txt", "old a", "out");
    writeFile("b.txt", "old b", "out");
    int asked = 0;
    std::string answer = "cancel";
    attLinkHooks().chooseFolder = [&](const std::string& title) {
        ++asked;
        EXPECT_EQ(title, "1111/0 ");
        return answer;
    };
    form.SaveButt.Press();
    EXPECT_EQ(asked, 0) << "nothing selected";
    form.AttList.Item("file0").SetSelected(true);
    form.AttList.Item("file1").SetSelected(true);
    const QDir out(QString::fromStdString(target).section('/', 0, -2));
    form.SaveButt.Press();
    EXPECT_EQ(out.entryList(QDir::Files).size(), 2) << "cancelled";

    answer = out.path().toStdString();
    form.SaveButt.Press();
    EXPECT_EQ(asked, 2);
    const QStringList files = out.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 4) << files.join(",").toStdString();
    EXPECT_EQ(readAll(out.filePath("a.txt")), "old a");
    EXPECT_EQ(readAll(out.filePath("b.txt")), "old b");
    QStringList copies;
    for (const QString& f : files)
        if (f != "a.txt" && f != "b.txt") copies << readAll(out.filePath(f));
    copies.sort();
    EXPECT_EQ(copies, (QStringList{"body0", "body1"}));
    EXPECT_FALSE(out.exists("Attaches"));
}

// Open, Save… and Delete stay grey with the list dialogs' tooltip until a
// file is selected: the framed (current) row alone is no choice. They come
// on with a selection and go grey again when a delete leaves none.
TEST_F(AttManager, FileButtonsGreyUntilAFileIsChosen) {
    RecordRec r = load(10);
    AttForm& form = open(attachFiles(r, {"a.txt", "b.txt"}), true);
    const std::vector<CommandButton*> perFile{&form.OpenButt, &form.SaveButt, &form.DelButt};
    const auto expectState = [&](bool on, const char* when) {
        for (CommandButton* b : perFile) {
            EXPECT_EQ(b->isEnabled(), on) << b->Caption() << " " << when;
            EXPECT_EQ(b->toolTip().isEmpty(), on) << b->Caption() << " " << when;
        }
        EXPECT_TRUE(form.CancelButt.isEnabled()) << when;
    };
    expectState(false, "opened");
    EXPECT_EQ(form.SaveButt.toolTip(), QStringLiteral("8480/0 "));
    // A framed row without a selection (the keyboard's current row).
    form.AttList.setCurrentItem(form.AttList.topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    ASSERT_NE(form.AttList.currentItem(), nullptr);
    expectState(false, "framed only");
    form.AttList.Item("file1").SetSelected(true);
    expectState(true, "selected");
    form.ViewOpt2_Click();  // the list filled again: nothing selected
    expectState(false, "table mode");
    form.AttList.Item("file0").SetSelected(true);
    expectState(true, "selected in the table");
    box_.expect("1111/1", vbYes);
    form.DelButt.Press();
    box_.verifyAllConsumed();
    EXPECT_EQ(names(form), (std::vector<std::string>{"b.txt"}));
    expectState(false, "after the delete");
    takeMessages();
}

// Without the right the delete button is hidden and deletes nothing; open
// still works, by button and by double-click.
TEST_F(AttManager, WithoutTheRightOpenButNoDelete) {
    RecordRec r = load(10);
    const std::string atts = attachFiles(r, {"a.txt", "b.txt"});
    AttForm& form = open(atts, false);
    EXPECT_TRUE(form.DelButt.isHidden());
    form.AttList.Item("file1").SetSelected(true);
    form.DelButt_Click();
    EXPECT_EQ(form.AttFileSS, atts);
    form.OpenButt.Press();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(readAll(QString::fromStdString(opened_[0])), "body1");
    emit form.AttList.DblClick();
    EXPECT_EQ(opened_.size(), 2u);
    EXPECT_TRUE(takeMessages().empty());
}

}  // namespace
}  // namespace kzmtest
