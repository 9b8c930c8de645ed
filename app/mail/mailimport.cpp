// The mail import (see mailimport.h).
#include "mail/mailimport.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "actions/specialactions.h"
#include "core/codec.h"
#include "core/mask.h"
#include "core/services.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "forms/showrecord.h"
#include "mail/mailsend.h"
#include "mail/mailstore.h"
#include "records/attachments.h"
#include "records/services.h"

namespace {

constexpr char kMiCrLf[] = "\r\n";

MailImportSteps makeDefaults() {
    MailImportSteps s;
    s.addFile = [](RecordRec& record, const std::string& path) { adAddFileToRecord(record, QString::fromStdString(path)); };
    s.showRecord = [](RecordRec& record) {
        int32_t id = record.id;
        frSetRecord(id, 0, 0, 0);
    };
    s.tempFolder = [] { return suSessionTempFolder(); };
    return s;
}

// The folder id on line 2 of a folder reference; none without CR LF.
std::optional<std::string> miRefId(const std::string& ref) {
    const size_t cr = ref.find(kMiCrLf);
    if (cr == std::string::npos) return std::nullopt;
    return ref.substr(cr + 2);
}

// One offered mail: its place among the listed items and its file.
struct Offered {
    int64_t position = 0;
    MailFile file;
    MailItem item;
};

// Saves and adds the attachments the parse asked for, then removes them
// from the mail when asked to.
void miAttachments(const Offered& mail, RecordRec& record) {
    const MailImportSteps& steps = mailImportSteps();
    const bool take = MailSteering.curMailOpCopyAttachments || MailSteering.curMailOpMoveAttachments;
    if (take && record.id > 0 && !mail.item.attachments.empty()) {
        for (const QString& path : mlSaveAttachments(mail.file, steps.tempFolder())) {
            steps.addFile(record, path.toStdString());
            steps.showRecord(record);
        }
    }
    if ((MailSteering.curMailOpDelAttachments || MailSteering.curMailOpMoveAttachments) && !mail.item.attachments.empty())
        mlRemoveAttachments(mail.file);
}

}  // namespace

MailImportSteps& mailImportSteps() {
    static MailImportSteps steps = makeDefaults();
    return steps;
}

void mailImportStepsReset() { mailImportSteps() = makeDefaults(); }

int32_t oldOutlookGetIncomeMail(const std::string& folderFrom, const std::string& folderTo, const std::string& style,
                                const std::string& subjectMask, RecordRec& record) {
    const std::string parseStyle = style.empty() ? std::string("all") : style.substr(0, 3);
    std::string mask = subjectMask;
    while (!mask.empty() && mask.front() == ' ') mask.erase(mask.begin());
    while (!mask.empty() && mask.back() == ' ') mask.pop_back();
    if (!mailConnectToOutlook()) return 0;
    bbMailSteeringStart();
    std::string context;
    try {
        // The source: the Inbox unless the reference finds a folder.
        context = "Source folder was not found";
        MailFolder source = mlInboxFolder();
        if (const auto id = miRefId(folderFrom))
            if (auto found = mlFindFolder(*id)) source = *found;
        context.clear();

        // The offered mails: the folder's mails in order, those whose
        // subject fits the mask.
        std::vector<Offered> offered;
        std::vector<std::string> keys, texts, icons;
        int64_t position = 0;
        for (MailFile& file : mlFolderMails(source)) {
            ++position;
            // Read for the import: a letter the database lacks is marked, so
            // that the parse refuses the value holding it.
            std::optional<MailItem> item = mlReadMail(file, true);
            if (!item) continue;
            const std::string subject = codecMarkedPlain(item->subject);
            if (!mask.empty() && !glMaskMatch(subject, mask)) continue;
            keys.push_back("ffff" + std::to_string(position));
            texts.push_back(std::to_string(position) + ": " + subject);
            icons.push_back("dbnext");
            offered.push_back({position, std::move(file), std::move(*item)});
        }

        std::vector<const Offered*> chosen;
        if (offered.empty()) {
            if (mask.empty()) suMsgBox("No new mails in " + source.path + ".", vbExclamation);
            return 0;
        }
        if (!mask.empty()) {
            for (const Offered& mail : offered) chosen.push_back(&mail);
        } else {
            const std::string answer = suSelectFromList(texts, keys, icons, static_cast<int32_t>(keys.size()), true,
                                                        "ffff0", kImportCaption, "");
            if (suSelectFieldForm().CancelButt.Tag == "1") return 0;
            size_t pos = 0;
            while (pos <= answer.size()) {
                size_t end = answer.find(kMiCrLf, pos);
                if (end == std::string::npos) end = answer.size();
                const std::string key = answer.substr(pos, end - pos);
                for (const Offered& mail : offered)
                    if (!key.empty() && "ffff" + std::to_string(mail.position) == key) chosen.push_back(&mail);
                pos = end + 2;
            }
            if (chosen.empty()) return 0;
        }

        // The target: none unless the reference finds a folder other than
        // the source.
        std::optional<MailFolder> target;
        if (const auto id = miRefId(folderTo)) {
            target = mlFindFolder(*id);
            if (target && target->id == source.id) target.reset();
        }

        bool done = false;
        std::string collected;
        for (const Offered* mail : chosen) {
            if (parseStyle == "all" && !collected.empty()) collected += kNewMessageSeparator;
            collected += mlMailTagText(mail->item);
            bbMailSteeringNextMail();
            if (parseStyle == "one") {
                done = true;
                recordSlots().autoParse(collected, record);
                miAttachments(*mail, record);
                collected.clear();
            }
        }
        if (parseStyle == "all") done = recordSlots().autoParse(collected, record);

        if (done && target) {
            for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
                if (bbMailMoveCancelled((*it)->item.id)) continue;
                // The mail may have been rewritten (attachments removed):
                // move the file of its id as it is now.
                if (const auto file = mlFindMail(source, (*it)->item.id)) mlMoveMail(*file, *target);
            }
        }
        return done ? static_cast<int32_t>(chosen.size()) : 0;
    } catch (const std::exception& e) {
        suMsgBox(e.what(), vbExclamation);
        if (!context.empty()) suMsgBox(context, vbExclamation);
        return 0;
    }
}
