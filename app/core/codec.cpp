// The codec between stored texts and QString, over the shared code-page tables.
#include "core/codec.h"

#include "codepages.h"

namespace {
int gCodePage = cp::kDefaultCodePage;
}  // namespace

int codecCodePage() { return gCodePage; }

void codecSetCodePage(int codePage) {
    gCodePage = cp::isSupported(codePage) ? codePage : cp::kDefaultCodePage;
}

void codecSetCharSet(int charSetOption) { gCodePage = cp::codePageOfCharSet(charSetOption); }

QString codecToQString(std::string_view bytes) { return codecToQString(bytes, gCodePage); }

std::string codecFromQString(const QString& text) { return codecFromQString(text, gCodePage); }

std::string codecLower(std::string_view bytes) { return codecFromQString(codecToQString(bytes).toLower()); }

QString codecToQString(std::string_view bytes, int codePage) {
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* d = out.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp::toUnicode(codePage, static_cast<unsigned char>(bytes[i])));
    return out;
}

std::string codecFromQString(const QString& text, int codePage) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        int b = cp::fromUnicode(codePage, u);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}
