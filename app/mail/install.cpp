// Start-up registration of the outside half (see install.h).
#include "mail/install.h"

#include "actions/actionhooks.h"
#include "actions/fieldactions.h"
#include "actions/specialactions.h"
#include "core/mailhooks.h"
#include "core/spellcheck.h"
#include "forms/elsetup.h"
#include "forms/hostform.h"
#include "forms/imageels.h"
#include "forms/valueels.h"
#include "forms/formglobals.h"
#include "mail/mailimport.h"
#include "mail/mailpick.h"
#include "mail/mailqueue.h"
#include "mail/mailsend.h"
#include "mail/smtp.h"
#include "mail/spell.h"
#include "mail/transferactions.h"
#include "mail/web.h"
#include "net/netmails.h"

// Fills the hook tables that the lower layers call through, so that spell checking, mail sending,
// the Mails tab and the pickers reach the routines of this half. mlInstallMail is the entry point
// and calls the other installers in turn. Nothing runs at registration except the reset of the
// mail queue; the stored functions and lambdas run later, when a hook is called. The spell check
// finds its control through the main window's form and does nothing when the form, the element or
// the control is missing.
void mlSpellCheckElement(RecordRec&, int32_t formIndex, int32_t elementIndex) {
    ActionHost* main = actionHooks().mainHost();
    auto* form = main ? dynamic_cast<HostForm*>(main->recordHost()) : nullptr;
    // Control indexes count within one form, so a window showing another form must not be searched
    // with this form's index.
    if (!form || form->FormFormI != formIndex) return;
    // Both indexes are checked before they are used; the cast to size_t is sound only because
    // negative values are turned away first.
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const FormRec& f = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= f.elements.size()) return;
    const int16_t kind = f.elements[static_cast<size_t>(elementIndex)].kind;
    // The control arrays are not indexed by element, so the element's place is first translated
    // into the control index for its kind.
    const int16_t controlIndex = frCtlIndex(formIndex, kind, elementIndex);
    if (kind == ekMultiLine) {
        if (TextBoxM* box = form->SomeTextM.find(controlIndex)) elSpellCheckTextBox(*box);
    } else if (kind == ekRichText) {
        if (RichTextBox* box = form->SomeRTF.find(controlIndex)) elSpellCheckRichText(*box);
    } else if (kind == ekText) {
        if (TextBox* box = form->SomeText.find(controlIndex)) elSpellCheckLineBox(*box);
    }
}

void mlInstallSpellAction() {
    bbRegisterFieldAction("spellcheck", [](ActionCall& call, const ActionField& field) {
        // Only the main window's record has a control there to check.
        if (actionHooks().recordNow().id != call.record.id) return;
        mlSpellCheckElement(call.record, field.formIndex, field.elementIndex);
    });
}

void mlInstallMail() {
    mlInstallTransferActions();
    imageElementHooks().downloadWebFile = DownloadWebFile;
    setSpellCheckService(&mlSpellService());
    mlInstallSpellAction();
    mlInstallMailSending();
    mlInstallMailStore();
}

void mlInstallMailStore() {
    // Two steps: the user picks a list name, then that name is expanded into its addresses. An
    // empty name, as after a cancel, skips the expansion.
    specialHooks().pickDistributionList = [] {
        const std::string name = OutlookDistList(kDistListCaption);
        return name.empty() ? std::string() : OutlookGetDistListContacts(name);
    };
    MailHooks& mail = mailHooks();
    // Here the bare picker is stored, so this hook gives the list's name and not its addresses.
    mail.pickDistributionList = OutlookDistList;
    mail.pickFolder = OutlookInputFolder;
}

void mlInstallMailSending() {
    MailHooks& mail = mailHooks();
    mail.signOn = [] { return true; };  // the system's mail program needs no session
    mail.connectStore = mailConnectToOutlook;
    mail.smtpConnect = smtpConnect;
    // Read when the hook is called, so it gives the error text of that moment and not the one at
    // start-up.
    mail.smtpFailure = [] { return smtpState().connectError; };
    mail.setSmtpSendMode = smtpSetSendMode;
    mail.prepare = MailPrepare;
    mail.send = MailSend;
    mail.end = MailEnd;

    NetMailHooks& tab = netMailHooks();
    tab.rows = [] {
        std::vector<NetMailRow> rows;
        // The same i gives both the key and the columns, which keeps each row's key with its own
        // texts; resend and remove are then addressed by these keys.
        for (size_t i = 0; i < mailQueue().rows.size(); ++i)
            rows.push_back({mailQueue().rows[i].key, mailQueueColumns(i)});
        return rows;
    };
    tab.resend = [](bool all, const std::vector<std::string>& keys) { ResendEmails(all, keys); };
    tab.remove = RemoveMails;
    specialHooks().resendMails = [] { ResendEmails(true); };
    // The queue is empty at every start.
    mailQueueReset();
}
