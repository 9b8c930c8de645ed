// Icons by code: the menu image list filled from a real database's icon
// table.
//
//   icon table: 0 "<ico>noico" blue, 1 "<ico>root" red,
//               2 "<ico>record" green, 3 "<ico>root" green (a duplicate)
//   pictures:   0 "p0", 1 "p1"
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "dialogs/menuicons.h"
#include "persist/dbopen.h"
#include "persist/picimport.h"
#include "persist/storedfiles.h"
#include "persist_fixture.h"
#include "ui/imagelist.h"

namespace {

class MenuIconsTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        LastMenuIconCode.clear();
        uiSetMenuImages(&images_);
        const struct {
            const char* code;
            Qt::GlobalColor colour;
        } icons[] = {{"<ico>noico", Qt::blue},
                     {"<ico>root", Qt::red},
                     {"<ico>record", Qt::green},
                     {"<ico>root", Qt::green}};
        Head.iconCount = 0;
        for (const auto& icon : icons) {
            int32_t id = 0;
            ASSERT_TRUE(neStoreFile(1, bmp(icon.colour), id, false));
            Head.iconCodes[static_cast<size_t>(Head.iconCount)] = icon.code;
            Head.iconIds[static_cast<size_t>(Head.iconCount)] = id;
            ++Head.iconCount;
        }
        Head.pictureCount = 2;
        Head.pictureCodes[0] = "p0";
        Head.pictureCodes[1] = "p1";
    }
    void TearDown() override {
        uiSetMenuImages(nullptr);
        openHooksReset();
        picImportHooksReset();
        PersistDbTest::TearDown();
    }

    // A 16 x 16 BMP file of one colour.
    QString bmp(Qt::GlobalColor colour) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir_.path() + "/" + QString::number(static_cast<int>(colour)) + ".bmp";
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QColor colourOf(const std::string& code) const {
        return images_.Image(std::string_view(code)).pixelColor(8, 8);
    }

    ImageList images_;
};

// The last-code shortcut: the same code twice scans once; a code in between
// makes the next call scan again.
TEST_F(MenuIconsTest, ScanSequence) {
    suEnsureMenuIcon("<ico>root");
    ASSERT_EQ(images_.Count(), 1);
    EXPECT_EQ(colourOf("<ico>root"), QColor(Qt::red));  // the first entry of the code
    images_.Clear();
    suEnsureMenuIcon("<ico>root");  // the shortcut: the list is not looked at
    EXPECT_EQ(images_.Count(), 0);
    suEnsureMenuIcon("<ico>record");
    suEnsureMenuIcon("<ico>root");  // scanned: missing, added again
    EXPECT_EQ(images_.Count(), 2);
    suEnsureMenuIcon("<ico>record");  // scanned: found, nothing added
    EXPECT_EQ(images_.Count(), 2);
    EXPECT_EQ(LastMenuIconCode, "<ico>record");
}

TEST_F(MenuIconsTest, MissingCodesTakeTheDefaultIconUnderTheirOwnKey) {
    for (const char* code : {"<ico>zzz", "<ico>ROOT"}) {  // exact case: ROOT is missing
        suEnsureMenuIcon(code);
        EXPECT_GT(images_.IndexOf(code), 0) << code;
        EXPECT_EQ(colourOf(code), QColor(Qt::blue)) << code;
    }
    EXPECT_EQ(images_.Count(), 3);  // noico once, and the two codes
}

TEST_F(MenuIconsTest, DatabaseWithoutDefaultIconStillGetsAPicture) {
    Head.iconCodes[0] = "<ico>other";
    suEnsureMenuIcon("<ico>zzz");
    EXPECT_FALSE(images_.Image(std::string_view("<ico>zzz")).isNull());
    EXPECT_GT(images_.IndexOf("<ico>noico"), 0);
}

TEST_F(MenuIconsTest, TableLookups) {
    EXPECT_EQ(suIconElementId("<ico>root"), Head.iconIds[1]);  // the first of two
    EXPECT_EQ(suIconElementId("<ico>Root"), -1);
    EXPECT_TRUE(suIconExists("<ico>record"));
    EXPECT_FALSE(suIconExists("record"));
    EXPECT_EQ(suPictureIndex("p0"), 0);
    EXPECT_EQ(suPictureIndex("p1"), 1);
    EXPECT_EQ(suPictureIndex("P0"), -1);
    EXPECT_FALSE(suPictureExists("p2"));
    Head.pictureCount = 1;  // entries past the count do not count
    EXPECT_FALSE(suPictureExists("p1"));
}

TEST_F(MenuIconsTest, HooksFillTheMenuImageList) {
    dlgInstallIconHooks();
    EXPECT_FALSE(openHooks().hasMenuImage("<ico>record"));
    openHooks().ensureMenuIcon("<ico>record");
    EXPECT_TRUE(openHooks().hasMenuImage("<ico>record"));
    openHooks().addMenuImage("x", QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(openHooks().hasMenuImage("x"));
    picImportHooks().ensureMenuIcon();  // the last icon of the table: its code
    EXPECT_EQ(colourOf("<ico>root"), QColor(Qt::red));  // painted from its first entry
    // No image list registered: nothing happens, nothing fails.
    uiSetMenuImages(nullptr);
    LastMenuIconCode.clear();
    suEnsureMenuIcon("<ico>root");
    EXPECT_FALSE(openHooks().hasMenuImage("<ico>root"));
}

}  // namespace
