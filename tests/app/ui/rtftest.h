// Test helpers for rich text: a readable dump of everything stored rich text
// keeps of a document, so that two documents can be compared.
#pragma once

#include "ui/rtfdoc.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <string>

namespace rtftest {

// An unset colour reads "auto". A set one reads as name() gives it, "#rrggbb", so pure red is
// "#ff0000" and the alpha value does not show.
inline std::string colorText(const std::optional<QColor>& c) {
    return c ? c->name().toStdString() : std::string("auto");
}

// One line per paragraph: "[formatting] runs", each run "<text|formatting>".
inline std::string dump(const QTextDocument& doc) {
    std::string out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const rtfdoc::Para p = rtfdoc::paraOf(b);
        out += "[a" + std::to_string(p.align) + " li" + std::to_string(p.left) + " fi" + std::to_string(p.first) +
               " ri" + std::to_string(p.right) + " sb" + std::to_string(p.before) + " sa" +
               std::to_string(p.after) + " sl" + std::to_string(p.spacing) + (p.multiple ? "m" : "") +
               (p.bullet ? " bullet" : "") + "]";
        // An empty paragraph has no fragments: its line is the bracketed formatting alone, which
        // still counts as a paragraph in the comparison.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const rtfdoc::Char c = rtfdoc::charOf(f.charFormat(), doc);
            std::string text;
            // An image's fragment text is just a placeholder character, so its size in twips
            // stands in for it and a changed size shows in the dump.
            if (f.charFormat().isImageFormat()) {
                const QTextImageFormat im = f.charFormat().toImageFormat();
                text = "IMG " + std::to_string(rtfdoc::dipToTwips(im.width())) + "x" +
                       std::to_string(rtfdoc::dipToTwips(im.height()));
            } else {
                // Qt keeps a line break inside a paragraph as U+2028. It is written as a visible
                // backslash and n, so that a paragraph stays on one line.
                text = f.text().replace(QChar(0x2028), QStringLiteral("\\n")).toStdString();
            }
            // Four characters are kept of the size: 10.5 prints as "10.500000" and is cut to
            // "10.5". Attributes that are off add nothing.
            out += "<" + text + "|" + c.font.toStdString() + " " + std::to_string(c.size).substr(0, 4) +
                   (c.bold ? " b" : "") + (c.italic ? " i" : "") + (c.underline ? " u" : "") +
                   (c.strike ? " s" : "") + (c.offset ? " off" + std::to_string(c.offset) : "") +
                   (c.color ? " fg" + colorText(c.color) : "") + (c.back ? " bg" + colorText(c.back) : "") + ">";
        }
        out += "\n";
    }
    return out;
}

}  // namespace rtftest
