// The RTF reader and writer on code pages, and the reader on damaged input.
#include <gtest/gtest.h>

#include "rtftest.h"
#include "ui/rtfdoc.h"
#include "ui/rtfreader.h"
#include "ui/rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace {

// Tests rtfRead and rtfWrite on bare QTextDocuments, with no control around them. Expected texts
// are UTF-8 literals turned into QStrings, and each result is compared as plain text in which
// paragraphs are joined by CR LF. The code page passed to the reader is a fallback that counts
// only when the RTF names no usable one. Alongside the text, the reader reports whether the input
// was well formed, and the damaged inputs show that text can be recovered even when that answer is
// false.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Reads into a fresh document, so no case sees the content of another. wellFormed is optional and
// is written only when a pointer is given.
QString readText(std::string_view rtf, int codePage = 1252, bool* wellFormed = nullptr) {
    QTextDocument doc;
    const RtfReadResult r = rtfRead(rtf, doc, codePage);
    if (wellFormed) *wellFormed = r.wellFormed;
    return rtfdoc::plainText(doc);
}

std::string writeText(const QString& text, int codePage) {
    QTextDocument doc;
    QTextCursor(&doc).insertText(text);
    return rtfWrite(doc, codePage);
}

// escaped is searched for anywhere in the output, since the header and the font table surround it.
struct CodePageCase {
    int codePage;
    const char* text;     // UTF-8
    const char* escaped;  // how the writer puts it
};

// Bytes above 127 are \'hh in the code page; characters it lacks are \uN?;
// RTF's own characters are escaped.
TEST(RtfCodePageTest, WriterEscapesAndReaderTakesBack) {
    const CodePageCase cases[] = {
        {1252, "caf\xc3\xa9", "caf\\'e9"},
        {1252, "\xe2\x82\xac", "\\'80"},
        {1252, "\xd0\x96", "\\u1046?"},
        {1251, "\xd0\x96", "\\'c6"},
        {1251, "\xc3\xa9", "\\u233?"},
        {1250, "\xc5\x91", "\\'f5"},
        {1253, "\xce\xa9", "\\'d9"},
        {1252, "a\\b{c}", "a\\\\b\\{c\\}"},
        {1252, "\xef\xbf\xbd", "\\u-3?"},
        {1252, "\xf0\x9f\x98\x80", "\\u-10179?\\u-8704?"},
        {1252, "x\ty", "x\\tab y"},
    };
    for (const CodePageCase& c : cases) {
        const std::string rtf = writeText(u8(c.text), c.codePage);
        EXPECT_NE(rtf.find("\\ansicpg" + std::to_string(c.codePage)), std::string::npos) << rtf;
        EXPECT_NE(rtf.find(c.escaped), std::string::npos) << c.text << " in " << rtf;
        // The loop variable is unsigned on purpose: as a signed char, a byte above 127 would be
        // negative and pass the comparison.
        for (const unsigned char ch : rtf) EXPECT_LT(ch, 0x80) << rtf;
        // Read back in a database of another code page: the RTF names its own.
        EXPECT_EQ(readText(rtf, 1257), u8(c.text)) << rtf;
    }
}

// \'hh bytes are taken in the code page of the font's character set, else
// the document's; \uN skips \ucN fallback characters.
TEST(RtfCodePageTest, ReaderDecodesByFontCharsetAndUnicodeFallbacks) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial;}}"
         "\\f0 \\'e9\\f1 \\'e9}",
         "\xc3\xa9\xd0\xb9"},
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\f0 \\'cf\\'f0\\'e8}",
         "\xd0\x9f\xd1\x80\xd0\xb8"},
        {"{\\rtf1\\ansi\\ansicpg1252\\uc2\\u8364\\'80\\'80x}", "\xe2\x82\xac" "x"},
        {"{\\rtf1\\ansi\\uc0\\u8364 x}", "\xe2\x82\xac" "x"},
        {"{\\rtf1\\ansi\\u8364 ?x}", "\xe2\x82\xac" "x"},
        {"{\\rtf1\\ansi\\u-3?}", "\xef\xbf\xbd"},
        {"{\\rtf1\\ansi {\\uc3\\u65 bc}d}", "Ad"},
        {"{\\rtf1\\ansi a\\~b\\_c\\-d\\emdash\\bullet}", "a\xc2\xa0" "b-cd\xe2\x80\x94\xe2\x80\xa2"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'e9}", "\xc3\xa9"},  // unsupported: the database's
    };
    for (const auto& c : cases) EXPECT_EQ(readText(c.rtf), u8(c.text)) << c.rtf;
}

// Numbered paragraphs keep their number text; bullets drop it.
TEST(RtfReaderTest, NumberTextKeptWhenNotABullet) {
    // The \pntext group comes before the \pn group that tells a number from a bullet, so its text
    // cannot be kept or dropped until \pn has been read.
    EXPECT_EQ(readText("{\\rtf1\\ansi{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}Item\\par"
                       "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}Dot\\par}"),
              u8("1.\tItem\r\nDot"));
}

// Hostile input never crashes, never hangs and yields the text it can.
TEST(RtfReaderTest, DamagedInputYieldsWhatCanBeRead) {
    // 20000 nested groups would exhaust the stack of a reader that recursed deeply for each brace.
    const std::string deep = std::string(20000, '{') + "\\rtf1 deep" + std::string(20000, '}');
    const std::string unclosed = "{\\rtf1 " + std::string(5000, '{') + "x";
    std::string junk;
    // 7919 is odd, so the low byte runs through all 256 values before repeating, 16 times over in
    // 4096 bytes.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    const struct {
        // A std::string, not a pointer, because one case holds a NUL byte that would otherwise end
        // the input early.
        std::string rtf;
        const char* text;  // nullptr: any text
        bool wellFormed;
    } cases[] = {
        {"", "", false},
        {"{", "", false},
        {"}}}{{{", "", false},
        {"\\", "", false},
        {"Not RTF at all", "Not RTF at all", false},
        {"{\\rtf1 abc", "abc", false},
        {"{\\rtf1 abc}}}", "abc", true},
        {"{\\rtf1 abc\\'", "abc", false},
        {"{\\rtf1 abc\\'4", "abc", false},
        {"{\\rtf1 a\\'zzb}", "azzb", false},
        {"{\\rtf1 \\fs99999999999999999999999 big}", "big", true},
        {"{\\rtf1 \\u99999999999 xy}", "y", true},
        {"{\\rtf1 \\u-99999999999 xy}", "y", true},
        {"{\\rtf1 \\uc99999\\u65 abc}", "A", true},
        {"{\\rtf1 \\uc-5\\u65 x}", "Ax", true},
        {"{\\rtf1 \\li99999999\\fi-2147483648\\ri-99999999\\sl999999999 x\\par}", "x", true},
        {"{\\rtf1 \\up2147483647 x\\dn-2147483648 y}", "xy", true},
        {"{\\rtf1 {\\colortbl;\\red999\\green-5;}\\cf99\\highlight-3\\cb2147483647 x}", "x", true},
        {"{\\rtf1 {\\fonttbl{\\f-5 A;}{\\f2147483647\\fcharset999 B;}}\\f-5 x\\f2147483647 \\'e9}",
         "x\xc3\xa9", true},
        {"{\\rtf1 a\\bin999999 bcd}", "a", false},
        {"{\\rtf1 a\\bin-5 bcd}", "abcd", true},
        {"{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a}b}", "ab", true},
        {"{\\rtf1 a{\\pict\\jpegblip zz}b}", "ab", true},
        {"{\\rtf1 a{\\pict\\pngblip{\\pict 00}}b}", "ab", true},
        {"{\\rtf1 a{\\*\\pn\\pnlvlblt{\\pntxtb x}", "a", false},
        {"{\\rtf1 \\u64976?\\u65532?\\u8233?ok}", "ok", true},
        {"{\\rtf1 a\\verylongcontrolwordthatgoesonandonandonandonandonandon123456789012345 b}", "ab", true},
        {std::string("{\\rtf1 a\0b}", 11), "ab", true},
        {deep, "deep", false},
        {unclosed, "x", false},
        {junk, nullptr, false},
    };
    for (const auto& c : cases) {
        bool wellFormed = true;
        const QString text = readText(c.rtf, 1252, &wellFormed);
        if (c.text) {
            // The message is cut to 80 characters because some inputs run to tens of thousands.
            EXPECT_EQ(text, u8(c.text)) << c.rtf.substr(0, 80);
        }
        EXPECT_EQ(wellFormed, c.wellFormed) << c.rtf.substr(0, 80);
    }
}

// Reading replaces what the document held.
TEST(RtfReaderTest, ReadingReplacesTheContent) {
    QTextDocument doc;
    rtfRead("{\\rtf1 first\\par second}", doc, 1252);
    rtfRead("{\\rtf1 \\b only}", doc, 1252);
    EXPECT_EQ(rtfdoc::plainText(doc), u8("only"));
    // The first read left two paragraphs, so a count of 1 shows that the old blocks went along
    // with the text.
    EXPECT_EQ(doc.blockCount(), 1);
}

}  // namespace
