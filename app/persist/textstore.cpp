// The mark of a database's text storage and its effect on the codec.
#include "persist/textstore.h"

#include <QUrl>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "persist/filevalue.h"
#include "persist/mathvalue.h"
#include "persist/storelib.h"

bool neStoresUnicode(const DbHead& head) { return ParGet(head.props, kTextStoreKey) == kTextStoreUtf8; }

void neMarkUnicode(DbHead& head) { ParSet(head.props, kTextStoreKey, kTextStoreUtf8); }

void neUnmarkUnicode(DbHead& head) {
    std::vector<std::string> names, values;
    ParParse(head.props, names, values);
    std::string kept;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != kTextStoreKey) ParSet(kept, names[i], values[i]);
    head.props = std::move(kept);
}

void neApplyTextStorage(const DbHead& head) {
    codecSetUnicode(neStoresUnicode(head));
    if (const StrovaneApi* a = strovaneApi()) {
        int32_t page = codecCodePage();
        a->ffSetCodePage(&page);
    }
}

int neTextStorePage() { return codecCodePage(); }

void neUseServedTextStore(int page) { codecSetDatabasePage(page); }

namespace {

bool storeIsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The kinds of element whose record values are texts.
bool storeHoldsText(int16_t kind) {
    return kind == ekText || kind == ekCombo || kind == ekMultiLine || kind == ekList || kind == ekActionText ||
           kind == ekRichText;
}

// The kind of each element of form, by element id; -1 for none (hidden
// fields such as relation links and change stamps).
int16_t storeKindOf(const FormRec& form, int32_t elementId) {
    for (const ElementRec& e : form.elements)
        if (e.id == elementId) return e.kind;
    return -1;
}

}  // namespace

bool neTextBetweenStores(std::string& text, int fromPage, int toPage, QString& unfit) {
    if (fromPage == toPage || storeIsAscii(text)) return true;
    // A formula value: the formula text up to its compiled part, which is
    // binary and keeps its bytes.
    size_t keepFrom = text.size();
    if (neIsMathValue(text)) {
        constexpr std::string_view kOpt = "*opt:";
        keepFrom = text.find(kOpt) + kOpt.size();
    }
    const std::string_view words(text.data(), keepFrom);
    if (storeIsAscii(words)) return true;
    const QString letters = codecToQString(words, fromPage);
    const QString lacking = codecUnfit(letters, toPage);
    if (!lacking.isEmpty()) {
        for (const char32_t u : lacking.toUcs4()) {
            const QString letter = QString::fromUcs4(&u, 1);
            if (!unfit.contains(letter)) unfit += letter;
        }
        return false;
    }
    text = codecFromQString(letters, toPage) + text.substr(keepFrom);
    return true;
}

RecordStoreMove neRecordBetweenStores(RecordRec& record, const FormRec& form, int fromPage, int toPage) {
    RecordStoreMove move;
    if (fromPage == toPage) return move;
    const size_t n = std::min(record.fieldIds.size(), record.texts.size());
    for (size_t i = 0; i < n; ++i) {
        const int16_t kind = storeKindOf(form, record.fieldIds[i]);
        std::string& value = record.texts[i];
        // Besides the text kinds: the attachment list and a file field's
        // value, whose file names are texts too.
        const bool names = record.fieldIds[i] == kFieldAttachmentList || (kind == ekImage && neIsFileValue(value));
        if (!storeHoldsText(kind) && !names) continue;
        // A rich text is its plain text, then Chr(8) and the RTF, which
        // names its own code page.
        const size_t cut = kind == ekRichText ? value.find('\x08') : std::string::npos;
        std::string part = value.substr(0, cut);
        const std::string was = part;
        if (!neTextBetweenStores(part, fromPage, toPage, move.unfit)) {
            value.clear();
            move.refusedFields.push_back(record.fieldIds[i]);
            move.changed = true;
            continue;
        }
        if (part == was) continue;
        value = part + (cut == std::string::npos ? std::string() : value.substr(cut));
        move.changed = true;
    }
    return move;
}

std::string nePathToStored(const QString& path) {
    if (codecUnfit(path).isEmpty()) return codecFromQString(path);
    return kStoredPathMark + QUrl::toPercentEncoding(path, "/\\:").toStdString();
}

QString nePathFromStored(std::string_view stored) {
    const std::string_view mark(kStoredPathMark);
    if (stored.substr(0, mark.size()) == mark) {
        stored.remove_prefix(mark.size());
        return QUrl::fromPercentEncoding(QByteArray(stored.data(), static_cast<qsizetype>(stored.size())));
    }
    return codecToQString(stored);
}
