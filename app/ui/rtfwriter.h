// Writes a QTextDocument as stored rich text: RTF 1.x in the form rich-edit
// controls write it, so that stored values look the same as those of older
// databases.
//
// Written: the header (\rtf1\ansi\ansicpg<n>\deff0\deflang1033), the font
// table (\fnil with the code page's \fcharset; Symbol with \fcharset2 when
// bullets occur), the colour table (automatic entry first), \viewkind4\uc1,
// then per paragraph \pard with \fi \li \ri \sb \sa \sl\slmult \qr \qc \qj and
// the bullet groups ({\pntext ...}{\*\pn\pnlvlblt ...}) whenever the paragraph
// formatting changes, character formatting as changes (\cf \highlight \ul
// \ulnone \b \i \strike \f \fs \up \dn), text with \'hh for bytes above 127 in
// the code page, \uN? for characters the code page lacks, \tab, \line, and
// \par after every paragraph; pictures as PNG or JPEG (\pngblip, \jpegblip)
// with their pixel size and their shown size in twips.
#pragma once

#include <string>

class QTextDocument;

// The RTF of doc with text in codePage (an unsupported one: 1252).
std::string rtfWrite(const QTextDocument& doc, int codePage);
