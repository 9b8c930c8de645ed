// Stored-file field values and their copies on disk.
#include "filevalue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include "core/sysnames.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dbdamage.h"
#include "f2dll.h"
#include "filecheck.h"
#include "headhooks.h"
#include "nethooks.h"
#include "storelib.h"
#include "storewatch.h"
#include "textstore.h"

namespace {

FileValueHooks defaultFileValueHooks() {
    FileValueHooks h;
    h.writeStoredFile = [](int32_t id, const QString& path) {
        const StrovaneApi* api = strovaneApi();
        if (!api) return;
        int32_t q = id;
        const QByteArray p = path.toUtf8();
        // A stored file whose bytes do not unpack is told in the plain
        // damaged-database sentence, once, instead of the store's words.
        StoreReadWatch watch;
        api->ffInFile(&q, p.constData());
        if (watch.damaged()) neDamagedElementMet("stored file " + std::to_string(id) + " cannot be read");
    };
    return h;
}

FileValueHooks& fileValueHooksStore() {
    static FileValueHooks hooks = defaultFileValueHooks();
    return hooks;
}

// Whether the two files hold the same bytes (false when either cannot be
// read).
bool sameFileBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk);
        if (x.isEmpty() || x != fb.read(kChunk)) return false;
    }
    return true;
}

// The file-name part of a stored path (after the last "\" or "/").
QString namePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(cut + 1);
}

// The extension of the file-name part, with every character other than a
// letter, a digit, "_" or "-" removed.
QString safeExtension(const QString& addedFrom) {
    const QString name = namePart(addedFrom);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) return {};
    QString ext;
    for (QChar c : name.mid(dot + 1))
        if (c.isLetterOrNumber() || c == '_' || c == '-') ext += c;
    return ext;
}

bool safeName(const QString& name) {
    if (name.trimmed().isEmpty() || name == "." || name == "..") return false;
    for (QChar c : name)
        if (c.unicode() < 32) return false;
    return true;
}

bool isControl(unsigned code) { return code < 32 || code == 127; }

}  // namespace

QString neTempCopyName(int32_t id, const QString& addedFrom) {
    return "f" + QString::number(id) + "." + safeExtension(addedFrom);
}

FileValueHooks& fileValueHooks() { return fileValueHooksStore(); }
void fileValueHooksReset() { fileValueHooksStore() = defaultFileValueHooks(); }

std::string neShownFileName(const std::string& addedFrom) {
    // A name kept with letters the code page lacks shows them as "?".
    if (addedFrom.starts_with(kStoredPathMark)) return codecFromQString(neStoredFileName(addedFrom));
    std::string name = glFileName(addedFrom);
    for (char& c : name)
        if (isControl(static_cast<unsigned char>(c))) c = ' ';
    return name;
}

QString neShownFileName(const QString& addedFrom) {
    QString name = namePart(addedFrom);
    for (QChar& c : name)
        if (isControl(c.unicode())) c = QLatin1Char(' ');
    return name;
}

QString neStoredFileName(std::string_view addedFrom) { return neShownFileName(nePathFromStored(addedFrom)); }

std::string neScreenFileName(const std::string& addedFrom) {
    if (!addedFrom.starts_with(kStoredPathMark)) return neShownFileName(addedFrom);
    return glPathText(neStoredFileName(addedFrom));
}

bool neIsFileValue(const std::string& text) {
    if (text.find("file_addedfrom") == std::string::npos) return false;
    return ParGetNum(text, "file_id") > 0;
}

std::string neFormatFileTime(const FileStampRec& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day,
                  s.hour, s.minute, s.second);
    return buf;
}

std::string neMakeFileValue(const std::string& path, int32_t id) {
    std::string value;
    ParSet(value, "file_id", std::to_string(id));
    ParSet(value, "file_addedfrom", path);
    const QString p = nePathFromStored(path);
    if (neFileExists(p)) {
        FileStampRec stamp;
        sysFileWriteTime(p, stamp);
        ParSet(value, "file_modified", neFormatFileTime(stamp));
    }
    return value;
}

bool neWriteStoredFile(int32_t id, const QString& target, std::string* failureOut) {
    SafeFile out(target);
    const auto fail = [&] {
        if (failureOut) *failureOut = out.failure();
        else suTellFileNotSaved(out, "Save a stored file");
        return false;
    };
    if (!out.open()) return fail();
    int32_t size = -1;
    int writerError = 0;
    {
        // The store's own boxes are held: a failure is told once, below, and
        // a stored file that is damaged or missing once as the database's
        // damage (the file then is not written, and nothing more is told).
        StoreWriteWatch watch;
        StoreReadWatch damage;
        const std::string unreadable = "stored file " + std::to_string(id) + " cannot be read";
        const auto damaged = [&] {
            out.cancel();
            if (failureOut) *failureOut = unreadable;
            return false;
        };
        // A network client's store does not tell sizes: what the server
        // sends is taken whole.
        const StrovaneApi* api = strovaneApi();
        if (api && DbFile.open != 0 && !headHooks().isNetworkClient() && neNetMode() != kNetClient) {
            int32_t q = id;
            api->ffFileSize(&q, &size);
            if (size < 0) {
                neDamagedElementMet(unreadable);
                return damaged();
            }
        }
        fileValueHooks().writeStoredFile(id, out.tempPath());
        if (damage.damaged()) return damaged();
        if (watch.failed()) writerError = watch.error() != 0 ? watch.error() : EIO;
    }
    // The stored file is whole when the file holds as many bytes as it has.
    const auto complete = [size](const QString& path) { return size < 0 || QFileInfo(path).size() == size; };
    if (out.commitWrittenFile(complete, writerError)) return true;
    return fail();
}

QString neSaveFileValue(const std::string& value, int32_t n, const QString& folder,
                        const std::string& mode) {
    std::string idText, from;
    if (n < 0) {
        idText = ParGet(value, "file_id");
        from = ParGet(value, "file_addedfrom");
    } else {
        const std::string key = "file" + std::to_string(n);
        idText = ParGet(value, key + "id");
        from = ParGet(value, key + "addedfrom");
    }
    return neExtractFile(static_cast<int32_t>(ccVal(idText)), from, folder, mode);
}

QString neExtractFile(int32_t id, const std::string& addedFrom, const QString& folderIn,
                      const std::string& mode) {
    QString folder = folderIn.size() > 1 ? folderIn : suSessionTempFolder();
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    const QString from = nePathFromStored(addedFrom);
    const QString tempName = neTempCopyName(id, from);
    const QString shown = neShownFileName(from);
    const QString ownName = safeName(shown) ? shown : tempName;
    // The file is written whole or not at all, a failure told in the plain
    // sentence naming the file and the reason; a file not written gives ""
    // (the callers open or list nothing then).
    bool ok = true;
    auto write = [&](const QString& target) { ok = neWriteStoredFile(id, target); };
    auto written = [&ok](const QString& target) { return ok ? target : QString(); };

    if (mode.empty()) {
        const QString target = folder + tempName;
        if (!QFileInfo::exists(target)) write(target);
        return written(target);
    }
    if (mode == kExtractTryOldName) {
        const QString own = folder + ownName;
        const QString target = txtFreeFileName(own);
        write(target);
        // In the program's own temporary folder a file of that name holding
        // the stored file's bytes is that file already (a copy opened
        // before, or the picture the program stored from there): it is
        // handed on under its own name, not a neighbour under another.
        if (ok && target != own && folderIn.size() <= 1 && sameFileBytes(own, target) && QFile::remove(target))
            return own;
        return written(target);
    }
    if (mode == kExtractUseFileName) {
        QString target = from;
        target.replace('\\', '/');
        write(target);
        return written(target);
    }
    if (mode == kExtractOldNameOrCancel) {
        const QString target = folder + ownName;
        if (!QFileInfo::exists(target)) {
            write(target);
            return written(target);
        }
        // The file is replaced only by a whole new one (the old one stays
        // when the new one cannot be written).
        if (suMsgBoxText(glMsgPath(txtGet(502, 1), ownName), vbYesNoCancel + vbQuestion) == vbYes) write(target);
        return written(target);
    }
    return folder;
}
