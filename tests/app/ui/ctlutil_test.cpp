// Button pictures, number combo boxes, the designer's event rows, text
// insertion at the caret, the writability test and the dictionary path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "core/textable.h"
#include "fake_services.h"
#include "ui/controls.h"
#include "ui/ctlutil.h"
#include "ui/fileutil.h"
#include "ui/imagelist.h"
#include "ui/richtextbox.h"

namespace {

// Texts 523 and 848 for the duration of a test.
class WithTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything that can fail: TearDown also runs when an ASSERT stops SetUp, and
        // it dereferences saved_.
        saved_ = std::make_unique<TextTableRec>(TextTable);
        ASSERT_TRUE(dir_.isValid());
        QFile f(dir_.path() + "/main_tst.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("00523  Cannot write to [*]\r\n00848  Pick...\r\n");
        // Closing writes out the buffered bytes; without it txtLoad could open the file by name
        // and find it incomplete.
        f.close();
        ASSERT_TRUE(txtLoad(f.fileName(), false));
    }
    // TextTable is global, so the two texts loaded here would otherwise stay in force for later
    // tests.
    void TearDown() override { TextTable = *saved_; }
    std::unique_ptr<TextTableRec> saved_;
    QTemporaryDir dir_;
};

using ButtonIcons = WithTexts;

TEST_F(ButtonIcons, PictureFromMenuImagesAndCaptionOfWideButtons) {
    ImageList images;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    images.Add("folder", icon);
    uiSetMenuImages(&images);
    struct Case {
        const char* key;
        int width, height;  // twips
        bool picture;
        const char* caption;
    };
    // Picture and caption are decided separately. The caption changes only when the width exceeds
    // twice the height: 615 is more than 600 and 200 more than 180, while 180 against 90 is
    // exactly double and keeps "Old". The picture depends on the key alone.
    const Case cases[] = {
        {"folder", 600, 300, true, "Old"},  // 600 = 2 x 300: not wider
        {"folder", 615, 300, true, "Pick..."},
        {"", 200, 90, false, "Pick..."},
        {"", 180, 90, false, "Old"},
        {"unknown", 180, 90, false, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.width));
        // A new form and button for each case, so no caption or icon carries over from the one
        // before.
        QWidget form;
        CommandButton button(&form);
        button.SetCaption("Old");
        button.setIcon(QIcon(QPixmap::fromImage(icon)));  // cleared unless a picture is set
        button.Move(0, 0, c.width, c.height);
        glSetButtonIcon(button, c.key);
        EXPECT_EQ(!button.icon().isNull(), c.picture);
        EXPECT_EQ(button.Caption(), c.caption);
    }
    // The registration holds a pointer to the local image list, so it must be withdrawn before the
    // list goes out of scope.
    uiSetMenuImages(nullptr);
}

std::vector<std::string> items(const ComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.ListCount(); ++i) out.push_back(combo.List(i));
    return out;
}

TEST(ComboNumbers, FillByStepAndSelectByLeadingNumber) {
    ComboBox combo;
    // Filling has to remove this item; if it stayed, the count below would be 21 instead of 20.
    combo.AddItem("left over");
    glFillComboNumbers(combo, 0, 95, 5, "%");
    ASSERT_EQ(combo.ListCount(), 20);
    EXPECT_EQ(combo.List(0), "0%");
    EXPECT_EQ(combo.List(19), "95%");
    EXPECT_EQ(combo.ListIndex(), -1);

    // Items are 5 apart starting at 0, so 35 is at index 35 / 5 = 7. The "%" after the number does
    // not hinder the match.
    glSelectComboNumber(combo, 35);
    EXPECT_EQ(combo.ListIndex(), 7);
    glSelectComboNumber(combo, 37);  // no such item: the selection stays
    EXPECT_EQ(combo.ListIndex(), 7);
    glSelectComboNumber(combo, 0);
    EXPECT_EQ(combo.ListIndex(), 0);

    struct Case {
        int first, last, step;
        std::vector<std::string> expected;
    };
    // The last value is included only if a step lands on it: 0 to 40 by 15 ends at 30, because 45
    // would pass the limit. A negative step counts down, a start already past the end gives an
    // empty list, and so does a step of 0, which could never reach the end.
    const Case cases[] = {
        {6, 12, 2, {"6 pt", "8 pt", "10 pt", "12 pt"}},
        {0, 40, 15, {"0 pt", "15 pt", "30 pt"}},
        {10, 0, -5, {"10 pt", "5 pt", "0 pt"}},
        {-4, -2, 2, {"-4 pt", "-2 pt"}},
        {5, 4, 1, {}},
        {1, 9, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The same combo box is refilled each time, so the two empty cases also prove that the
        // items of the case before are removed.
        glFillComboNumbers(combo, c.first, c.last, c.step, " pt");
        EXPECT_EQ(items(combo), c.expected);
    }
    // The last case left the list empty, so it is filled again. Selecting -2 then shows that the
    // minus sign is read as part of the leading number.
    glFillComboNumbers(combo, -4, -2, 2, " pt");
    glSelectComboNumber(combo, -2);
    EXPECT_EQ(combo.ListIndex(), 1);
}

TEST(DesignerRows, ShowAndHideTheFourControlsOfARow) {
    QWidget panel;
    ControlArray<CommandButton> evButt{&panel};
    ControlArray<ComboBox> evCombo{&panel};
    ControlArray<Label> evLab{&panel};
    // Row i consists of button i, combo box i and labels 2 * i and 2 * i + 1, so row 1 has labels
    // 2 and 3. The bare index expressions matter: they create the controls, which start hidden.
    for (int i = 0; i < 3; ++i) {
        evButt[i];
        evCombo[i];
        evLab[2 * i];
        evLab[2 * i + 1];
    }
    glShowDesignerPropRow(1, true);  // no panel registered: nothing happens
    EXPECT_FALSE(evButt[1].Visible());

    // The panel refers to the three local arrays and is itself registered by address, so it has to
    // be unregistered at the end of the test, before any of them is destroyed.
    const DesignerEventPanel registered{&evButt, &evCombo, &evLab};
    uiSetDesignerEventPanel(&registered);
    glShowDesignerPropRow(1, true);
    // All three rows are checked, so a wrong label index that touched a neighbouring row would be
    // caught. The panel itself is never shown, so Visible here tells the control's own setting,
    // not whether it is on the screen.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(evButt[i].Visible(), i == 1);
        EXPECT_EQ(evCombo[i].Visible(), i == 1);
        EXPECT_EQ(evLab[2 * i].Visible(), i == 1);
        EXPECT_EQ(evLab[2 * i + 1].Visible(), i == 1);
    }
    glShowDesignerPropRow(1, false);
    EXPECT_FALSE(evButt[1].Visible());
    EXPECT_FALSE(evLab[3].Visible());

    // A row the designer has not loaded is not created by showing it.
    glShowDesignerPropRow(5, true);
    // Exists is used because indexing the array would create the very control whose absence is
    // being checked. Label 10 is the first label of row 5.
    EXPECT_FALSE(evButt.Exists(5));
    EXPECT_FALSE(evLab.Exists(10));
    uiSetDesignerEventPanel(nullptr);
}

TEST(InsertAtCaret, ReplacesTheSelectionOrInsertsAtTheCaret) {
    QWidget form;
    TextBox box(&form);
    RichTextBox rich(&form);
    // A widget has focus only in the active window, so without showing and activating the form the
    // hasFocus checks below would fail.
    form.show();
    QApplication::setActiveWindow(&form);

    box.SetText("Hello World");
    // Start 6 and length 5 select exactly "World", which the inserted text replaces.
    box.SetSelStart(6);
    box.SetSelLength(5);
    txtInsertAtCaret(box, "there");
    EXPECT_EQ(box.Text(), "Hello there");
    // With nothing selected the comma goes in after "Hello", and the caret ends behind it, at 5 +
    // 1 = 6.
    box.SetSelStart(5);
    txtInsertAtCaret(box, ",");
    EXPECT_EQ(box.Text(), "Hello, there");
    EXPECT_EQ(box.SelStart(), 6);
    EXPECT_TRUE(box.hasFocus());

    rich.SetText("one three");
    rich.SetSelStart(4);
    // The line break must come back from Text as the same two characters. The second insertion
    // replaces the first three characters and leaves the new line alone.
    txtInsertAtCaret(rich, "two\r\n");
    rich.SetSelStart(0);
    rich.SetSelLength(3);
    txtInsertAtCaret(rich, "ONE");
    EXPECT_EQ(rich.Text(), "ONE two\r\nthree");
    EXPECT_TRUE(rich.hasFocus());
}

using WritableFiles = WithTexts;

TEST_F(WritableFiles, TestsWithoutEmptyingOrLeavingFiles) {
    const QString existing = dir_.path() + "/export.txt";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // The file already has content, so a test that opened it in a truncating mode would return
    // true and still lose "keep me".
    EXPECT_TRUE(glCanWriteFile(existing, false));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    f.close();

    const QString fresh = dir_.path() + "/new.txt";
    EXPECT_TRUE(glCanWriteFile(fresh, false));
    // Trying a path that does not exist yet must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(fresh));

    const QString nowhere = dir_.path() + "/no such folder/out.txt";
    // Runs before the fake message box exists, so the quiet call has no prepared answer to use up.
    EXPECT_FALSE(glCanWriteFile(nowhere, true));  // quiet: no message
    kzmtest::FakeMessageBox box;
    // The sentence of a file not saved: the file and the reason.
    box.expect("The file " + nowhere.toStdString() + " was not saved: the folder " + dir_.path().toStdString() +
                   "/no such folder does not exist.",
               vbOK);
    EXPECT_FALSE(glCanWriteFile(nowhere, false));
    // Confirms that the expected message really appeared; the return value alone would be the same
    // for a quiet failure.
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages().at(0).buttons, vbOKOnly | vbExclamation);

    // A folder is no file to write.
    box.expect("was not saved: is a directory.", vbOK);
    EXPECT_FALSE(glCanWriteFile(dir_.path(), false));
    box.verifyAllConsumed();
}

TEST(SpellDictionary, PerUserFileOfTheCurrentLanguage) {
    kzmtest::FakeFolders folders;
    // LanguageCode is global and restored by hand. The check between is an EXPECT, which lets the
    // test run on to the restoring line even when it fails.
    const std::string saved = LanguageCode;
    LanguageCode = "deu";
    EXPECT_EQ(txtSpellDictPath(), folders.userDataFolder() + "dict_deu.txt");
    LanguageCode = saved;
}

}  // namespace
