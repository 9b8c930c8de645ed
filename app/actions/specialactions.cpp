// The action "special" and its sub-keys.
#include "specialactions.h"

#include <QFile>

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "actionhooks.h"
#include "core/codec.h"
#include "core/lebytes.h"
#include "core/progress.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "core/waitservice.h"
#include "dispatcher.h"
#include "fieldrefs.h"
#include "persist/filecheck.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "variables.h"

MailSteeringRec MailSteering;

namespace {

SpecialHooks makeSpecialDefaults() { return SpecialHooks{}; }

void logSpecialUnavailable(const std::string& what) { bbLogScriptError(what + " is not available."); }

// "review_pause": shows the panel with the expanded p1 and waits until one
// of its buttons answers; "1" records the step as failed in "test_error".
void specialReviewPause(ActionCall& call) {
    const std::string text = bbExpanded(call, 1);
    ReviewPausePanel* panel = specialHooks().reviewPausePanel();
    if (!panel) {
        logSpecialUnavailable("The review pause");
        return;
    }
    // A panel once answered stays where the user left it.
    if (panel->tag().empty()) panel->placeAtStart();
    panel->showText(text);
    panel->setTag("");
    std::string answer;
    for (;;) {
        suWait(kReviewPollMs);
        // The panel can go with its window while the wait lets events run.
        panel = specialHooks().reviewPausePanel();
        if (!panel) return;
        answer = panel->tag();
        if (!answer.empty()) break;
    }
    panel->hide();
    if (answer == "1") bbSetVar(call.vars, "test_error", "Error in: " + text);
}

// "pause": 1 % "User Pause" at once, then one 500 ms step for every counter
// 0, 500, ... up to the duration, each showing 10 + 85 x counter / duration
// percent with the expanded p2; 200 % hides the panel. A duration of 0 (or
// no number) makes one step at 95 % instead of dividing by zero.
void specialPause(ActionCall& call) {
    const double duration = ccVal(call.p[1]);
    mwProgress(1.0, "User Pause", true);
    for (double counter = 0; counter <= duration; counter += kPauseStepMs) {
        suWait(kPauseStepMs);
        const double percent = duration > 0 ? 10.0 + 85.0 * counter / duration : 95.0;
        mwProgress(percent, bbExpanded(call, 2), true);
    }
    mwProgress(200.0, "", true);
}

// "txtxt": the expanded p0 scrambled with the whole part of the number of
// the expanded p1 as the key.
void specialScramble(ActionCall& call) {
    const double key = std::trunc(ccVal(bbExpanded(call, 1)));
    std::optional<std::string> out;
    if (key >= 0 && key <= 255) out = txtUnscramble(bbExpanded(call, 0), static_cast<int>(key));
    if (!out) throw std::runtime_error("Invalid procedure call or argument");
    call.result = *out;
}

void specialGetDocContent(ActionCall& call) {
    const auto& text = specialHooks().documentText;
    if (!text) {
        logSpecialUnavailable("Reading a document's text");
        return;
    }
    call.result = text(bbExpanded(call, 1));
}

void specialDistributionList(ActionCall& call) {
    const auto& pick = specialHooks().pickDistributionList;
    if (!pick) {
        logSpecialUnavailable("The mail distribution list");
        return;
    }
    call.result = pick();
}

void specialResend(ActionCall&) {
    const auto& resend = specialHooks().resendMails;
    if (!resend) {
        logSpecialUnavailable("Resending mails");
        return;
    }
    resend();
}

void specialSaveRecord(ActionCall& call) {
    // Without a context record there is nothing to save.
    if (call.record.id == -1 || call.record.id == 0) return;
    neSaveRecord(call.record, false, false);
}

using SpecialOp = void (*)(ActionCall&);

const std::unordered_map<std::string, SpecialOp>& specialOps() {
    static const std::unordered_map<std::string, SpecialOp> ops = {
        {"close_form_ok", [](ActionCall& c) { if (c.host) c.host->setCloseMeByScript("ok"); }},
        {"close_form_cancel", [](ActionCall& c) { if (c.host) c.host->setCloseMeByScript("cancel"); }},
        {"review_pause", specialReviewPause},
        {"get_file_ver", [](ActionCall& c) { c.result = bbFileHeadVersion(bbExpanded(c, 1)); }},
        {"switch_user", [](ActionCall&) {}},
        {"get_doc_content", specialGetDocContent},
        {"clear_query_res_window",
         [](ActionCall& c) {
             // The layout action's "ccc" empties the list (the main window
             // serves it).
             ActionParams params = {"", "ccc", "", ""};
             bbExecAction("layout", params, c.record, c.host, c.vars, 0, -1);
         }},
        {"vars_to_global",
         [](ActionCall&) {
             if (const auto& walk = headHooks().varsToGlobal) walk();
         }},
        {"outlook_mail_move_cancel",
         [](ActionCall& c) { MailSteering.OutlookMailMoveCancel += "\r\n" + bbExpanded(c, 1) + "\r\n"; }},
        {"outlook_mail_attachments_delete", [](ActionCall&) { MailSteering.curMailOpDelAttachments = true; }},
        {"outlook_mail_attachments_move_to_record",
         [](ActionCall&) { MailSteering.curMailOpMoveAttachments = true; }},
        {"outlook_mail_attachments_copy_to_record",
         [](ActionCall&) { MailSteering.curMailOpCopyAttachments = true; }},
        {"import_distr_list", specialDistributionList},
        {"rel_op_cancel", [](ActionCall&) { bbSetVar(GlobalVars, "SYS:rel_op_cancel", "1"); }},
        {"mapi_resend", specialResend},
        {"pause", specialPause},
        {"txtxt", specialScramble},
        {"saverec", specialSaveRecord},
    };
    return ops;
}

std::unordered_map<std::string, SpecialOperation>& registeredSpecialOps() {
    static std::unordered_map<std::string, SpecialOperation> ops;
    return ops;
}

void specialAction(ActionCall& call) {
    const auto& registered = registeredSpecialOps();
    if (const auto found = registered.find(call.p[0]); found != registered.end()) {
        found->second(call);
        return;
    }
    const auto& ops = specialOps();
    const auto it = ops.find(call.p[0]);
    if (it != ops.end()) it->second(call);
}

}  // namespace

SpecialHooks& specialHooks() {
    static SpecialHooks hooks = makeSpecialDefaults();
    return hooks;
}

void specialHooksReset() { specialHooks() = makeSpecialDefaults(); }

void bbMailSteeringStart() { MailSteering = MailSteeringRec{}; }

void bbMailSteeringNextMail() {
    MailSteering.curMailOpDelAttachments = false;
    MailSteering.curMailOpMoveAttachments = false;
    MailSteering.curMailOpCopyAttachments = false;
}

bool bbMailMoveCancelled(const std::string& id) {
    if (id.empty()) return false;
    return MailSteering.OutlookMailMoveCancel.find("\r\n" + id + "\r\n") != std::string::npos;
}

std::string bbFileHeadVersion(const std::string& path) {
    const QString file = codecToQString(path);
    if (!neFileExists(file)) return "0";
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "0";
    constexpr qint64 kHeadBytes = 16;
    const QByteArray head = f.read(kHeadBytes);
    if (head.size() < kHeadBytes) return "0";
    return std::to_string(leGet4(head.constData() + 12));
}

void bbRegisterSpecialOperation(const std::string& name, SpecialOperation operation) {
    registeredSpecialOps()[name] = std::move(operation);
}

void bbUnregisterSpecialOperation(const std::string& name) { registeredSpecialOps().erase(name); }

bool bbSpecialOperationRegistered(const std::string& name) { return registeredSpecialOps().count(name) > 0; }

void bbInstallSpecialActions() { bbRegisterAction("special", specialAction); }
