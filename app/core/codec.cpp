// The codec between stored texts and QString, over the shared code-page tables.
#include "core/codec.h"

#include "codepages.h"

#include <QStringList>

namespace {
int gSingleBytePage = cp::kDefaultCodePage;
bool gUnicode = false;
}  // namespace

int codecCodePage() { return gUnicode ? cp::kUtf8 : gSingleBytePage; }

void codecSetCodePage(int codePage) {
    gSingleBytePage = cp::isSupported(codePage) && codePage != cp::kUtf8 ? codePage : cp::kDefaultCodePage;
}

void codecSetCharSet(int charSetOption) { gSingleBytePage = cp::codePageOfCharSet(charSetOption); }

int codecSingleBytePage() { return gSingleBytePage; }

void codecSetUnicode(bool unicode) { gUnicode = unicode; }

bool codecIsUnicode() { return gUnicode; }

QString codecToQString(std::string_view bytes) { return codecToQString(bytes, codecCodePage()); }

std::string codecFromQString(const QString& text) { return codecFromQString(text, codecCodePage()); }

std::string codecLower(std::string_view bytes) { return codecFromQString(codecToQString(bytes).toLower()); }

QString codecToQString(std::string_view bytes, int codePage) {
    if (codePage == cp::kUtf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp::toUnicode(codePage, static_cast<unsigned char>(bytes[i])));
    return out;
}

namespace {

// Each code point of text in turn (a lone surrogate as itself).
template <typename Visit>
void forEachCodePoint(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(u);
    }
}

}  // namespace

std::string codecFromQString(const QString& text, int codePage) {
    if (codePage == cp::kUtf8) return text.toStdString();
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    forEachCodePoint(text, [&](char32_t u) {
        const int b = cp::fromUnicode(codePage, u);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    });
    return out;
}

QString codecUnfit(const QString& text) { return codecUnfit(text, codecCodePage()); }

QString codecUnfit(const QString& text, int codePage) {
    QString out;
    if (codePage == cp::kUtf8) return out;
    forEachCodePoint(text, [&](char32_t u) {
        if (cp::fromUnicode(codePage, u) >= 0) return;
        const QString letter = QString::fromUcs4(&u, 1);
        if (!out.contains(letter)) out += letter;
    });
    return out;
}

std::string codecUnfitMessage(const QString& letters) {
    QStringList each;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const bool pair = letters[i].isHighSurrogate() && i + 1 < letters.size();
        each << letters.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    // UTF-8: the letters it names are exactly the ones the code page in use
    // lacks, so callers show it with suMsgBoxText.
    return "The character set of this database has no " + each.join(" ").toStdString() +
           ": the text was not taken. Database properties can convert the database to Unicode "
           "text, which keeps every letter.";
}

size_t codecCharCount(std::string_view bytes) { return gUnicode ? cp::utf8Count(bytes) : bytes.size(); }

size_t codecCharBytes(std::string_view bytes, size_t n) {
    return gUnicode ? cp::utf8Prefix(bytes, n) : std::min(n, bytes.size());
}
