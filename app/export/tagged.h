// Formatted text typed into a document: the formatting tags of an export
// part ("<B>", "<SIZE=14>", "<FILE=...>" and the rest of kTaggedTags) turned
// into calls on a document sink. The sink is the small interface a document
// writer offers (the ODF writer of docwriter.h; tests record the calls).
#pragma once

#include <QString>

#include <array>
#include <string>
#include <string_view>

// What toWriteTagged drives.
class DocSink {
public:
    virtual ~DocSink() = default;
    virtual void typeText(const std::string& bytes) = 0;  // database code page
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setUnderline(bool on) = 0;
    virtual void setStrike(bool on) = 0;
    virtual void setSize(double points) = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void paragraph() = 0;
    virtual void pageBreak() = 0;
    virtual void picture(const QString& path) = 0;
};

// The tags in the order that decides a tie (two tags at one place).
inline constexpr std::array<std::string_view, 17> kTaggedTags = {
    "<FILE=", "<B>",      "<I>",       "</B>",   "</I>",    "<U>",         "</U>", "<SIZE=",       "</SIZE>",
    "<STRIKE>", "</STRIKE>", "<FONT=", "</FONT>", "<PAGEBREAK>", "<P>", "</P>", "</PAGEBREAK>"};

// Types text into sink: first a reset to plain Times New Roman 12, then the
// text with its tags applied. Tags are found in any letter case; the
// earliest wins. "<SIZE=" v ">" and "<FONT=" v ">" remember the size or
// font before them (one of each), "</SIZE>" and "</FONT>" restore it.
// "<FILE=" v ">" writes the stored file of the file value v to the
// program's temporary folder and inserts it as a picture. A value tag
// without a ">" after it is typed as text and the writing ends.
void toWriteTagged(DocSink& sink, const std::string& text);
