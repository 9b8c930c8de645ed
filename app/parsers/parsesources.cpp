// The parsers' text sources and the run from a parser's own source.
#include "parsesources.h"

#include <cstdint>
#include <string_view>

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "core/codec.h"
#include "core/storedtext.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/stoprun.h"
#include "core/sysservices.h"
#include "core/textcharset.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "doctext.h"
#include "mail/transferactions.h"
#include "parseengine.h"
#include "parsemail.h"
#include "parserdefs.h"
#include "persist/textstore.h"
#include "records/textexpand.h"

namespace {

constexpr int16_t kSourceAskText = 3705;
// "The character set of this database has no [*]: the sample shows "?" ..."
constexpr int16_t kSampleUnfitText = 8195;
// "Reading the text...": the panel's text while a source is read and parsed.
constexpr int16_t kReadingText = 2082;

}  // namespace

std::string psNormBreaks(const std::string& text) {
    std::string bare;
    bare.reserve(text.size());
    for (char c : text)
        if (c != '\a') bare += c;
    // One pass: each CR LF, lone LF, lone CR and "[*751*]" becomes CR LF
    // (replacing in place one break at a time moved the rest of the text
    // for every break of a large source).
    static constexpr std::string_view kMark = "[*751*]";
    std::string out;
    out.reserve(bare.size() + bare.size() / 16);
    for (size_t i = 0; i < bare.size();) {
        const char c = bare[i];
        if (c == '\r' || c == '\n') {
            i += c == '\r' && i + 1 < bare.size() && bare[i + 1] == '\n' ? 2 : 1;
            out += "\r\n";
        } else if (c == '[' && std::string_view(bare).substr(i, kMark.size()) == kMark) {
            i += kMark.size();
            out += "\r\n";
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string psSourceText(const QString& text, bool marked) {
    const std::string bytes = codecFromQStringMarked(text);
    if (marked) return bytes;
    // A sample to make or test a parser by: the letters the database's code
    // page lacks are shown as "?" and named once, so that a parser can
    // still be made; its run marks them and refuses each value that holds
    // one (never stored with "?").
    const QString unfit = codecMarkedLetters(bytes);
    if (unfit.isEmpty()) return bytes;
    QString told = codecToQString(txtGet(kSampleUnfitText, 0));
    told.replace(QStringLiteral("[*]"), codecUnfitShown(unfit));
    suMsgBoxText(told, vbInformation);
    return codecMarkedPlain(bytes);
}

std::string psFileText(const std::string& bytes, const std::string& def, bool marked) {
    const std::string named = ParGet(def, "charset");
    return psSourceText(codecReadText(bytes, named.empty() ? sysCharsetName() : named), marked);
}

std::string psFetchWeb(const std::string& address, bool marked) {
    return psSourceText(mlFetchWebPageText(address), marked);
}

std::string psFetchSource(const std::string& def, RecordRec& record, VarFrame& vars, bool forRun) {
    const auto type = static_cast<int16_t>(ParGetNum(def, "src_type"));
    std::string reference;
    if (ParGetNum(def, "src_ask") != 0) {
        if (type == 1) {
            reference = suInputBox(txtGet(kSourceAskText, 0), "");
            if (LastDialogCancel == "1") reference.clear();
        } else if (type == 2 || type == 3) {
            // The chosen file's name is the system's: kept with its letters
            // as a path the database's texts hold (nePathToStored).
            const std::string chosen = suOpenFileDialog(txtGet(kSourceAskText, type), "", false, "");
            if (chosen != "cancel") reference = nePathToStored(QString::fromStdString(chosen));
        }
    } else {
        reference = toExpandText(ParGet(def, "src_url"), record, vars, true);
    }
    std::string text;
    if (!reference.empty()) {
        if (type == 1) {
            text = psFetchWeb(reference, forRun);
        } else if (type == 2) {
            ActionParams params{reference, "", "", ""};
            ActionHost* host = actionHooks().mainHost ? actionHooks().mainHost() : nullptr;
            text = psFileText(bbExecAction("readfile", params, record, host, vars, 0, 0), def, forRun);
        } else if (type == 3) {
            text = psSourceText(psWordLetters(reference), forRun);
        }
    }
    // The mail folder asks for itself: the first mail's tagged text.
    if (type == 4) text = psImportOutlook(record, vars, def, true);
    text = psNormBreaks(text);
    // A page's or document's final line break ends its last line, as a
    // text file's does: reading the file drops it, and so it is dropped here.
    if ((type == 1 || type == 3) && text.ends_with("\r\n")) text.resize(text.size() - 2);
    return text;
}

bool psRun(VarFrame& vars, RecordRec& record, const std::string& def) {
    if (ParGetNum(def, "src_type") == 4) {
        psImportOutlook(record, vars, def, false);
        return false;
    }
    // The run offers Cancel from its start: a press before the text is
    // parsed parses nothing, one during the run stops it at its next commit.
    StoppableRun stoppable;
    // Values refused for letters the database lacks are told at the end.
    PsUnfitReport unfit;
    mwProgress(1, txtGet(kReadingText, 0));
    const std::string text = psFetchSource(def, record, vars, true);
    // A large source: the panel shows at once and the window's events run
    // between the steps of the run (each step over megabytes takes a while).
    if (text.size() >= kParserLargeText) mwProgress(10, txtGet(kReadingText, 0), true);
    if (mwStopAsked()) {
        mwProgress(200, "");
        psTellRunEnd({JobEnd::Cancelled, {}, 0}, PsMisfits{});
        return false;
    }
    const bool parsed = psParseText(text, record, def, vars);
    mwProgress(200, "");
    return parsed;
}
