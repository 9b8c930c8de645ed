// Document text (see doctext.h). The readers build the text the way a word
// processor reports it: Chr(13) ends a paragraph, Chr(11) is a manual line
// break; both become CR LF at the end.
#include "doctext.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/textstore.h"
#include "ui/rtfreader.h"
#include "zipread.h"

namespace {

// "The document [*] cannot be read: ..." (damaged, too large or of
// another kind).
constexpr int16_t kDocUnreadableText = 8400;
// Whether the last psWordText told the user its document was not read.
bool dtFailureTold = false;
// Documents are read whole; a file above this is refused.
constexpr qint64 kDocMaxFileSize = 256ll * 1024 * 1024;

// A failure the user can act on (the file cannot be opened, a program is
// missing): its reason follows the plain message. Other failures (a damaged
// or oversized document) give the plain message alone.
class DocToldReason : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr QChar kParagraphEnd(13);
constexpr QChar kLineBreak(11);

std::string dtReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DocToldReason("The file cannot be opened: " + path.toStdString());
    if (f.size() > kDocMaxFileSize) throw std::runtime_error("The file is too large.");
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void dtCheckXml(const QXmlStreamReader& xml) {
    if (xml.hasError())
        throw std::runtime_error("The document's text is damaged: " + xml.errorString().toStdString());
}

// word/document.xml: the text runs (w:t), tabs, breaks and paragraphs of
// the body. Deleted text and field codes are not text.
QString dtWordXml(const std::string& bytes) {
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            // Paragraph and run properties hold tab stops, not tabs.
            if (name == QLatin1String("pPr") || name == QLatin1String("rPr") || name == QLatin1String("sectPr"))
                xml.skipCurrentElement();
            else if (name == QLatin1String("t"))
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (name == QLatin1String("tab"))
                text += QChar('\t');
            else if (name == QLatin1String("br") || name == QLatin1String("cr"))
                text += kLineBreak;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("p")) {
            text += kParagraphEnd;
        }
    }
    dtCheckXml(xml);
    return text;
}

// content.xml of an OpenDocument text: paragraphs and headings with their
// spans, tabs, runs of blanks and line breaks; notes and comments left out.
QString dtOdtXml(const std::string& bytes) {
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QString text;
    int inParagraph = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("note") || name == QLatin1String("annotation")) {
                xml.skipCurrentElement();
            } else if (name == QLatin1String("p") || name == QLatin1String("h")) {
                ++inParagraph;
            } else if (name == QLatin1String("tab")) {
                text += QChar('\t');
            } else if (name == QLatin1String("line-break")) {
                text += kLineBreak;
            } else if (name == QLatin1String("s")) {
                const int n = xml.attributes().value(QLatin1String("text:c")).toInt();
                text += QString(std::clamp(n, 1, 1000), QChar(' '));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if ((name == QLatin1String("p") || name == QLatin1String("h")) && inParagraph > 0) {
                --inParagraph;
                text += kParagraphEnd;
            }
        } else if (token == QXmlStreamReader::Characters && inParagraph > 0) {
            text += xml.text();
        }
    }
    dtCheckXml(xml);
    return text;
}

// Rich text through the program's reader: each paragraph with its manual
// line breaks and its paragraph end, as in the other documents.
QString dtRtf(const std::string& bytes) {
    QTextDocument doc;
    if (bytes.rfind("{\\rtf", 0) != 0) throw std::runtime_error("The file is not a rich-text document.");
    rtfRead(bytes, doc, codecCodePage());
    QString text;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.replace(QChar::LineSeparator, kLineBreak);
        text += line;
        text += kParagraphEnd;
    }
    return text;
}

// Word 97-2003 documents: the text the antiword program gives, one
// paragraph a line. It is run without a shell with the absolute path (never
// taken for an option) and ends within kDocToolSeconds.
constexpr int kDocToolSeconds = 30;

QString dtWord97(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("antiword"));
    if (tool.isEmpty())
        throw DocToldReason(
            "Word 97-2003 documents (.doc) need the program antiword, which is not installed. Save the document "
            "as .docx, .odt or .rtf, or install antiword.");
    if (!QFileInfo(path).isFile()) throw DocToldReason("The file cannot be opened: " + path.toStdString());
    if (QFileInfo(path).size() > kDocMaxFileSize) throw std::runtime_error("The file is too large.");
    QProcess run;
    run.setProgram(tool);
    run.setArguments({QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0"),
                      QFileInfo(path).absoluteFilePath()});
    run.start();
    if (!run.waitForStarted(kDocToolSeconds * 1000)) throw std::runtime_error("antiword could not be started.");
    if (!run.waitForFinished(kDocToolSeconds * 1000)) {
        run.kill();
        run.waitForFinished(1000);
        throw std::runtime_error("antiword did not finish reading the document.");
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        const QString why = QString::fromUtf8(run.readAllStandardError()).trimmed().section(QChar('\n'), 0, 0);
        throw std::runtime_error("The document cannot be read" + (why.isEmpty() ? std::string(".") : ": " + why.toStdString()));
    }
    QString text = QString::fromUtf8(run.readAllStandardOutput());
    // One paragraph a line; the blank lines between paragraphs are layout.
    QStringList paragraphs = text.split(QChar('\n'));
    while (!paragraphs.isEmpty() && paragraphs.back().trimmed().isEmpty()) paragraphs.removeLast();
    QStringList kept;
    for (const QString& line : paragraphs)
        if (!line.isEmpty()) kept << line;
    return kept.isEmpty() ? QString() : kept.join(kParagraphEnd) + kParagraphEnd;
}

// Paragraph ends and manual line breaks as CR LF.
QString dtWithBreaks(const QString& text) {
    QString joined;
    joined.reserve(text.size());
    for (const QChar c : text) {
        if (c == kParagraphEnd || c == kLineBreak) joined += QStringLiteral("\r\n");
        else joined += c;
    }
    return joined;
}

}  // namespace

QString psDocumentLetters(const std::string& file) {
    const QString path = nePathFromStored(file);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "doc") return dtWithBreaks(dtWord97(path));
    const std::string bytes = dtReadFile(path);
    if (suffix == "docx") return dtWithBreaks(dtWordXml(zipReadEntry(bytes, "word/document.xml")));
    if (suffix == "odt") return dtWithBreaks(dtOdtXml(zipReadEntry(bytes, "content.xml")));
    if (suffix == "rtf") return dtWithBreaks(dtRtf(bytes));
    throw std::runtime_error("Documents of this kind cannot be read: " + file);
}

QString psWordLetters(const std::string& file) {
    dtFailureTold = false;
    try {
        return psDocumentLetters(file);
    } catch (const std::exception& e) {
        // One plain message names the file; the reader's own reason (an XML
        // or archive detail) goes to the debug log, unless the user can act
        // on it.
        txtDebugLog(file + ": " + e.what(), "document");
        std::string text = glMsgArg(txtGet(kDocUnreadableText, 0), glFileName(file));
        if (dynamic_cast<const DocToldReason*>(&e) != nullptr) text += "\r\n\r\n" + std::string(e.what());
        suMsgBox(text, vbExclamation);
        dtFailureTold = true;
        return {};
    }
}

std::string psWordText(const std::string& file) { return codecFromQStringMarked(psWordLetters(file)); }

bool psDocumentFailureTold() { return dtFailureTold; }
