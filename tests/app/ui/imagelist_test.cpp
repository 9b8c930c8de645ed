// Image lists with a key colour: every way a picture leaves the list (by key,
// by position, drawn, in a tree node, on a tool bar button) shows the key
// colour's pixels see-through and keeps every other pixel; a list without a
// key colour keeps its pictures as given.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <functional>
#include <string>

#include "ui/imagelist.h"
#include "ui/picbox.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

namespace keyed_images_test {

constexpr QRgb kKey = uiIconKeyColour;
constexpr QRgb kBlue = qRgb(30, 60, 200);
constexpr QRgb kRed = qRgb(200, 20, 20);
constexpr QRgb kNearKey = qRgb(254, 0, 255);  // one step off the key colour
constexpr QRgb kGreen = qRgb(0, 160, 0);      // the ground the pictures are drawn on

// A 16 x 16 icon as the icons are painted: on the key colour, a blue square
// in the middle, a red top-left pixel (so the corner is no guide to the key)
// and one pixel next to the key colour at (15, 15).
QImage keyedIcon() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(kKey);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) img.setPixel(x, y, kBlue);
    img.setPixel(0, 0, kRed);
    img.setPixel(15, 15, kNearKey);
    return img;
}

// What a picture shows at its probe points: the key pixel (2, 2) must be
// see-through, the others keep their colours.
void expectKeyLeftOut(const QImage& img, const std::string& where) {
    ASSERT_FALSE(img.isNull()) << where;
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0) << where << ": the key colour";
    EXPECT_EQ(img.pixel(8, 8), kBlue) << where << ": the picture";
    EXPECT_EQ(img.pixel(0, 0), kRed) << where << ": the top-left pixel";
    EXPECT_EQ(img.pixel(15, 15), kNearKey) << where << ": a colour next to the key";
}

// The picture drawn onto a green ground: the ground shows where the key was.
QImage onGround(const std::function<void(QPainter&)>& draw) {
    QImage target(16, 16, QImage::Format_ARGB32);
    target.fill(kGreen);
    QPainter p(&target);
    draw(p);
    p.end();
    return target;
}

TEST(KeyedImageList, EveryWayOutLeavesTheKeyColourOut) {
    ImageList list(kKey);
    list.Add("<ico>doc", keyedIcon());

    expectKeyLeftOut(list.Image("<ico>doc"), "by key");
    expectKeyLeftOut(list.Image(1), "by position");

    for (bool transparent : {true, false}) {
        const std::string style = transparent ? "drawn transparent" : "drawn normal";
        const QImage drawn = onGround([&](QPainter& p) { list.Draw(p, "<ico>doc", 0, 0, transparent); });
        EXPECT_EQ(drawn.pixel(2, 2), kGreen) << style << ": the ground shows through";
        EXPECT_EQ(drawn.pixel(0, 0), kRed) << style << ": the red corner is drawn";
        EXPECT_EQ(drawn.pixel(15, 15), kNearKey) << style;
    }

    PicBox box;
    box.SetScaleMode(PicBox::Scale::Pixels);
    box.resize(16, 16);
    box.SetBackColor(static_cast<int32_t>(0 + 160 * 256));  // green
    box.Cls();
    ASSERT_TRUE(list.Draw(box, "<ico>doc", 0, 0, true));
    EXPECT_EQ(box.Image().pixel(2, 2) & RGB_MASK, kGreen & RGB_MASK) << "picture box";
    EXPECT_EQ(box.Image().pixel(8, 8) & RGB_MASK, kBlue & RGB_MASK) << "picture box";

    // A tree node and a tool bar button that show the list's picture.
    TreeViewCtl tree;
    tree.SetImageList(&list);
    tree.AddNode({}, 0, "root1", "Clients", "<ico>doc", "<ico>doc");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    expectKeyLeftOut(tree.topLevelItem(0)->icon(0).pixmap(16, 16).toImage(), "tree node");

    Toolbar bar;
    bar.SetImageList(&list);
    ASSERT_TRUE(bar.AddButton("doc", "<ico>doc", "Document"));
    const auto buttons = bar.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    expectKeyLeftOut(buttons.front()->icon().pixmap(16, 16).toImage(), "tool bar button");
}

TEST(KeyedImageList, TheKeyAppliesToPicturesAddedBeforeAndToReplacements) {
    ImageList list;
    list.Add("a", keyedIcon());
    EXPECT_EQ(list.Image("a").pixel(2, 2), kKey) << "without a key colour the picture is kept";
    EXPECT_FALSE(list.MaskColor().has_value());

    list.SetMaskColor(kKey);
    expectKeyLeftOut(list.Image("a"), "added before the key colour was set");
    list.Add("a", keyedIcon());
    EXPECT_EQ(list.Count(), 1);
    expectKeyLeftOut(list.Image("a"), "replaced under its key");
    // A picture copied from the list into it again stays as it was.
    list.Add("b", list.Image("a"));
    expectKeyLeftOut(list.Image("b"), "copied within the list");
}

TEST(KeyedImageList, WithoutAKeyTransparentDrawingLeavesOutTheCornerColour) {
    // A white corner marks the colour left out when drawn transparent; the
    // list's own picture keeps it.
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) icon.setPixel(x, y, kBlue);
    ImageList list;
    list.Add("w", icon);
    EXPECT_EQ(list.Image("w").pixel(2, 2), qRgb(255, 255, 255));
    const QImage transparent = onGround([&](QPainter& p) { list.Draw(p, "w", 0, 0, true); });
    EXPECT_EQ(transparent.pixel(2, 2), kGreen);
    EXPECT_EQ(transparent.pixel(8, 8), kBlue);
    const QImage normal = onGround([&](QPainter& p) { list.Draw(p, "w", 0, 0, false); });
    EXPECT_EQ(normal.pixel(2, 2), qRgb(255, 255, 255));
}

}  // namespace keyed_images_test

#include "ui/builtinicons.h"

namespace builtin_icons_test {

// The program's own icons: every key the start windows, the documents page
// and the drop-down strips ask the main window's list for is there, each a
// 16 x 16 picture with a drawing on a see-through ground and no pink
// fringe (no pixel blended with the key colour).
TEST(BuiltInIcons, EveryKeyHasADrawingOnASeeThroughGround) {
    ImageList list(uiIconKeyColour);
    uiAddBuiltInIcons(list);
    // The start windows' and documents page's icons, the drop-down arrow and
    // the action groups' icons (the chooser showed the missing-icon sign on
    // every action without them).
    for (const char* key : {"open", "net", "filekzm", "doc_db", "doc_pdf", "doc_video", "down", "act_field",
                            "act_field_set", "rooticon", "rec", "design", "act_soft", "act_nav", "fst", "act_dbs",
                            "act_net", "act_dbi", "act_dbo", "act_dbx", "cycle", "var", "act2", "att",
                            "folder", "timer", "prop"}) {
        SCOPED_TRACE(key);
        ASSERT_GT(list.IndexOf(key), 0);
        const QImage image = list.Image(key);
        ASSERT_EQ(image.size(), QSize(16, 16));
        int drawn = 0, clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) == 0) {
                    ++clear;
                    continue;
                }
                ++drawn;
                EXPECT_FALSE(qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) < 120) << x << "," << y;
            }
        EXPECT_GT(drawn, 6);
        EXPECT_GT(clear, 0);
    }
    // The arrow sits at the top left, where the strips place it.
    EXPECT_GT(qAlpha(list.Image("down").pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(list.Image("down").pixel(12, 12)), 0);
}

}  // namespace builtin_icons_test
