// The codec between stored texts and QString, over the shared code-page tables.
#include "core/codec.h"
#include "core/sysnames.h"

#include "codepages.h"
#include "core/textable.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
int gSingleBytePage = cp::kDefaultCodePage;
int gDatabasePage = 0;  // 0: none, the option's page holds
bool gUnicode = false;
// "The character set of this database has no [*]: ..."
constexpr int16_t kUnfitText = 8190;
}  // namespace

int codecCodePage() { return gUnicode ? cp::kUtf8 : codecSingleBytePage(); }

void codecSetCodePage(int codePage) {
    gSingleBytePage = cp::isSupported(codePage) && codePage != cp::kUtf8 ? codePage : cp::kDefaultCodePage;
}

void codecSetCharSet(int charSetOption) { gSingleBytePage = cp::codePageOfCharSet(charSetOption); }

int codecSingleBytePage() { return gDatabasePage != 0 ? gDatabasePage : gSingleBytePage; }

void codecSetDatabasePage(int codePage) {
    gDatabasePage = cp::isSupported(codePage) && codePage != cp::kUtf8 ? codePage : 0;
}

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

bool codecIsAscii(std::string_view bytes) {
    // The bytes' high bits together, eight bytes at a time.
    const char* p = bytes.data();
    size_t n = bytes.size();
    uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

bool codecKeepsAscii(int codePage) {
    if (codePage == cp::kUtf8) return true;
    // Worked out once for the page asked for last (a run asks for one).
    thread_local int known = -1;
    thread_local bool kept = false;
    if (codePage != known) {
        kept = true;
        for (unsigned c = 0; kept && c < 0x80; ++c)
            kept = cp::toUnicode(codePage, static_cast<unsigned char>(c)) == c;
        known = codePage;
    }
    return kept;
}

void codecToUtf8(std::string_view bytes, int codePage, std::string& out) {
    const bool same = codecIsAscii(bytes) ? codecKeepsAscii(codePage)
                                          : codePage == cp::kUtf8 && !bytes.starts_with("\xEF\xBB\xBF") &&
                                                QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                                    .isValidUtf8();
    if (same) {
        out.assign(bytes);
        return;
    }
    const QByteArray utf8 = codecToQString(bytes, codePage).toUtf8();
    out.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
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

QString codecUnfitShown(const QString& letters) {
    QStringList each;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const bool pair = letters[i].isHighSurrogate() && i + 1 < letters.size();
        each << letters.mid(i, pair ? 2 : 1);
        if (pair) ++i;
    }
    return each.join(QLatin1Char(' '));
}

void codecAddUnfit(QString& letters, const QString& more) {
    for (qsizetype i = 0; i < more.size(); ++i) {
        const qsizetype n = more[i].isHighSurrogate() && i + 1 < more.size() ? 2 : 1;
        if (const QString one = more.mid(i, n); !letters.contains(one)) letters += one;
        i += n - 1;
    }
}

std::string codecUnfitCodes(const QString& letters) {
    std::string out;
    forEachCodePoint(letters, [&](char32_t u) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
        if (!out.empty()) out += ' ';
        out += code;
    });
    return out;
}

std::string codecUnfitMessage(const QString& letters) {
    // UTF-8: the letters it names are exactly the ones the code page in use
    // lacks, so callers show it with suMsgBoxText. The words are stored
    // bytes in that code page, read as such.
    const QString shown = codecUnfitShown(letters);
    QString words = codecToQString(txtGet(kUnfitText, 0));
    const qsizetype at = words.indexOf(QLatin1String("[*]"));
    if (at < 0) return shown.toStdString();
    return words.replace(at, 3, shown).toStdString();
}

std::string codecFromQStringMarked(const QString& text) {
    const int page = codecCodePage();
    if (page == cp::kUtf8) return text.toStdString();
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    forEachCodePoint(text, [&](char32_t u) {
        const int b = cp::fromUnicode(page, u);
        if (b >= 0) {
            out.push_back(static_cast<char>(b));
            return;
        }
        out.push_back(kCodecUnfitMark);
        out += QString::fromUcs4(&u, 1).toStdString();
    });
    return out;
}

namespace {

// The marked letters of bytes in turn: each as its UTF-8 bytes and the
// bytes it spans with its mark. A mark not followed by a whole letter (a
// Chr(8) of the text itself, or a letter cut apart) marks none: the byte
// stays, and the value holding it is refused as one holding Chr(8).
template <typename Visit>
void forEachMarked(std::string_view bytes, Visit visit) {
    for (size_t i = bytes.find(kCodecUnfitMark); i != std::string_view::npos;
         i = bytes.find(kCodecUnfitMark, i)) {
        // A marked letter is never ASCII: its sequence is two bytes or more.
        const size_t n = i + 1 < bytes.size() ? cp::utf8CharAt(bytes, i + 1) : 0;
        if (n > 1) {
            visit(bytes.substr(i + 1, n), i, n + 1);
            i += n + 1;
        } else {
            ++i;
        }
    }
}

}  // namespace

QString codecMarkedLetters(std::string_view bytes) {
    QString out;
    forEachMarked(bytes, [&](std::string_view letter, size_t, size_t) {
        const QString one = QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size()));
        if (!out.contains(one)) out += one;
    });
    return out;
}

std::string codecMarkedPlain(std::string_view bytes, bool codes) {
    std::string out;
    size_t from = 0;
    forEachMarked(bytes, [&](std::string_view letter, size_t at, size_t span) {
        out.append(bytes.substr(from, at - from));
        if (codes)
            out += "<" + codecUnfitCodes(QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size()))) + ">";
        else
            out.push_back('?');
        from = at + span;
    });
    out.append(bytes.substr(from));
    return out;
}

QString codecMarkedToQString(std::string_view bytes) {
    QString out;
    size_t from = 0;
    forEachMarked(bytes, [&](std::string_view letter, size_t at, size_t span) {
        out += codecToQString(bytes.substr(from, at - from));
        out += QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size()));
        from = at + span;
    });
    return out + codecToQString(bytes.substr(from));
}

size_t codecCharCount(std::string_view bytes) { return gUnicode ? cp::utf8Count(bytes) : bytes.size(); }

size_t codecCharBytes(std::string_view bytes, size_t n) {
    return gUnicode ? cp::utf8Prefix(bytes, n) : std::min(n, bytes.size());
}
