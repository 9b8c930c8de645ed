// The icon and picture picker on a real database, driven offscreen: the
// preselection and the no-icon cell, the scroll bar's threshold, the arrow
// keys through the key tracker, the library import, deleting icons, a
// library of one picture and Cancel after adding a picture.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/picimport.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui/imagelist.h"
#include "ui/keys.h"
#include "ui/timers.h"
#include "ui_harness.h"
#include "views/iconpicker.h"

namespace {

class PickerTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_TRUE(txtLoad(
            QString::fromStdString(kzmtest::sourceDir() + "/tests/app/views/notify_texts.txt"),
            false));
        lookupHooks().databaseReady = [] { return true; };
        uiSetMenuImages(&images);
        frInstallIconPicker();
    }
    void TearDown() override {
        frUnloadIconPicker();
        dialogTargetsReset();
        uiSetMenuImages(nullptr);
        lookupHooksReset();
        uiKeyTrackerReset();
        PersistDbTest::TearDown();
    }

    // n icons in the list, each only a code with a picture in the menu image
    // list (no stored element).
    void fakeIcons(int n) {
        Head.iconCount = n;
        for (int i = 0; i < n; ++i) {
            const std::string code = "c" + std::to_string(i);
            Head.iconCodes[static_cast<size_t>(i)] = code;
            QImage img(16, 16, QImage::Format_RGB32);
            img.fill(QColor(i * 3 % 256, 100, 200));
            images.Add(code, img);
        }
    }
    // A 16 x 16 picture file of one colour.
    QString pictureFile(const QString& name, const QColor& colour) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir_.path() + "/" + name;
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }
    // Stored icons, as a new database would hold them.
    void storedIcons(int n) {
        for (int i = 0; i < n; ++i)
            glAddIconEl(pictureFile(QString("i%1.png").arg(i), QColor(10 * i, 0, 0)));
        ASSERT_EQ(Head.iconCount, n);
    }
    // Opens the picker on a request; action acts on the shown window.
    EditorAnswer pick(const IconPickRequest& request, std::function<void(InputIcoForm&)> action) {
        kzmtest::ScriptedModals modals;
        modals.expect("InputIcoForm", [&](QWidget& w) { action(static_cast<InputIcoForm&>(w)); });
        EditorAnswer a = frPickIcon(request);
        modals.verifyAllConsumed();
        return a;
    }
    // The grid's pixel point of a cell (column, row on screen).
    static QPoint cell(int column, int row) { return QPoint(column * 19 + 9, row * 19 + 9); }

    kzmtest::FakeFolders folders;
    ImageList images;
};

TEST_F(PickerTest, PreselectsTheCurrentIconOrTheFirst) {
    fakeIcons(10);
    struct Case {
        const char* code;
        bool noIcon;
        int32_t selected;
    };
    const Case cases[] = {{"c5", false, 5}, {"zz", false, 0}, {"", true, 0}, {"c9", true, 9}};
    for (const Case& c : cases) {
        pick({c.code, c.noIcon, false}, [&](InputIcoForm& f) {
            EXPECT_EQ(f.Selected, c.selected) << c.code;
            EXPECT_EQ(f.NoIconOffset, c.noIcon ? 1 : 0);
            // The frame sits on the selected cell (one pixel in).
            const int32_t p = c.selected + (c.noIcon ? 1 : 0);
            EXPECT_EQ(f.Shape1.Left(), (p % 19) * 19 * 15 + 15) << c.code;
            EXPECT_EQ(f.Shape1.Top(), (p / 19) * 19 * 15 + 15) << c.code;
            EXPECT_FALSE(f.PreviewPic.isHidden());
            EXPECT_TRUE(f.NoIconPic.isHidden());
            f.CancelButt.Press();
        });
    }
}

TEST_F(PickerTest, TheNoIconCellComesFirstAndOkGivesNoCode) {
    fakeIcons(5);
    // Clicking the first cell selects no icon.
    EditorAnswer a = pick({"c2", true, false}, [&](InputIcoForm& f) {
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(0, 0));
        EXPECT_EQ(f.Selected, -1);
        EXPECT_FALSE(f.NoIconPic.isHidden());
        EXPECT_TRUE(f.PreviewPic.isHidden());
        // The first icon lies in the second cell.
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(1, 0));
        EXPECT_EQ(f.Selected, 0);
        // An empty cell after the last icon is the no-icon cell too.
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(3, 2));
        EXPECT_EQ(f.Selected, -1);
        f.OkButt.Press();
    });
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.value, "");
    // Without the no-icon cell an empty cell leaves the selection; a double
    // click on an icon confirms it.
    a = pick({"c2", false, false}, [&](InputIcoForm& f) {
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(3, 2));
        EXPECT_EQ(f.Selected, 2);
        // A double click: its first press selects, the double click confirms.
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(4, 0));
        QTest::mouseDClick(&f.Picture1, Qt::LeftButton, {}, cell(4, 0));
    });
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.value, "c4");
}

TEST_F(PickerTest, TheScrollBarShowsFrom78Icons) {
    for (int n : {77, 78, 120}) {
        fakeIcons(n);
        pick({"", false, false}, [&](InputIcoForm& f) {
            EXPECT_EQ(f.LastIndex, n - 1);
            if (n == 77) {
                EXPECT_TRUE(f.VScroll1.isHidden());
            } else {
                EXPECT_FALSE(f.VScroll1.isHidden()) << n;
                EXPECT_EQ(f.VScroll1.Max(), n == 78 ? 1 : 3) << n;
            }
            f.CancelButt.Press();
        });
    }
    // Scrolled one row down, a click on the top row hits the second row's
    // icons.
    pick({"", false, false}, [&](InputIcoForm& f) {
        f.VScroll1.SetValue(1);
        EXPECT_EQ(f.TopRow, 1);
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(2, 0));
        EXPECT_EQ(f.Selected, 21);
        f.OkButt.Press();
    });
}

TEST_F(PickerTest, ArrowKeysMoveTheSelectionWithinTheirBounds) {
    fakeIcons(30);
    uiKeyTrackerInstall();
    std::vector<int32_t> seen;
    const EditorAnswer a = pick({"c0", true, false}, [&](InputIcoForm& f) {
        QApplication::setActiveWindow(&f);
        f.Picture1.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(f.isActiveWindow());
        ASSERT_EQ(f.Shape1.BorderWidth(), 2);
        auto press = [&](Qt::Key key) {
            QTest::keyPress(&f.Picture1, key);
            uiTimersAdvance(10);
            QTest::keyRelease(&f.Picture1, key);
            uiTimersAdvance(10);
            seen.push_back(f.Selected);
        };
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Up,
                          Qt::Key_Left, Qt::Key_Right})
            press(k);
        // Enter confirms.
        if (f.isVisible()) press(Qt::Key_Return);
    });
    EXPECT_EQ(seen, (std::vector<int32_t>{19, 29, 29, 10, -1, -1, 0, 0}));
    EXPECT_FALSE(a.cancelled);
    EXPECT_EQ(a.value, "c0");
}

TEST_F(PickerTest, AListOfFourIconsTakesInTheLibrary) {
    const QDir lib(QString::fromStdString(kzmtest::programData() + "/icons/lib"));
    const QStringList gifs = lib.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
    ASSERT_GE(gifs.size(), 4);
    for (const QString& g : gifs) {
        QFile f(lib.filePath(g));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        folders.writeProgramFile("icons/lib/" + g, f.readAll().toStdString());
    }
    storedIcons(4);
    pick({"", false, false}, [&](InputIcoForm& f) {
        EXPECT_EQ(f.LastIndex, 3 + gifs.size());
        f.CancelButt.Press();
    });
    ASSERT_EQ(Head.iconCount, 4 + gifs.size());
    // The imported icons are the library's pictures, drawn from the stored
    // elements.
    const QImage first(lib.filePath(gifs[0]));
    const QImage stored = images.Image(Head.iconCodes[4]);
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32).pixel(8, 8),
              first.convertToFormat(QImage::Format_RGB32).pixel(8, 8));
    // A second opening imports nothing more.
    pick({"", false, false}, [&](InputIcoForm& f) { f.CancelButt.Press(); });
    EXPECT_EQ(Head.iconCount, 4 + gifs.size());
}

TEST_F(PickerTest, DeletingKeepsTheFirstFourAndMovesOffAVanishedLastIcon) {
    storedIcons(6);
    kzmtest::FakeMessageBox box;
    box.expect("PROTECTED ICON", vbOK);
    pick({Head.iconCodes[4], false, false}, [&](InputIcoForm& f) {
        ASSERT_EQ(f.Selected, 4);
        f.DelIconButt.Press();
        EXPECT_EQ(Head.iconCount, 5);
        EXPECT_EQ(f.Selected, 4);
        EXPECT_EQ(f.LastIndex, 4);
        // Icon 4 is now the last: deleting it moves the selection to 0.
        f.DelIconButt.Press();
        EXPECT_EQ(Head.iconCount, 4);
        EXPECT_EQ(f.Selected, 0);
        // Icon 3 is one of the first four.
        f.Selected = 3;
        f.DelIconButt.Press();
        EXPECT_EQ(Head.iconCount, 4);
        f.CancelButt.Press();
    });
    box.verifyAllConsumed();
    EXPECT_EQ(box.messages()[0].buttons, vbExclamation);
}

TEST_F(PickerTest, ASinglePictureCannotBeDeletedAndTheArrowsBeepAtTheEnds) {
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    ASSERT_EQ(Head.pictureCount, 1);
    int beeps = 0;
    const EditorAnswer a = pick({"p1", false, true}, [&](InputIcoForm& f) {
        f.beep = [&] { ++beeps; };
        EXPECT_FALSE(f.PicPic.isHidden());
        EXPECT_TRUE(f.Picture1.isHidden());
        EXPECT_TRUE(f.DelIconButt.isHidden());
        EXPECT_FALSE(f.Command3.isEnabled());
        EXPECT_EQ(f.PicCombo.ListIndex(), 0);
        // The preview: the picture inside a black frame and a grey one.
        const QImage shown = f.PicPic.Image();
        EXPECT_EQ(QColor(shown.pixel(270, 85)), QColor(255, 0, 0));
        EXPECT_EQ(QColor(shown.pixel(190, 35)), QColor(0, 0, 0));
        EXPECT_EQ(QColor(shown.pixel(189, 34)), QColor(125, 125, 125));
        f.MovePictureClick(0);
        f.MovePictureClick(1);
        EXPECT_EQ(beeps, 2);
        f.DeletePictureClick();
        EXPECT_EQ(Head.pictureCount, 1);
        f.OkButt.Press();
    });
    EXPECT_EQ(a.value, "p1");
}

TEST_F(PickerTest, CancelAfterAddingAPictureKeepsTheCodeAndThePicture) {
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    const QString blue = pictureFile("blue.png", QColor(0, 0, 255));
    kzmtest::ScriptedModals modals;
    modals.expect("InputIcoForm", [&](QWidget& w) {
        auto& f = static_cast<InputIcoForm&>(w);
        f.AddIconButt.Press();
        EXPECT_EQ(Head.pictureCount, 2);
        // The new picture is selected, and either may now be deleted.
        EXPECT_EQ(f.PicCombo.ListIndex(), 1);
        EXPECT_TRUE(f.Command3.isEnabled());
        f.close();  // the close box cancels
        if (f.isVisible()) f.CancelButt.Press();
    });
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& d = static_cast<QFileDialog&>(w);
        d.selectFile(blue);
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(suPickPicture("p1"), "p1");
    modals.verifyAllConsumed();
    EXPECT_EQ(Head.pictureCount, 2);
    EXPECT_EQ(Head.pictureCaptions[1], "Pic 1");
}

TEST_F(PickerTest, RenamingAndReplacingAPictureKeepItsCode) {
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    glAddPictureEl(pictureFile("green.png", QColor(0, 255, 0)), "p2", "Green");
    const QString blue = pictureFile("blue.png", QColor(0, 0, 255));
    kzmtest::FakeInputBox input;
    input.answer("Sky");
    kzmtest::ScriptedModals modals;
    modals.expect("InputIcoForm", [&](QWidget& w) {
        auto& f = static_cast<InputIcoForm&>(w);
        EXPECT_EQ(f.PicCombo.ListIndex(), 1);
        f.Command1.Press();
        EXPECT_EQ(f.PicCombo.List(1), "Sky");
        EXPECT_EQ(f.PicCombo.ListIndex(), 1);
        f.Command2.Press();
        EXPECT_EQ(QColor(f.PicPic.Image().pixel(270, 85)), QColor(0, 0, 255));
        f.OkButt.Press();
    });
    // Replace asks first (how many elements show the picture).
    kzmtest::FakeMessageBox box;
    box.expect("", vbYes);
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& d = static_cast<QFileDialog&>(w);
        d.selectFile(blue);
        static_cast<QDialog&>(d).accept();
    });
    EXPECT_EQ(suPickPicture("p2"), "p2");
    modals.verifyAllConsumed();
    EXPECT_EQ(input.asked().at(0).prompt, "Name:");
    EXPECT_EQ(input.asked().at(0).defaultText, "Green");
    EXPECT_EQ(Head.pictureCaptions[1], "Sky");
    EXPECT_EQ(Head.pictureCodes[1], "p2");
}

TEST_F(PickerTest, AnEmptyIconListShowsAnEmptyGridAndOkKeepsTheCode) {
    const EditorAnswer a = pick({"old", false, false}, [&](InputIcoForm& f) {
        EXPECT_EQ(f.LastIndex, -1);
        QTest::mouseClick(&f.Picture1, Qt::LeftButton, {}, cell(0, 0));
        f.OkButt.Press();
    });
    EXPECT_EQ(a.value, "old");
}

}  // namespace

// In the program's own texts, the picture mode's buttons show their
// captions whole.
TEST_F(PickerTest, ThePictureButtonsShowTheirCaptionsWhole) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    glAddPictureEl(pictureFile("green.png", QColor(0, 255, 0)), "p2", "Green");
    std::string failures;
    pick({"p1", false, true}, [&](InputIcoForm& f) {
        for (CommandButton* b : {&f.AddIconButt, &f.Command1, &f.Command2, &f.Command3}) {
            if (b->isHidden()) continue;
            const int need = b->fontMetrics().horizontalAdvance(b->text());
            if (need > b->width() - 8)  // the button's frame and padding
                failures += "\n\"" + b->text().toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                            std::to_string(b->width() - 8);
        }
        f.OkButt.Press();
    });
    EXPECT_TRUE(failures.empty()) << failures;
}

// Replace says first how many form backgrounds and static images show the
// picture; No keeps it without asking for a file.
TEST_F(PickerTest, ReplaceSaysHowManyElementsShowThePicture) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    glAddPictureEl(pictureFile("green.png", QColor(0, 255, 0)), "p2", "Green");
    FormsTable.assign(4, FormRec{});
    FormsTable[1].backPicture = "p2";
    FormsTable[2].backPicture = "p1";
    for (const char* code : {"p2", "p2", "p1"}) {
        ElementRec image;
        image.kind = ekStaticImage;
        ParSet(image.props, "stim_pic", code);
        FormsTable[2].elements.push_back(image);
        ++FormsTable[2].elementCount;
    }
    ElementRec label;  // another kind with the key counts for nothing
    label.kind = ekLabel;
    ParSet(label.props, "stim_pic", "p2");
    FormsTable[3].elements.push_back(label);
    ++FormsTable[3].elementCount;
    EXPECT_EQ(frPictureUseCount("p2"), 3);
    EXPECT_EQ(frPictureUseCount("p1"), 2);
    EXPECT_EQ(frPictureUseCount(""), 0);

    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    modals.expect("InputIcoForm", [&](QWidget& w) {
        auto& f = static_cast<InputIcoForm&>(w);
        f.Command2.Press();
        f.CancelButt.Press();
    });
    box.expect("\"Green\" is shown by 3 form elements", vbNo);
    EXPECT_EQ(suPickPicture("p2"), "p2");
    modals.verifyAllConsumed();
    box.verifyAllConsumed();
    FormsTable.clear();
}

// In picture mode the Add button lies where nothing covers it; Escape on
// the grid closes the picker as Cancel does, and a key held down before the
// picker opened does not confirm it.
TEST_F(PickerTest, AddShowsInPictureModeAndEscapeCancels) {
    glAddPictureEl(pictureFile("red.png", QColor(255, 0, 0)), "p1", "Red");
    EditorAnswer a = pick({"p1", false, true}, [&](InputIcoForm& f) {
        QApplication::processEvents();
        const QPoint centre = f.AddIconButt.mapTo(&f, f.AddIconButt.rect().center());
        EXPECT_TRUE(f.AddIconButt.isVisible());
        EXPECT_EQ(f.childAt(centre), &f.AddIconButt) << "the Add button is covered";
        f.CancelButt.Press();
    });
    EXPECT_TRUE(a.cancelled);

    fakeIcons(10);
    uiKeyTrackerInstall();
    TextBox elsewhere;
    QTest::keyPress(&elsewhere, Qt::Key_Return);  // still down when the picker opens
    a = pick({"c3", false, false}, [&](InputIcoForm& f) {
        uiTimersAdvance(50);
        EXPECT_TRUE(f.isVisible()) << "a key pressed before the picker confirmed it";
        QTest::keyClick(&f.Picture1, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(a.cancelled);
    EXPECT_EQ(a.value, "c3");
}
