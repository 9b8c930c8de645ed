// Stored files and icons.
#include "storedfiles.h"

#include <QFile>

#include "core/idmap.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "f2dll.h"
#include "filevalue.h"
#include "head.h"
#include "model.h"
#include "nethooks.h"
#include "storelib.h"

namespace {

// Stores, replaces and deletes file elements and maintains the icon list in Head. In neStoreFile a
// network client goes through the clientFileOperation hook, while any other mode calls the store
// library directly. After a deletion, or a replacement that does not keep the temporary copy,
// neFileElementChanged drops what was remembered about the id. The icon functions change the
// parallel arrays in Head and then save it.
StoredFileHooks defaultStoredFileHooks() {
    StoredFileHooks h;
    h.clientFileOperation = [](int32_t operation, const QString& path, int32_t id) {
        const StrovaneApi* api = strovaneApi();
        // A library that is not loaded answers 0, the failure value, which also ends the loop in
        // clientUpload.
        if (!api) return int32_t{0};
        const QByteArray p = path.toUtf8();
        int32_t op = operation, q = id, result = 0;
        api->ffnFileOperation(&op, p.constData(), &q, &result);
        return result;
    };
    h.timer = vbTimer;
    h.random = vbRnd;
    return h;
}

StoredFileHooks& storedFileHooksStore() {
    static StoredFileHooks hooks = defaultStoredFileHooks();
    return hooks;
}

// A client upload: steps until the library answers 0 or an id, showing the
// percentage of every running step.
int32_t clientUpload(int32_t operation, const QString& path, int32_t id) {
    const std::string text = txtGet(2590, operation == 1 ? 0 : 1);
    int32_t result = 0;
    // The same call is repeated with the same arguments to advance the upload; a result of -40
    // shows 40 percent.
    while ((result = storedFileHooks().clientFileOperation(operation, path, id)) < 0)
        mwProgress(-static_cast<double>(result), text);
    // Runs after a failed upload as well as a finished one.
    mwProgress(200, "");
    return result;
}

}  // namespace

StoredFileHooks& storedFileHooks() { return storedFileHooksStore(); }
void storedFileHooksReset() { storedFileHooksStore() = defaultStoredFileHooks(); }

void neFileElementChanged(int32_t id, const QString& path) {
    f2TempCopy(id, path);
    f2ForgetOpenedFile(id);
    txtIdMapSet(CacheSlotMap, id, -1);
    txtIdMapSet(ElementTypeCache, id, -1);
}

bool neStoreFile(int32_t operation, const QString& path, int32_t& id, bool keepTempCopy) {
    if (neNetMode() == kNetClient) {
        if (operation == 1 || operation == 2) {
            // A new file has no element yet, so 0 is sent; the caller's id is changed only once
            // the upload has succeeded.
            const int32_t result = clientUpload(operation, path, operation == 1 ? 0 : id);
            if (result <= 0) return false;
            if (operation == 1) id = result;
            if (operation == 2 && !keepTempCopy) neFileElementChanged(id, path);
            return true;
        }
        if (operation == 3) {
            const bool ok = storedFileHooks().clientFileOperation(3, QString(), id) > 0;
            // Done whatever the result, so the id is forgotten locally even when the deletion is
            // refused.
            neFileElementChanged(id, QString());
            return ok;
        }
        return false;
    }
    const StrovaneApi* api = strovaneApi();
    if (!api) return false;
    const QByteArray p = path.toUtf8();
    switch (operation) {
    case 1: {
        int32_t newId = 0;
        api->ffOutFile(&newId, p.constData());
        if (newId <= 0) return false;
        id = newId;
        return true;
    }
    case 2: {
        int32_t q = id;
        api->ffUpdateFile(&q, p.constData());
        if (!keepTempCopy) neFileElementChanged(id, path);
        return true;
    }
    case 3:
        f2DeleteEl(id);
        neFileElementChanged(id, QString());
        return true;
    default:
        return false;
    }
}

void neAddIcon(const QString& path, const std::string& codeIn) {
    // Tested before storing, so a full table does not leave a stored element that no icon entry
    // refers to.
    if (Head.iconCount >= kMaxIcons) {
        suMsgBox(txtGet(1011, 1), vbCritical);
        return;
    }
    std::string code = codeIn;
    if (code.size() < 2) {
        code = "<ico>" + vbCStrSingle(storedFileHooks().timer());
        // Adds 17 characters with codes 32 to 111, as the random value below 1 times 80 is cut to
        // 0 to 79; 0.5 gives 72, the letter H.
        for (int i = 0; i < 17; ++i)
            code += static_cast<char>(32 + static_cast<int>(storedFileHooks().random() * 80));
    }
    int32_t id = 0;
    if (neStoreFile(1, path, id, false)) {
        // The count before the increment is the first free slot; code and id must go to the same
        // position.
        const auto at = static_cast<size_t>(Head.iconCount);
        Head.iconCodes[at] = code;
        Head.iconIds[at] = id;
        ++Head.iconCount;
    }
    neSaveHead(Head);
}

void neDeleteIcon(int32_t index) {
    if (index < 0 || index >= Head.iconCount || index >= kIconSlots) return;
    // The element is deleted first, because the shift below overwrites its id.
    f2DeleteEl(Head.iconIds[static_cast<size_t>(index)]);
    // With four icons and index 1, entries 2 and 3 move to 1 and 2; the count then drops to 3 and
    // slot 3 is cleared.
    for (int32_t i = index; i + 1 < Head.iconCount; ++i) {
        Head.iconIds[static_cast<size_t>(i)] = Head.iconIds[static_cast<size_t>(i + 1)];
        Head.iconCodes[static_cast<size_t>(i)] = Head.iconCodes[static_cast<size_t>(i + 1)];
    }
    --Head.iconCount;
    Head.iconIds[static_cast<size_t>(Head.iconCount)] = 0;
    Head.iconCodes[static_cast<size_t>(Head.iconCount)].clear();
    neSaveHead(Head);
}

std::string neReadFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // The size is passed explicitly, so zero bytes inside the file do not cut the content short.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string neFieldFileData(const std::string& value) {
    if (!neIsFileValue(value)) return {};
    return neReadFileBytes(neSaveFileValue(value, -1, QString(), ""));
}
