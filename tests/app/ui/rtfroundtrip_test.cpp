// Round trips of stored rich text: fixtures as rich-edit controls write them
// read into a document as expected, written back and read again unchanged.
#include <gtest/gtest.h>

#include "rtftest.h"
#include "ui/rtfdoc.h"
#include "ui/rtfreader.h"
#include "ui/rtfwriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace {

// Checks that RTF survives being read, written and read again, including what plain text cannot
// show: fonts, colours, indents, spacing, bullets and pictures. Each fixture pairs RTF with the
// expected rtftest::dump of the document, so a failure in the first read is told apart from one in
// the writer. A second write must then equal the first byte for byte. Two further tests start from
// a document built in code and from a fixed expected output. Most fixtures share this header,
// whose fonts 0 to 2 are Arial, Times New Roman and Symbol and whose colours 1 and 2 are red and
// blue.
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1";

// A small PNG (3 x 2 pixels) as hex.
std::string pngHex() {
    // The picture is encoded at run time, so the fixture holds whatever valid PNG the installed Qt
    // produces. The buffer must be open for writing before save can put data into it.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return data.toHex().toStdString();
}

struct Fixture {
    // Also becomes part of the test's name, with other characters than letters and digits
    // replaced. Names must still differ after that.
    const char* name;
    std::string rtf;
    // One line per paragraph: the bracket holds alignment, indents and spacing in twips, with "m"
    // marking spacing as a multiple of the line, then one <text|format> for each run.
    std::string expected;  // rtftest::dump of the document read
};

std::vector<Fixture> fixtures() {
    // The last \par closes a paragraph without opening another, so the fixture with empty lines
    // has four paragraphs for four \par. \line stays inside its paragraph and is dumped as \n.
    // Sizes are halved from \fs, 17 giving 8.50. The metafile picture is dropped, and "B" and "C"
    // on either side of it join into one run, while the PNG keeps its goal size of 450 x 300
    // twips.
    return {
        {"plain",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs17 Hello world\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<Hello world|MS Sans Serif 8.50>\n"},
        {"newer rich edit",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Hello\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa200 sl276m]<Hello|Calibri 11.0>\n"},
        {"empty",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs17\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]\n"},
        {"character formatting",
         kHead + "\\pard\\f0\\fs20 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\strike gone\\strike0  "
                 "\\cf1 red\\cf0  \\highlight2 marked\\highlight0  \\f1\\fs28 Times\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<Plain |Arial 10.0><bold|Arial 10.0 b>< |Arial 10.0><italic|Arial 10.0 i>"
         "< |Arial 10.0><under|Arial 10.0 u>< |Arial 10.0><gone|Arial 10.0 s>< |Arial 10.0>"
         "<red|Arial 10.0 fg#ff0000>< |Arial 10.0><marked|Arial 10.0 bg#0000ff>< |Arial 10.0>"
         "<Times|Times New Roman 14.0>\n"},
        {"raised and lowered",
         kHead + "\\pard\\f0\\fs20 x\\up6 2\\up0  H\\dn6 2\\dn0 O\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<x|Arial 10.0><2|Arial 10.0 off60>< H|Arial 10.0><2|Arial 10.0 off-60>"
         "<O|Arial 10.0>\n"},
        {"paragraph formatting",
         kHead + "\\pard\\qc\\f0\\fs20 Centre\\par\r\n\\pard\\qr Right\\par\r\n\\pard\\qj Justified\\par\r\n"
                 "\\pard\\fi-360\\li720\\ri360\\sb120\\sa240\\sl360\\slmult1 Indented\\par\r\n"
                 "\\pard\\sl-300\\slmult0 Exact\\par\r\n\\pard\\sl280\\slmult0 AtLeast\\par\r\n}\r\n",
         "[a2 li0 fi0 ri0 sb0 sa0 sl0]<Centre|Arial 10.0>\n"
         "[a1 li0 fi0 ri0 sb0 sa0 sl0]<Right|Arial 10.0>\n"
         "[a3 li0 fi0 ri0 sb0 sa0 sl0]<Justified|Arial 10.0>\n"
         "[a0 li720 fi-360 ri360 sb120 sa240 sl360m]<Indented|Arial 10.0>\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl-300]<Exact|Arial 10.0>\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl280]<AtLeast|Arial 10.0>\n"},
        {"bullets",
         kHead + "\\pard\\f0\\fs20 Before\\par\r\n"
                 "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
                 "First\\par\r\n{\\pntext\\f2\\'B7\\tab}Second\\par\r\n\\pard After\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<Before|Arial 10.0>\n"
         "[a0 li720 fi-720 ri0 sb0 sa0 sl0 bullet]<First|Arial 10.0>\n"
         "[a0 li720 fi-720 ri0 sb0 sa0 sl0 bullet]<Second|Arial 10.0>\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<After|Arial 10.0>\n"},
        {"tabs, line breaks and empty lines",
         kHead + "\\pard\\f0\\fs20 a\\tab b\\line c\\par\r\n\\par\r\nd\\par\r\n\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<a\tb\\nc|Arial 10.0>\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<d|Arial 10.0>\n"
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]\n"},
        {"code page and unicode",
         kHead + "\\pard\\f0\\fs20 caf\\'e9 \\'80 \\u1046?\\u8364? \\{x\\}\\\\\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<caf\xc3\xa9 \xe2\x82\xac \xd0\x96\xe2\x82\xac {x}\\|Arial 10.0>\n"},
        {"ignorable destinations",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
         "{\\*\\generator Riched20 10.0.19041}{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}"
         "{\\*\\unknownthing secret}\\viewkind4\\uc1\\pard\\f0\\fs20 Text\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<Text|Arial 10.0>\n"},
        {"pictures",
         kHead + "\\pard\\f0\\fs20 A{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300\r\n" + pngHex() +
             "}B{\\pict\\wmetafile8\\picw100\\pich100 0102030405}C\\par\r\n}\r\n",
         "[a0 li0 fi0 ri0 sb0 sa0 sl0]<A|Arial 10.0><IMG 450x300|Arial 10.0><BC|Arial 10.0>\n"},
    };
}

class RtfRoundTrip : public ::testing::TestWithParam<Fixture> {};

TEST_P(RtfRoundTrip, ReadsAsExpectedAndWritesStably) {
    const Fixture& f = GetParam();
    QTextDocument doc1;
    // 1252 is only the fallback code page, as the fixtures name their own.
    EXPECT_TRUE(rtfRead(f.rtf, doc1, 1252).wellFormed);
    EXPECT_EQ(rtftest::dump(doc1), f.expected);

    // The output is not compared with the fixture's own RTF, because the reader discards parts
    // such as the generator, the style sheet and unknown groups. What must hold is that the
    // document is the same after another read.
    const std::string written = rtfWrite(doc1, 1252);
    QTextDocument doc2;
    EXPECT_TRUE(rtfRead(written, doc2, 1252).wellFormed) << written;
    EXPECT_EQ(rtftest::dump(doc2), rtftest::dump(doc1)) << written;
    // Equal dumps could still hide a writer whose output grows or shifts on each save, so the
    // bytes are compared as well.
    EXPECT_EQ(rtfWrite(doc2, 1252), written);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfRoundTrip, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "newer rich edit" becomes newer_rich_edit. The cast
                             // matters because isalnum is undefined for negative char values.
                             for (const char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// A document built through Qt's formats survives writing and reading.
TEST(RtfRoundTripTest, DocumentWrittenThenReadIsTheSame) {
    QTextDocument doc;
    QTextCursor c(&doc);
    rtfdoc::Char plain;
    plain.font = QStringLiteral("Arial");
    plain.size = 10;
    // Starts as a copy of plain and then changes each property, so every switch between the two
    // runs has to be written and read back.
    rtfdoc::Char fancy = plain;
    fancy.font = QStringLiteral("Courier New");
    fancy.size = 13.5;
    fancy.bold = fancy.italic = fancy.underline = fancy.strike = true;
    // In twips: 2 points down, which RTF expresses as 4 half-points.
    fancy.offset = -40;
    fancy.color = QColor(10, 20, 30);
    fancy.back = QColor(255, 255, 0);

    rtfdoc::Para centred;
    // Alignment counts from 0 here, one less than in the control's SelAlignment: 2 is centred. The
    // spacing of 300 is a multiple, in 240ths of a line: 1.25 lines.
    centred.align = 2;
    centred.spacing = 300;
    centred.multiple = true;
    rtfdoc::setPara(c, centred);
    c.insertText(QStringLiteral("Title "), rtfdoc::formatOf(plain));
    c.insertText(QStringLiteral("fancy\tpart"), rtfdoc::formatOf(fancy));
    // insertBlock carries the current paragraph's format into the new block, so setPara has to
    // follow it each time.
    c.insertBlock();
    rtfdoc::Para bullet;
    bullet.bullet = true;
    // Left 150 with a first line of -150 puts the bullet at the margin and the text 150 twips in.
    bullet.left = 150;
    bullet.first = -150;
    rtfdoc::setPara(c, bullet);
    c.insertText(QStringLiteral("one"), rtfdoc::formatOf(plain));
    c.insertBlock();
    rtfdoc::setPara(c, bullet);
    // U+2028 is a line break within the paragraph, so it must come back as one and not split the
    // bullet in two.
    c.insertText(QString::fromUtf8("two \xe2\x82\xac\xe2\x80\xa8next"), rtfdoc::formatOf(plain));
    c.insertBlock();
    rtfdoc::Para indented;
    indented.left = 1440;
    indented.right = 720;
    indented.first = 200;
    indented.before = 60;
    indented.after = 80;
    rtfdoc::setPara(c, indented);
    c.insertText(QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80"),
                 rtfdoc::formatOf(plain));

    for (const int codePage : {1252, 1251}) {
        const std::string rtf = rtfWrite(doc, codePage);
        QTextDocument back;
        // The fallback stays 1252 in both passes, so the 1251 output reads correctly only if its
        // header names its code page.
        EXPECT_TRUE(rtfRead(rtf, back, 1252).wellFormed);
        EXPECT_EQ(rtftest::dump(back), rtftest::dump(doc)) << codePage << "\n" << rtf;
        EXPECT_EQ(rtfdoc::plainText(back), rtfdoc::plainText(doc));
    }
}

// The writer keeps the form a rich-edit control writes.
TEST(RtfRoundTripTest, WritesTheFamiliarForm) {
    QTextDocument doc;
    rtfRead("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs17 Hello \\b world\\b0\\par\r\n}\r\n",
            doc, 1252);
    // The header, the line ends and the order of control words must match exactly. Only \b0
    // disappears: the bold run ends with the paragraph, and the writer does not switch it off
    // before \par.
    EXPECT_EQ(rtfWrite(doc, 1252),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans Serif;}}\r\n"
              "\\viewkind4\\uc1\\pard\\f0\\fs17 Hello \\b world\\par\r\n}\r\n");
}

}  // namespace
