// The mail-folder source (see parsemail.h).
#include "parsemail.h"

#include <QDir>

#include <exception>
#include <optional>
#include <vector>

#include "actions/variables.h"
#include "core/codec.h"
#include "core/mailhooks.h"
#include "core/mask.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textroutines.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "mail/mailsend.h"
#include "mail/mailstore.h"
#include "parseengine.h"
#include "records/textexpand.h"

namespace {

constexpr char kPmCrLf[] = "\r\n";

// The folder id on line 2 of a folder reference; none without CR LF.
std::optional<std::string> pmRefId(const std::string& ref) {
    const size_t cr = ref.find(kPmCrLf);
    if (cr == std::string::npos) return std::nullopt;
    return ref.substr(cr + 2);
}

std::string pmTrim(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// One listed mail: its position among the folder's items and its id (which
// finds it again even after earlier mails of the run have moved).
struct Listed {
    int64_t position = 0;
    std::string id;
    MailItem item;
};

std::vector<std::string> pmSplitKeys(const std::string& answer) {
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos <= answer.size()) {
        size_t end = answer.find(kPmCrLf, pos);
        if (end == std::string::npos) end = answer.size();
        if (end > pos) keys.push_back(answer.substr(pos, end - pos));
        pos = end + 2;
    }
    return keys;
}

// The listed mails the user or the mask chose, in the order given; none
// when the run is cancelled.
std::vector<const Listed*> pmChoose(const std::vector<Listed>& listed, bool askUser) {
    std::vector<const Listed*> chosen;
    if (!askUser) {
        for (const Listed& mail : listed) chosen.push_back(&mail);
        return chosen;
    }
    std::vector<std::string> keys, texts, icons;
    for (const Listed& mail : listed) {
        keys.push_back("ffff" + std::to_string(mail.position));
        texts.push_back(std::to_string(mail.position) + ": " + codecMarkedPlain(mail.item.subject));
        icons.push_back("dbnext");
    }
    const std::string answer = suSelectFromList(texts, keys, icons, static_cast<int32_t>(keys.size()), true, "ffff0",
                                                kPsMailCaption, "");
    if (suSelectFieldForm().CancelButt.Tag == "1") return chosen;
    for (const std::string& key : pmSplitKeys(answer))
        for (const Listed& mail : listed)
            if ("ffff" + std::to_string(mail.position) == key) chosen.push_back(&mail);
    return chosen;
}

// Saves the attachments of file into the run's temporary folder (never
// replacing a file there) and sets att_files to their paths.
void pmSaveAttachments(const MailFile& file, VarFrame& vars) {
    std::string list;
    for (const QString& path : mlSaveAttachments(file, suSessionTempFolder(), true)) {
        if (!list.empty()) list += kPmCrLf;
        list += codecFromQString(QDir::cleanPath(path));
    }
    bbSetVar(vars, "att_files", list);
}

}  // namespace

std::string psMailTagText(const MailItem& mail) { return mlMailTagText(mail, ": "); }

std::string psImportOutlook(RecordRec& record, VarFrame& vars, const std::string& def, bool textOnly) {
    if (!mailConnectToOutlook()) return {};
    const auto& pick = mailHooks().pickFolder;
    if (!pick) return {};
    std::string context;
    try {
        // The folder: asked for, or the one the mask names (the user picks
        // when several fit).
        std::string reference;
        if (ParGetNum(def, "src_ask") == 1) {
            reference = pick("", "");
            if (reference.empty()) return {};
        } else {
            reference = pick("", toExpandText(ParGet(def, "src_url"), record, vars, true));
        }
        if (reference.empty()) return {};
        MailFolder source = mlInboxFolder();
        if (const auto id = pmRefId(reference)) {
            context = "Source folder was not found";
            if (auto found = mlFindFolder(*id)) source = *found;
            context.clear();
        }

        const std::string mask = ParGetNum(def, "out_subjectf") == 1 ? pmTrim(ParGet(def, "out_subject")) : "";
        std::vector<Listed> listed;
        int64_t position = 0;
        for (const MailFile& file : mlFolderMails(source)) {
            ++position;
            // An import marks the letters the database lacks, so that the
            // parse refuses the values holding them; the sample text (which
            // the editor keeps) is read plainly.
            std::optional<MailItem> item = mlReadMail(file, !textOnly);
            if (!item) continue;
            if (!textOnly && !mask.empty() && !glMaskMatch(codecMarkedPlain(item->subject), mask)) continue;
            listed.push_back({position, item->id, std::move(*item)});
            if (textOnly) break;
        }
        if (listed.empty()) {
            if (mask.empty()) suMsgBox("No mails in " + source.path + ".", vbExclamation);
            return {};
        }
        if (textOnly) return psMailTagText(listed.front().item);

        const std::vector<const Listed*> chosen = pmChoose(listed, mask.empty());
        if (chosen.empty()) return {};

        // The move target: none unless the reference finds a folder other
        // than the source.
        std::optional<MailFolder> target;
        if (ParGetNum(def, "out_movetof") == 1)
            if (const auto id = pmRefId(ParGet(def, "out_moveto"))) {
                target = mlFindFolder(*id);
                if (target && target->id == source.id) target.reset();
            }

        const bool saveAttachments = ParGetNum(def, "out_attf") == 1;
        // The new records of all chosen mails: one bulk run, and one word at
        // its end on the values refused for letters the database lacks.
        PsUnfitReport unfit;
        PsBulkRun bulk;
        for (const Listed* mail : chosen) {
            const std::optional<MailFile> file = mlFindMail(source, mail->id);
            if (!file) continue;  // gone from the folder since the listing
            if (saveAttachments) pmSaveAttachments(*file, vars);
            psParseText(psMailTagText(mail->item), record, def, vars);
            // The parse may have changed the folder: move the file of the
            // mail's id as it is now.
            if (target)
                if (const auto now = mlFindMail(source, mail->id)) mlMoveMail(*now, *target);
        }
        return {};
    } catch (const std::exception& e) {
        // The exception's own text is for the log; the user is told plainly.
        suReportFault("psImportOutlook", e.what());
        if (!context.empty()) suMsgBox(context, vbInformation);
        return {};
    }
}
