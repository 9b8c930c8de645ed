// The document writer (see docwriter.h).
#include "export/docwriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QUrl>

#include <cerrno>

#include "core/codec.h"
#include "core/safewrite.h"

// Builds a formatted text document step by step and writes it out as ODF. The cursor is bound to
// doc_ here and stays at the end of what was inserted, so calls must come in reading order. The
// set methods change format_ alone, which later text and paragraphs then take on; text already
// inserted keeps its look. save turns the finished document into bytes in memory and hands them to
// the file routine.
OdfDocSink::OdfDocSink() : cursor_(&doc_) {}

void OdfDocSink::typeText(const std::string& bytes) {
    // Line ends of the text become new paragraphs, as typing them would.
    QString text = codecToQString(bytes);
    // Folded first, or each line would keep a stray "\r" after the split.
    text.replace("\r\n", "\n");
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The fresh block format keeps a page break set on the previous paragraph from being
        // inherited.
        if (i > 0) cursor_.insertBlock(QTextBlockFormat(), format_);
        if (!lines[i].isEmpty()) cursor_.insertText(lines[i], format_);
    }
}

void OdfDocSink::setBold(bool on) { format_.setFontWeight(on ? QFont::Bold : QFont::Normal); }
void OdfDocSink::setItalic(bool on) { format_.setFontItalic(on); }
void OdfDocSink::setUnderline(bool on) { format_.setFontUnderline(on); }
void OdfDocSink::setStrike(bool on) { format_.setFontStrikeOut(on); }
void OdfDocSink::setSize(double points) {
    // A size of zero or less leaves the current size in force.
    if (points > 0) format_.setFontPointSize(points);
}
void OdfDocSink::setFontName(const std::string& name) {
    format_.setFontFamilies(QStringList{codecToQString(name)});
}

void OdfDocSink::paragraph() { cursor_.insertBlock(QTextBlockFormat(), format_); }

void OdfDocSink::pageBreak() {
    QTextBlockFormat block;
    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor_.insertBlock(block, format_);
}

void OdfDocSink::picture(const QString& path) {
    const QImage image(path);
    // A picture that cannot be loaded is left out and the document goes on.
    if (image.isNull()) return;
    const QUrl name = QUrl::fromLocalFile(path);
    // Registered under the same URL that the image format names below; that is how the document
    // finds the pixels.
    doc_.addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat f;
    f.setName(name.toString());
    f.setWidth(image.width());
    f.setHeight(image.height());
    cursor_.insertImage(f);
}

bool OdfDocSink::save(const QString& path, std::string& failure, int* error) {
    // Made in memory first: the file is then written whole through one
    // routine that tells what did not reach the disk.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&bytes, "odf");
    if (!writer.write(&doc_)) {
        failure = suFileNotSavedText(path, EIO);
        if (error) *error = EIO;
        return false;
    }
    const QByteArray& data = bytes.data();
    return suWriteFileWhole(path, std::string_view(data.constData(), static_cast<size_t>(data.size())),
                            "Export document", true, &failure, error);
}
