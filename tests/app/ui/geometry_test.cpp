// Twips, model colours (including system colours) and font names.
#include <QApplication>
#include <QFontInfo>
#include <QPalette>

#include <gtest/gtest.h>

#include "core/colours.h"
#include "ui/controls.h"
#include "ui/geometry.h"

namespace {

TEST(Twips, ConvertAtFifteenTwipsPerPixel) {
    struct Case {
        double twips;
        int px;
    };
    for (Case c : {Case{0, 0}, Case{15, 1}, Case{1440, 96}, Case{7, 0}, Case{8, 1}, Case{22, 1},
                   Case{23, 2}, Case{-15, -1}, Case{-8, -1}}) {
        EXPECT_EQ(uiTwipsToPx(c.twips), c.px) << c.twips;
    }
    EXPECT_EQ(uiPxToTwips(96), 1440);
}

// Spans that meet in twips meet in pixels: the length of a span is the
// distance between its two rounded edges, not its rounded length.
TEST(Twips, SpansThatMeetInTwipsMeetInPixels) {
    struct Case {
        double start, length;
        int px;
    };
    // A 100-twip bar at 4523 (pixel 302) ends at 4623 (pixel 308), where the pane below
    // it starts; its rounded length alone (7) would reach pixel 309.
    for (Case c : {Case{4523, 100, 6}, Case{0, 100, 7}, Case{4530, 100, 7}, Case{0, 0, 0}, Case{10, -50, 0}}) {
        EXPECT_EQ(uiTwipsSpanToPx(c.start, c.length), c.px) << c.start << " + " << c.length;
    }
    for (double start = 0; start < 300; start += 7.5) {
        for (double length : {100.0, 325.0, 1000.0}) {
            EXPECT_EQ(uiTwipsToPx(start) + uiTwipsSpanToPx(start, length), uiTwipsToPx(start + length))
                << start << " + " << length;
        }
    }
}

TEST(Twips, ControlGeometryReadsBackInTwips) {
    QWidget form;
    Label label(&form);
    label.Move(150, 300, 1500, 450);
    EXPECT_EQ(label.geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(label.Left(), 150);
    EXPECT_EQ(label.Top(), 300);
    EXPECT_EQ(label.Width(), 1500);
    EXPECT_EQ(label.Height(), 450);
    label.SetLeft(100);  // not a whole pixel: kept as the nearest pixel
    EXPECT_EQ(label.Left(), 105);
    label.Move(0, 0);  // no size given: the size stays
    EXPECT_EQ(label.Width(), 1500);
}

TEST(Colours, PlainColoursAreRedPlus256GreenPlus65536Blue) {
    struct Case {
        int32_t vb;
        QColor qt;
    };
    for (Case c : {Case{0, QColor(0, 0, 0)}, Case{255, QColor(255, 0, 0)},
                   Case{65280, QColor(0, 255, 0)}, Case{16711680, QColor(0, 0, 255)},
                   Case{16777215, QColor(255, 255, 255)}, Case{uiRGB(1, 2, 3), QColor(1, 2, 3)},
                   Case{0x02336699, QColor(0x99, 0x66, 0x33)}}) {
        EXPECT_EQ(uiColor(c.vb), c.qt) << c.vb;
        EXPECT_EQ(uiVbColor(c.qt), c.vb & 0xFFFFFF) << c.vb;
    }
}

TEST(Colours, SystemColoursComeFromThePalette) {
    QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    p.setColor(QPalette::Active, QPalette::Dark, QColor(4, 5, 6));
    p.setColor(QPalette::Active, QPalette::Light, QColor(7, 8, 9));
    p.setColor(QPalette::Active, QPalette::Base, QColor(10, 11, 12));
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(13, 14, 15));
    QApplication::setPalette(p);
    struct Case {
        uint32_t vb;
        QColor qt;
    };
    for (Case c : {Case{0x8000000F, QColor(1, 2, 3)},    // button face
                   Case{0x80000010, QColor(4, 5, 6)},    // button shadow
                   Case{0x80000014, QColor(7, 8, 9)},    // button highlight
                   Case{0x80000005, QColor(10, 11, 12)}, // window background
                   Case{0x8000000D, QColor(13, 14, 15)}, // highlight
                   Case{0x80000063, QColor(0, 0, 0)}}) { // no such system colour
        EXPECT_TRUE(uiIsSystemColor(static_cast<int32_t>(c.vb)));
        EXPECT_EQ(uiColor(static_cast<int32_t>(c.vb)), c.qt) << std::hex << c.vb;
    }
    uiRegisterSystemColours();
    EXPECT_EQ(glColorToRgb(static_cast<int32_t>(0x8000000F)), uiRGB(1, 2, 3))
        << "the core's table resolves system colours as the layer does";
    EXPECT_EQ(glColorToRgb(static_cast<int32_t>(0x80000010)), uiRGB(4, 5, 6));
    QApplication::setPalette(saved);
    uiRegisterSystemColours();
}

TEST(Colours, AControlPaintsItsBackColour) {
    Label label;
    label.SetBackColor(uiRGB(10, 20, 30));
    EXPECT_EQ(label.BackColor(), uiRGB(10, 20, 30));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(10, 20, 30));
    TextBox box;
    box.SetBackColor(static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(box.palette().color(QPalette::Base), uiColor(static_cast<int32_t>(0x8000000F)));
}

TEST(Fonts, WindowsNamesMapToTheInstalledFamilies) {
    struct Case {
        const char* model;
        const char* family;
    };
    for (Case c : {Case{"Arial", "Liberation Sans"}, Case{"arial", "Liberation Sans"},
                   Case{"MS Sans Serif", "DejaVu Sans"}, Case{"Tahoma", "DejaVu Sans"},
                   Case{"Courier New", "Liberation Mono"}, Case{"Verdana", "Verdana"}}) {
        EXPECT_EQ(uiFontFamily(c.model), QString::fromLatin1(c.family)) << c.model;
    }
    // A font nobody named yet (the record list's before the user picks one)
    // is the program's own interface font, whatever an empty name would find.
    EXPECT_EQ(uiFontFamily(""), QApplication::font().family());
    EXPECT_EQ(uiFontFamily("  "), QApplication::font().family());
    QFont f = uiFont(FontRec{"Arial", 12, true, true});
    EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.pointSize(), 12);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans")) << "the font is installed";
    EXPECT_EQ(uiFont(FontRec{"Tahoma", 0, false, false}).pointSize(), 8);

    Label label;
    label.SetFont(FontRec{"Courier New", 10, false, false});
    EXPECT_EQ(label.Font().name, "Courier New") << "the control keeps the model's name";
    EXPECT_EQ(label.font().family(), QStringLiteral("Liberation Mono"));
}

}  // namespace
