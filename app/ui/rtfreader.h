// Reads stored rich text (RTF 1.x as rich-edit controls write it) into a
// QTextDocument.
//
// Understood: \rtf1 \ansi \ansicpg \deff, the font table with \fcharset, the
// colour table, character formatting (\f \fs \b \i \ul \ulnone and the other
// underline kinds as plain underline, \strike \up \dn \nosupersub \cf \cb
// \highlight \plain), paragraph formatting (\pard \ql \qr \qc \qj \li \fi \ri
// \sa \sb \sl \slmult), \par \line \tab and the special characters (\~ \_
// \emdash \endash \bullet and the quotes), \'hh in the code page of the
// current font's character set (else \ansicpg), \uN with \ucN fallbacks,
// ignorable \* destinations, bullets (\pn with \pnlvlblt; the \pntext
// fallback is dropped then and kept as text for numbered paragraphs), and
// pictures (\pict with \pngblip or \jpegblip shown; other kinds, and data that
// does not decode, skipped; \bin data taken as raw bytes). Tables read as text
// (\cell a tab, \row a paragraph end).
#pragma once

#include <string_view>

class QTextDocument;

struct RtfReadResult {
    // False when the input did not start with "{\rtf", its groups did not
    // balance or it ended inside an escape: the text that could be read was
    // still put into the document.
    bool wellFormed = true;
};

// Replaces the content of doc with the rich text in rtf. Bytes of the text
// are in the code page the RTF names (\ansicpg or a font's \fcharset); where
// it names none or one not supported, defaultCodePage. Never fails and never
// reads outside rtf; lengths and numbers are clamped to sane ranges.
RtfReadResult rtfRead(std::string_view rtf, QTextDocument& doc, int defaultCodePage);
