// File names and paths over stored texts and over machine paths.
#include "core/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/sysnames.h"
#include "core/sysfiles.h"
#include "core/textable.h"

namespace {

// Type-specific pieces; the routines below are written once over both types.
bool isSep(char c) { return c == '\\' || c == '/'; }
bool isSep(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }
bool isDot(char c) { return c == '.'; }
bool isDot(QChar c) { return c == QLatin1Char('.'); }

// Lengths are signed so that the loops below can count down past 0 and stop at -1, and so that
// differences of lengths and limits cannot wrap around.
int64_t len(const std::string& s) { return static_cast<int64_t>(s.size()); }
int64_t len(const QString& s) { return s.size(); }

// Characters pos .. pos + n - 1 (0-based; n < 0: to the end).
std::string mid(const std::string& s, int64_t pos, int64_t n = -1) {
    // substr throws when pos lies beyond the end but gives "" when pos equals the size; a path
    // ending in a separator relies on this for its empty file name.
    return s.substr(static_cast<size_t>(pos), n < 0 ? std::string::npos : static_cast<size_t>(n));
}
QString mid(const QString& s, int64_t pos, int64_t n = -1) { return s.mid(pos, n); }

std::string lower(const std::string& s) { return cp::toLower(codecCodePage(), s); }
QString lower(const QString& s) { return s.toLower(); }

// The byte goes through unsigned char because a plain char may be signed, which would turn codes
// above 127 negative.
void upperFirst(std::string& s) {
    if (!s.empty())
        s[0] = static_cast<char>(cp::toUpper(codecCodePage(), static_cast<unsigned char>(s[0])));
}
void upperFirst(QString& s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
}

// Functions cannot be overloaded on the return type alone, so the text type is named at the call
// and a specialization picks stored bytes or QString.
template <class S>
S shownText(int16_t id);
template <>
std::string shownText<std::string>(int16_t id) { return txtGet(id, 0); }
template <>
QString shownText<QString>(int16_t id) { return codecToQString(txtGet(id, 0)); }

template <class S>
S fromAscii(const char* a) {
    return S(a);
}
template <>
QString fromAscii<QString>(const char* a) { return QString::fromLatin1(a); }

// 0-based position of the last separator, or -1.
template <class S>
int64_t lastSep(const S& p) {
    for (int64_t i = len(p) - 1; i >= 0; --i)
        if (isSep(p[i])) return i;
    return -1;
}

// For "C:\data\x.zqd" the last separator is at 7, so the name starts at 8. The test against text
// 12 comes first, so that a separator inside that shown name does not cut it.
template <class S>
S fileName(const S& p) {
    if (p == shownText<S>(12)) return p;
    int64_t i = lastSep(p);
    return i < 0 ? p : mid(p, i + 1);
}

template <class S>
S folderPart(const S& p) {
    int64_t i = lastSep(p);
    return i < 0 ? S() : mid(p, 0, i + 1);
}

// The search runs forward, so "a.tar.gz" gives "a" and a name that starts with a dot gives "".
template <class S>
S fileBaseName(const S& p) {
    S n = fileName(p);
    for (int64_t i = 0; i < len(n); ++i)
        if (isDot(n[i])) return mid(n, 0, i);
    return n;
}

// This cuts at the same first dot as fileBaseName: "a.tar.gz" gives "tar.gz", and "x." gives "".
template <class S>
S fileExt(const S& p) {
    S n = fileName(p);
    for (int64_t i = 0; i < len(n); ++i)
        if (isDot(n[i])) return mid(n, i + 1);
    return n;
}

// Unlike fileBaseName, this searches from the right: "a.tar.gz" with "-1" becomes "a.tar-1.gz".
// Stopping at the first separator met keeps "C:\v1.2\data" from being split inside its folder
// name.
template <class S>
S insertBeforeExt(const S& p, const S& x) {
    for (int64_t i = len(p) - 1; i >= 0 && !isSep(p[i]); --i)
        if (isDot(p[i])) return mid(p, 0, i) + x + mid(p, i);
    return p + x;
}

// d must be empty or end in a separator, since its last character is reused as the one after the
// shown folder name.
template <class S>
S shortPathText(const S& p, int64_t n, const S& d) {
    if (len(p) == 0) return S();
    S s = p;
    // With d "C:\Docs\", the path "c:\docs\a.txt" becomes text 3200 followed by "\a.txt". The
    // length check on d also keeps mid from being called with position -1.
    if (len(d) > 0 && len(p) >= len(d) && lower(mid(p, 0, len(d))) == lower(d))
        s = shownText<S>(3200) + mid(d, len(d) - 1) + mid(p, len(d));
    S r;
    // The limit is tested after the folder was replaced, so a path that was too long may now fit
    // uncut.
    if (n >= len(s)) {
        r = s;
    } else {
        S f = fileName(s);
        if (len(f) + 7 > n) {
            r = mid(f, 0, std::max<int64_t>(n - 3, 0)) + fromAscii<S>("...");
        } else {
            // The longest tail that begins at a separator and still fits:
            // 3 + 3 + (length - e) characters for a separator at 0-based e.
            const int64_t m = len(s) - n + 6;
            int64_t e = -1;
            // Going left, each hit overwrites the one before, so e ends at the leftmost separator
            // that fits.
            for (int64_t i = len(s) - 1; i >= m; --i)
                if (isSep(s[i])) e = i;
            if (e >= 0) {
                r = mid(s, 0, 3) + fromAscii<S>("...") + mid(s, e);
            } else {
                // No separator fits: the path's own kind of separator and
                // the file name (n >= length(f) + 7 leaves room for it).
                int64_t last = lastSep(s);
                S sep = last >= 0 ? mid(s, last, 1) : fromAscii<S>("\\");
                r = mid(s, 0, 3) + fromAscii<S>("...") + sep + f;
            }
        }
    }
    upperFirst(r);
    return r;
}

}  // namespace

// The view is copied into a std::string because the templates deduce their text type from the
// argument.
std::string glFileName(std::string_view path) { return fileName(std::string(path)); }
QString glFileName(const QString& path) { return fileName(path); }

std::string glFolderPart(std::string_view path) { return folderPart(std::string(path)); }
QString glFolderPart(const QString& path) { return folderPart(path); }

std::string glFileBaseName(std::string_view path) { return fileBaseName(std::string(path)); }
QString glFileBaseName(const QString& path) { return fileBaseName(path); }

std::string glFileExt(std::string_view path) { return fileExt(std::string(path)); }
QString glFileExt(const QString& path) { return fileExt(path); }

std::string glInsertBeforeExt(std::string_view path, std::string_view suffix) {
    return insertBeforeExt(std::string(path), std::string(suffix));
}
QString glInsertBeforeExt(const QString& path, const QString& suffix) {
    return insertBeforeExt(path, suffix);
}

std::string glShortPathText(std::string_view path, int32_t n) {
    // The converted folder is a temporary that lives until this call has returned, so the view of
    // it stays valid.
    return glShortPathText(path, n, codecFromQString(sysSpecialFolder(kFolderDocuments)));
}
QString glShortPathText(const QString& path, int32_t n) {
    return glShortPathText(path, n, sysSpecialFolder(kFolderDocuments));
}
std::string glShortPathText(std::string_view path, int32_t n, std::string_view documentsFolder) {
    return shortPathText(std::string(path), n, std::string(documentsFolder));
}
QString glShortPathText(const QString& path, int32_t n, const QString& documentsFolder) {
    return shortPathText(path, n, documentsFolder);
}

// The file is really opened instead of its permissions being looked up. The answer holds only for
// that moment, so a later open can still fail.
bool glFileReadable(const QString& path) {
    if (path.isEmpty() || QFileInfo(path).isDir()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.close();
    return true;
}

// The text is decoded before the path goes in, so the path itself never passes through the code
// page. Each "[*]" in the text is replaced.
QString glMsgPath(std::string_view text, const QString& path) {
    return codecToQString(text).replace(QStringLiteral("[*]"), path);
}

std::string glPathText(const QString& path) { return codecFromQStringMarked(path); }
