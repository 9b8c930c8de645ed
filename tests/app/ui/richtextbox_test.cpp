// The rich-text box: text and RTF in the model's form, selection positions
// counting CR LF, and the selection properties with their mixed answers.
#include <gtest/gtest.h>

#include "core/codec.h"
#include "ui/richtextbox.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTextCursor>

#include <string>

namespace {

// Drives RichTextBox through its getters and setters, mostly by loading text or RTF, selecting by
// position, setting a property, then checking both the getter and the RTF that comes back.
// Positions and lengths count a paragraph end as two characters, CR and LF, so the numbers below
// index the string Text() returns. Getters answer std::nullopt where the selection mixes values,
// though alignment and background colour answer for the start of the selection. The start is set
// before the length, since the length is limited by what follows the start.
bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

const char* const kTwoRuns =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
    "\\pard\\f0\\fs20 a\\b\\i\\ul\\f1\\fs27\\up6\\cf1\\highlight2 b\\par}";

TEST(RichTextBoxTest, TextIsCrLfBytesAndRtfRoundTrips) {
    RichTextBox box;
    box.Tag = "1";
    // The closing \par ends the second paragraph and opens no third, hence two blocks and no CR LF
    // after "Two".
    box.SetTextRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 One\\par\\b Two\\par}");
    EXPECT_EQ(box.Text(), "One\r\nTwo");
    EXPECT_EQ(box.document()->blockCount(), 2);

    RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    EXPECT_EQ(copy.Text(), "One\r\nTwo");
    // Comparing RTF as well as text shows that bold on the second line survived and that writing
    // is stable after one pass.
    EXPECT_EQ(copy.TextRTF(), box.TextRTF());

    // A lone CR ends a paragraph just as CR LF does, and both come back as CR LF.
    box.SetText("a\r\nb\rc");
    EXPECT_EQ(box.Text(), "a\r\nb\r\nc");
    EXPECT_EQ(box.document()->blockCount(), 3);

    // The groups are never closed and the \' escape has no digits, yet the text read up to there
    // is kept.
    box.SetTextRTF("{\\rtf1\\ansi damaged{\\b bold\\'");
    EXPECT_EQ(box.Text(), "damagedbold");
    // Input without an RTF header is taken as plain text.
    box.SetTextRTF("not rich text");
    EXPECT_EQ(box.Text(), "not rich text");
    box.SetTextRTF("");
    EXPECT_EQ(box.Text(), "");
    // Loading content, even empty content, leaves the Tag set at the start alone.
    EXPECT_EQ(box.Tag, "1");
}

// Text set with the caret after a picture is text, not pictures.
TEST(RichTextBoxTest, TextAfterAPictureIsText) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi{\\pict\\pngblip " + png.toHex().toStdString() + "}}");
    // A picture adds no characters to Text(), so an empty string here does not mean an empty
    // document.
    ASSERT_EQ(box.Text(), "");
    QTextCursor c = box.textCursor();
    c.movePosition(QTextCursor::End);
    box.setTextCursor(c);
    // Guards the set-up: unless the caret really carries the picture's format, the checks below
    // would pass without testing anything.
    ASSERT_TRUE(box.currentCharFormat().isImageFormat());
    box.SetText("x");
    EXPECT_EQ(box.Text(), "x");
    EXPECT_FALSE(has(box.TextRTF(), "\\pict")) << box.TextRTF();
}

TEST(RichTextBoxTest, TextCrossesInTheDatabaseCodePage) {
    // The code page is set outside the box and outlives it. The checks here are EXPECT, not
    // ASSERT, so a failure still reaches the call that puts 1252 back.
    codecSetCodePage(1251);
    RichTextBox box;
    box.SetText("\xcf\xf0\xe8");  // three Cyrillic letters in 1251
    EXPECT_EQ(box.Text(), "\xcf\xf0\xe8");
    const std::string rtf = box.TextRTF();
    EXPECT_TRUE(has(rtf, "\\ansicpg1251")) << rtf;
    EXPECT_TRUE(has(rtf, "\\'cf\\'f0\\'e8")) << rtf;
    codecSetCodePage(1252);
    RichTextBox other;
    other.SetTextRTF(rtf);  // the RTF names its code page
    // Compares the document's Unicode text instead of Text(), because 1252 is set by now and has
    // no Cyrillic letters to return.
    EXPECT_EQ(other.document()->toPlainText(), QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8"));
}

TEST(RichTextBoxTest, SelectionCountsParagraphEndsAsTwoCharacters) {
    RichTextBox box;
    box.SetText("One\r\nTwo");
    // "One" takes 0 to 2, CR is 3 and LF is 4, so "Two" starts at 5. Qt counts the paragraph end
    // as one position, so its own cursor stands at 4.
    box.SetSelStart(5);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelStart(), 5);
    EXPECT_EQ(box.SelLength(), 3);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("Two"));
    box.SetSelBold(true);
    box.SetSelStart(0);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelBold(), false);
    box.SetSelStart(0);
    // The whole text: 3 + 2 + 3 = 8 characters, of which only "Two" is bold.
    box.SetSelLength(8);
    EXPECT_EQ(box.SelBold(), std::nullopt);

    // A start past the end is cut to the text length, 8. A length is cut to what is left after the
    // start: 8 - 3 = 5.
    box.SetSelStart(100);
    EXPECT_EQ(box.SelStart(), 8);
    box.SetSelStart(3);
    box.SetSelLength(100);
    EXPECT_EQ(box.SelLength(), 5);
}

// Every character property answers "mixed" over the two differently
// formatted characters and the value over either one alone.
TEST(RichTextBoxTest, CharacterPropertiesAnswerMixedSelections) {
    RichTextBox box;
    box.SetTextRTF(kTwoRuns);
    ASSERT_EQ(box.Text(), "ab");

    box.SetSelStart(0);
    box.SetSelLength(2);
    EXPECT_EQ(box.SelBold(), std::nullopt);
    EXPECT_EQ(box.SelItalic(), std::nullopt);
    EXPECT_EQ(box.SelUnderline(), std::nullopt);
    EXPECT_EQ(box.SelFontName(), std::nullopt);
    EXPECT_EQ(box.SelFontSize(), std::nullopt);
    EXPECT_EQ(box.SelCharOffset(), std::nullopt);
    EXPECT_EQ(box.SelColor(), std::nullopt);
    EXPECT_EQ(box.SelBackColor(), 0);  // the first character's: none

    box.SetSelStart(1);
    box.SetSelLength(1);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelFontName(), "Courier New");
    EXPECT_EQ(box.SelFontSize(), 13.5);
    EXPECT_EQ(box.SelCharOffset(), 60);
    // Colours are numbers with red in the low byte and green in the next: 255 is pure red, and 256
    // * 255 = 65280 is pure green.
    EXPECT_EQ(box.SelColor(), 255);
    EXPECT_EQ(box.SelBackColor(), 256 * 255);

    box.SetSelStart(0);
    box.SetSelLength(1);
    EXPECT_EQ(box.SelBold(), false);
    EXPECT_EQ(box.SelFontName(), "Arial");
    EXPECT_EQ(box.SelFontSize(), 10);
    EXPECT_EQ(box.SelCharOffset(), 0);
    EXPECT_EQ(box.SelColor(), 0);  // automatic: the control's text colour

    // With no selection: the formatting at the caret, which typing uses.
    box.SetSelStart(2);
    EXPECT_EQ(box.SelBold(), true);
    // With nothing selected the setter changes only the formatting at the caret, so the getter
    // follows while the text stays "ab".
    box.SetSelBold(false);
    EXPECT_EQ(box.SelBold(), false);
    EXPECT_EQ(box.Text(), "ab");
}

TEST(RichTextBoxTest, SettingCharacterPropertiesChangesTheStoredRtf) {
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20 plain text\\par}");
    // "plain " is six characters long, so 6 and 4 select exactly "text".
    box.SetSelStart(6);
    box.SetSelLength(4);
    box.SetSelItalic(true);
    box.SetSelUnderline(true);
    box.SetSelFontName("Courier New");
    box.SetSelFontSize(13.5);
    box.SetSelColor(255);
    // 65535 is 255 + 256 * 255, red and green together: yellow.
    box.SetSelBackColor(65535);
    // Raising 10-point text by 6 x the size: 60 twips; lowering afterwards.
    box.SetSelStart(0);
    box.SetSelLength(5);
    box.SetSelCharOffset(static_cast<int32_t>(6 * box.SelFontSize().value()));
    EXPECT_EQ(box.SelCharOffset(), 60);
    EXPECT_TRUE(has(box.TextRTF(), "\\up6 plain")) << box.TextRTF();
    box.SetSelCharOffset(-60);
    EXPECT_TRUE(has(box.TextRTF(), "\\dn6 plain")) << box.TextRTF();

    const std::string rtf = box.TextRTF();
    EXPECT_TRUE(has(rtf, "{\\f1\\fnil\\fcharset0 Courier New;}")) << rtf;
    // Red and yellow become entries 1 and 2 because the empty entry 0 stands for the automatic
    // colour. The order of the control words is part of the expected string, so reordering them in
    // the writer breaks this check.
    EXPECT_TRUE(has(rtf, "\\cf1\\highlight2\\ul\\i\\f1\\fs27 text")) << rtf;
    EXPECT_TRUE(has(rtf, "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}")) << rtf;

    box.SetSelStart(6);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelBackColor(), 65535);
    // -1 removes the background. The getter then answers 0, and no \highlight may remain in the
    // RTF.
    box.SetSelBackColor(-1);
    EXPECT_EQ(box.SelBackColor(), 0);
    EXPECT_FALSE(has(box.TextRTF(), "\\highlight")) << box.TextRTF();
}

TEST(RichTextBoxTest, ParagraphPropertiesAnswerMixedSelections) {
    RichTextBox box;
    box.SetTextRTF(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\pard\\li300\\f0\\fs20 one\\par"
        "\\pard\\li600\\qc two\\par\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-150\\li750 three\\par}");
    ASSERT_EQ(box.Text(), "one\r\ntwo\r\nthree");
    // "one" and its CR LF fill 0 to 4, so six characters reach just the "t" of "two". One selected
    // character is enough to bring a paragraph into the answer.
    box.SetSelStart(0);
    box.SetSelLength(6);  // one and two
    EXPECT_EQ(box.SelIndent(), std::nullopt);
    EXPECT_EQ(box.SelBullet(), false);
    EXPECT_EQ(box.SelAlignment(), 1);  // the first paragraph's
    box.SetSelStart(5);
    box.SetSelLength(8);  // two and three
    EXPECT_EQ(box.SelIndent(), 600);   // three: 750 - 150
    EXPECT_EQ(box.SelBullet(), std::nullopt);
    // Alignment counts from 1 here: 1 is left, 3 centred and 4 justified. The mixed selection
    // answers with "two", its first paragraph, which is centred.
    EXPECT_EQ(box.SelAlignment(), 3);
    box.SetSelStart(11);
    EXPECT_EQ(box.SelBullet(), true);
    EXPECT_EQ(box.SelIndent(), 600);
}

TEST(RichTextBoxTest, IndentBulletsAlignmentAndSpacing) {
    RichTextBox box;
    box.SetTextRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\li200\\f0\\fs20 para\\par}");
    // Indent less from 200: 0; indent more twice from 0: 600.
    const int32_t indent = box.SelIndent().value();
    // 200 is not above 299, so the step of 300 stops at 0 instead of going negative.
    box.SetSelIndent(indent > 299 ? indent - 300 : 0);
    EXPECT_EQ(box.SelIndent(), 0);
    box.SetSelIndent(box.SelIndent().value() + 300);
    box.SetSelIndent(box.SelIndent().value() + 300);
    EXPECT_EQ(box.SelIndent(), 600);

    // The bullet hangs 150 twips before the text, so the left indent is stored as 600 + 150 = 750
    // with a first line of -150. SelIndent still reports 600, where the bullet stands.
    box.SetBulletIndent(150);
    box.SetSelBullet(true);
    EXPECT_EQ(box.SelBullet(), true);
    EXPECT_EQ(box.SelIndent(), 600);
    EXPECT_TRUE(has(box.TextRTF(), "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-150\\li750")) << box.TextRTF();
    // Moving a bulleted paragraph keeps the hang: 300 + 150 = 450. Removing the bullet folds it
    // back, leaving a left indent of 300 and no \fi.
    box.SetSelIndent(300);
    EXPECT_TRUE(has(box.TextRTF(), "\\fi-150\\li450")) << box.TextRTF();
    box.SetSelBullet(false);
    EXPECT_EQ(box.SelIndent(), 300);
    EXPECT_FALSE(has(box.TextRTF(), "\\pn")) << box.TextRTF();
    EXPECT_TRUE(has(box.TextRTF(), "\\pard\\li300\\f0")) << box.TextRTF();

    for (int a = 1; a <= 4; ++a) {
        box.SetSelAlignment(a);
        EXPECT_EQ(box.SelAlignment(), a);
    }
    EXPECT_TRUE(has(box.TextRTF(), "\\qj")) << box.TextRTF();

    EXPECT_EQ(box.SelLineSpacing(), 0);
    box.SetSelLineSpacing(25);
    EXPECT_EQ(box.SelLineSpacing(), 25);
    // With \slmult1, \sl counts 240ths of a line, so 300 is 1.25 lines.
    EXPECT_TRUE(has(box.TextRTF(), "\\sl300\\slmult1")) << box.TextRTF();
}

// Text typed or set without formatting takes the control's font; Change
// fires on every content change and SelChange once per move.
TEST(RichTextBoxTest, ControlFontAndEvents) {
    RichTextBox box;
    FontRec font;
    font.name = "Arial";
    font.size = 10;
    font.bold = true;
    box.SetFont(font);
    QSignalSpy change(&box, &RichTextBox::Change);
    QSignalSpy selChange(&box, &RichTextBox::SelChange);
    box.SetText("abc");
    // One SetText may raise Change more than once, so only a minimum is checked.
    EXPECT_GE(change.count(), 1);
    EXPECT_TRUE(has(box.TextRTF(), "{\\f0\\fnil\\fcharset0 Arial;}")) << box.TextRTF();
    EXPECT_TRUE(has(box.TextRTF(), "\\b\\f0\\fs20 abc")) << box.TextRTF();
    EXPECT_EQ(box.SelFontName(), "Arial");

    // Setting the text may itself have moved the caret, so the count starts again from zero.
    // Setting the same start twice must not raise a second event, while extending the selection
    // must.
    selChange.clear();
    box.SetSelStart(1);
    EXPECT_EQ(selChange.count(), 1);
    box.SetSelStart(1);
    EXPECT_EQ(selChange.count(), 1);
    box.SetSelLength(2);
    EXPECT_EQ(selChange.count(), 2);

    change.clear();
    // Changing only the formatting counts as a content change too.
    box.SetSelItalic(true);
    EXPECT_GE(change.count(), 1);
}

}  // namespace
