// The export template page (10): the settings of the template copy
// TextOutTmpNow (name, file extension, line-break and HTML options,
// opening, the word processor's document) and, for the mail kinds 7 and 8,
// the attachments (a file set), the way the mail goes out, recipients and
// blind copies, the SMTP account and a connection test. Every control
// writes its key into the copy at once; the template editor copies it back
// unless the dialog was cancelled. The SMTP password alone is kept apart:
// OK keeps a typed one for this user (persist/smtpcreds.h).
#include <QButtonGroup>

#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "core/varframe.h"
#include "dialogs/optpages.h"
#include "export/fileset.h"
#include "export/mailconnect.h"
#include "persist/smtpcreds.h"
#include "forms/formglobals.h"
#include "props/optionsform.h"
#include "ui/geometry.h"
#include "records/paramtexts.h"
#include "ui/panels.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

// A ticked box is stored as "1". initExport ticks a box again only when the stored number is
// exactly 1, so any other value reads back as unticked.
std::string checkText(const CheckBox& box) { return std::to_string(box.Value()); }

// The settings keys of the four SMTP boxes; the password box has none.
constexpr const char* kPgSmtpBoxKeys[] = {"smtp_server", "smtp_login", "", "smtp_from"};
// Position of the password box among the four. The Change handler and the refill in initExport
// both test it, so the empty key at this position is never read or written. If the boxes are
// reordered, this number and the key list must change together.
constexpr int kPgPasswordBox = 2;
// Entry of the text table that txtGet reads. The three constants below pick its lines: the two
// hints for the password box and the message shown when a password could not be stored.
constexpr int16_t kPgCredTexts = 1769;
constexpr int16_t kPgStoredHint = 3;
constexpr int16_t kPgNotStoredHint = 7;
constexpr int16_t kPgNotKept = 8;

// The option of a group that a stored number selects; 0 outside the group.
size_t optionAt(const std::string& settings, const char* key, size_t count) {
    const double v = ccVal(ParGet(settings, key));
    // The range is checked while the number is still a double, so a negative or oversized value
    // never reaches the conversion to size_t. With a count of 3, a stored 2 gives 2, while 3 and
    // -1 both give 0.
    return v >= 0 && v < static_cast<double>(count) ? static_cast<size_t>(v) : 0;
}

// Keeps the dialog disabled and the please-wait panels up for one
// connection test; everything comes back whatever the attempt does.
class TestPanel {
public:
    explicit TestPanel(OptionsForm& form) : form_(form) {
        mwProgress(50, txtGet(1767, 2), true);
        glSetCaption(&form_.PleaseWaitLab, txtGet(1767, 2));
        form_.PleaseWaitFrame.SetVisible(true);
        form_.PleaseWaitFrame.raise();
        // Disabling the form disables its child controls too, so no second test can be started and
        // no setting changed while the attempt runs.
        form_.setEnabled(false);
    }
    // Runs on every way out of toSMTPTestClick, an exception included. The panel is the first
    // local there, so it goes last, after the result has been reported.
    ~TestPanel() {
        form_.setEnabled(true);
        form_.PleaseWaitFrame.SetVisible(false);
        mwProgress(200, "");
    }
    // A copy would run the destructor a second time and enable the form while the test is still
    // going on.
    TestPanel(const TestPanel&) = delete;
    TestPanel& operator=(const TestPanel&) = delete;

private:
    // Not owned: the form has to outlive the panel, which holds because the panel is a local of
    // one of the form's own methods.
    OptionsForm& form_;
};

}  // namespace

// Changes only the working copy. The handlers name a key and pass the text, and the copy is looked
// up at the moment of the write, so they keep working when another template has been loaded into
// it.
void OptionsForm::toSetting(const char* key, const std::string& value) {
    ParSet(TextOutTmpNow.settings, key, value);
}

// Creates and connects the controls for every kind, the mail ones included, without reading any
// setting. initExport later fills them and decides which are visible.
void OptionsForm::buildExportPage() {
    // ---- The general tab.
    for (size_t i = 0; i < toLab.size(); ++i) toLab[i] = new Label(i == 0 ? &toPropFrame : &toMailPic);
    toLab[0]->Move(120, 150, 1700, 300);
    toNamText.Move(1900, 120, 4400, 315);
    toSepPic.Move(120, 540, 6200, 300);
    FileExtLab.Move(240, 960, 2400, 300);
    ExtText.Move(2700, 930, 1500, 315);
    for (const char* ext : {"html", "txt", "csv", "ini"}) ExtText.AddItem(ext);
    ReturnCheck.Move(240, 1380, 3000, 300);
    BRText.Move(3300, 1350, 1500, 315);
    HTMLRepCheck.Move(240, 1740, 5000, 300);
    NoOpenCheck.Move(240, 2100, 5000, 300);
    // Starts at the same height as the extension row and toMailPic. They can share the space
    // because initExport shows them for kinds that exclude one another: 0 to 3 the file options, 4
    // this box, 7 and 8 the mail panel.
    WordCreateCheck.Move(240, 960, 5800, 300);
    toMailPic.Move(120, 960, 6200, 1300);
    toLab[1]->Move(120, 120, 4200, 300);
    toLab[2]->Move(120, 480, 5900, 700);
    toLab[2]->setWordWrap(true);
    toMailAttButt.Move(4400, 90, 1680, 375);
    connect(&toNamText, &TextBox::Change, this, [this] { TextOutTmpNow.name = toNamText.Text(); });
    // Both signals are connected so that the extension reaches the settings whether it is typed or
    // picked from the list.
    connect(&ExtText, &ComboBox::Change, this, [this] { toSetting("ext", ExtText.Text()); });
    connect(&ExtText, &ComboBox::Click, this, [this] { toSetting("ext", ExtText.Text()); });
    connect(&ReturnCheck, &CheckBox::Click, this, [this] { ReturnCheckClick(); });
    connect(&BRText, &TextBox::Change, this, [this] { toSetting("brtext", BRText.Text()); });
    connect(&HTMLRepCheck, &CheckBox::Click, this, [this] { toSetting("htmlrep", checkText(HTMLRepCheck)); });
    connect(&NoOpenCheck, &CheckBox::Click, this, [this] { toSetting("noopen", checkText(NoOpenCheck)); });
    connect(&WordCreateCheck, &CheckBox::Click, this,
            [this] { toSetting("wordcreate", checkText(WordCreateCheck)); });
    connect(&toMailAttButt, &CommandButton::Click, this, [this] { toMailAttButtClick(); });

    // ---- The mail tab: the route and the SMTP account.
    auto* typeGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 3; ++i) {
        toMailTypeOpt[i] = new QRadioButton(&toMailFrame);
        // Plain Qt buttons take pixels, so the twip positions are converted here. The last button
        // starts at 90 + 2 * 300 = 690 and ends at 990, exactly where the SMTP box below begins.
        toMailTypeOpt[i]->setGeometry(uiTwipsToPx(120), uiTwipsToPx(90 + static_cast<int>(i) * 300),
                                      uiTwipsToPx(6000), uiTwipsToPx(300));
        typeGroup->addButton(toMailTypeOpt[i]);
        const int index = static_cast<int>(i);
        // toggled also fires for the button that is being switched off. Acting only on the one
        // switched on keeps the old choice from being written over the new one.
        connect(toMailTypeOpt[i], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) toMailTypeOptClick(index);
        });
    }
    // Separator 1 is the SMTP box on the mail tab and the parent of all account controls, so
    // hiding it hides them together. The others are headings on the advanced tab.
    for (size_t i = 0; i < toMailSepPic.size(); ++i)
        toMailSepPic[i] = new PicBox(i == 1 ? &toMailFrame : &toMailAdvFrame);
    PicBox& smtp = *toMailSepPic[1];
    smtp.Move(120, 990, 6300, 2100);
    // Labels count from 1 and text boxes from 0, so label i belongs to box i - 1. Label 3, for
    // example, lies at 360 + 2 * 330 = 1020, beside the password box at 330 + 2 * 330 = 990.
    for (size_t i = 1; i < toMailLab.size(); ++i) {
        toMailLab[i] = new Label(&smtp);
        toMailLab[i]->Move(120, 360 + static_cast<int>(i - 1) * 330, 1900, 300);
    }
    for (size_t i = 0; i < toSMTP_Text.size(); ++i) {
        toSMTP_Text[i] = new TextBox(&smtp);
        toSMTP_Text[i]->Move(2100, 330 + static_cast<int>(i) * 330, 4000, 315);
        const int index = static_cast<int>(i);
        connect(toSMTP_Text[i], &TextBox::Change, this, [this, index] {
            const std::string text = toSMTP_Text[static_cast<size_t>(index)]->Text();
            // The password goes to this user's keyring or own file at OK,
            // never into the template, which every client receives.
            if (index == kPgPasswordBox) toTypedPassword = text;
            else toSetting(kPgSmtpBoxKeys[index], text);
        });
    }
    // The password is masked and never shown: the box starts empty and says
    // whether one is kept for this user.
    toSMTP_Text[2]->SetPasswordChar("*");
    toSMTPACheck = new CheckBox(&smtp);
    toSMTPACheck->Move(120, 1725, 3600, 300);
    toSMTPTest = new CommandButton(&smtp);
    toSMTPTest->Move(4200, 1680, 1900, 375);
    connect(toSMTPACheck, &CheckBox::Click, this,
            [this] { toSetting("smtp_need_login", checkText(*toSMTPACheck)); });
    connect(toSMTPTest, &CommandButton::Click, this, [this] { toSMTPTestClick(); });
    PleaseWaitLab.Move(240, 180, 6000, 300);

    // ---- The advanced mail tab: recipients, blind copies, saving.
    for (size_t i = 0; i < toMailCheck.size(); ++i) toMailCheck[i] = new CheckBox(&toMailAdvFrame);
    toMailCheck[1]->SetVisible(false);
    toMailSepPic[0]->Move(120, 60, 6300, 300);
    toMailCheck[0]->Move(240, 390, 6000, 300);
    toMailSepPic[2]->Move(120, 780, 6300, 300);
    auto* bccGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 3; ++i) {
        BCCOption[i] = new QRadioButton(&toMailAdvFrame);
        bccGroup->addButton(BCCOption[i]);
        const int index = static_cast<int>(i);
        connect(BCCOption[i], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) BCCOptionClick(index);
        });
    }
    // Placed one by one rather than in the loop, because the first option shares its row with the
    // address box.
    BCCOption[0]->setGeometry(uiTwipsToPx(240), uiTwipsToPx(1110), uiTwipsToPx(1500), uiTwipsToPx(300));
    toMailBCCText = new TextBox(&toMailAdvFrame);
    toMailBCCText->Move(1800, 1095, 4500, 315);
    BCCOption[1]->setGeometry(uiTwipsToPx(240), uiTwipsToPx(1470), uiTwipsToPx(6000), uiTwipsToPx(300));
    BCCOption[2]->setGeometry(uiTwipsToPx(240), uiTwipsToPx(1830), uiTwipsToPx(6000), uiTwipsToPx(300));
    toMailSepPic[3]->Move(120, 2250, 6300, 300);
    toMailCheck[2]->Move(240, 2580, 6000, 300);
    connect(toMailCheck[0], &CheckBox::Click, this,
            [this] { toSetting("mail_recipient_list", checkText(*toMailCheck[0])); });
    connect(toMailCheck[2], &CheckBox::Click, this,
            [this] { toSetting("mail_save_outlook", checkText(*toMailCheck[2])); });
    connect(toMailBCCText, &TextBox::Change, this, [this] { toSetting("mail_bcc", toMailBCCText->Text()); });
}

// Fills the page from the working copy. This also writes: the click methods called below store
// what they are given, so a mail_send_via of 9, which optionAt turns into 0, is stored as 0 as
// soon as the page opens.
void OptionsForm::initExport() {
    std::string& settings = TextOutTmpNow.settings;
    const int16_t k = TextOutTmpNow.kind;
    const bool mail = k == 7 || k == 8;
    // 1.
    ApplyButt.SetEnabled(false);
    glSetCaption(toLab[0], txtGet(1759, 2));
    glSetCaption(&FileExtLab, txtGet(1754, 1));
    glSetCaption(&ReturnCheck, txtGet(1754, 2));
    glSetCaption(&HTMLRepCheck, txtGet(1754, 3));
    glSetCaption(&NoOpenCheck, txtGet(1754, 4));
    glSetCaption(&WordCreateCheck, txtGet(1756, 1));
    // 2. What the kind shows.
    const bool html = k == 0 || k == 1;
    // Kinds 0 and 1 get the HTML options on top of the file options, kinds 2 and 3 the file
    // options alone.
    const bool file = k >= 0 && k <= 3;
    HTMLRepCheck.SetVisible(html);
    ReturnCheck.SetVisible(html);
    BRText.SetVisible(html);
    FileExtLab.SetVisible(file);
    ExtText.SetVisible(file);
    NoOpenCheck.SetVisible(file);
    WordCreateCheck.SetVisible(k == 4);
    toMailPic.SetVisible(mail);
    // 3.
    ExtText.SetText(ParGet(settings, "ext"));
    ReturnCheck.SetValue(ccVal(ParGet(settings, "brreturn")) == 1 ? 1 : 0);
    HTMLRepCheck.SetValue(ccVal(ParGet(settings, "htmlrep")) == 1 ? 1 : 0);
    NoOpenCheck.SetValue(ccVal(ParGet(settings, "noopen")) == 1 ? 1 : 0);
    WordCreateCheck.SetValue(ccVal(ParGet(settings, "wordcreate")) == 1 ? 1 : 0);
    // Called directly so that the line-break box is enabled or disabled to match, even if setting
    // the value above changed nothing.
    ReturnCheckClick();
    BRText.SetText(ParGet(settings, "brtext"));
    // 4.
    setWindowTitle(uiToWidget(txtGet(1759, 0)));
    MainTab.AddTab("to_props", txtGet(1759, 1));
    toMailAttButt.SetCaption(txtGet(1770, 2));
    if (mail) {
        // 5.
        MainTab.AddTab("to_mail", txtGet(1761, 0));
        MainTab.AddTab("to_maila", txtGet(1761, 1));
        for (size_t i = 0; i < 3; ++i)
            toMailTypeOpt[i]->setText(uiToWidget(txtGet(1762, static_cast<int16_t>(i))));
        SetSeparator(*toMailSepPic[0], txtGet(1763, 0), false, false, false, "arsel", -1);
        SetSeparator(*toMailSepPic[1], txtGet(1765, 0), false, false, false, "arsel", -1);
        SetSeparator(*toMailSepPic[2], txtGet(1766, 0), false, false, false, "arsel", -1);
        SetSeparator(*toMailSepPic[3], txtGet(1766, 1), false, false, false, "arsel", -1);
        SetSeparator(toMailPic, "", false, true, false, "", -1);
        glSetCaption(toMailLab[1], txtGet(1765, 1));
        glSetCaption(toMailLab[2], txtGet(1765, 2));
        glSetCaption(toMailLab[3], txtGet(1765, 3));
        glSetCaption(toSMTPACheck, txtGet(1765, 4));
        glSetCaption(toMailLab[4], txtGet(1765, 5));
        toSMTPTest->SetCaption(txtGet(1765, 6));
        // 6.
        toSMTPACheck->SetValue(ccVal(ParGet(settings, "smtp_need_login")) == 1 ? 1 : 0);
        for (size_t i = 0; i < 4; ++i)
            toSMTP_Text[i]->SetText(static_cast<int>(i) == kPgPasswordBox ? std::string() : ParGet(settings, kPgSmtpBoxKeys[i]));
        // Drops anything typed on an earlier opening, which applyExport would otherwise store for
        // this template's account.
        toTypedPassword.clear();
        // The state before the user's edits. applyExport compares its server and login with the
        // current ones to notice that the account has changed.
        toOpenedSettings = settings;
        toShowPasswordState();
        glSetCaption(toMailCheck[0], txtGet(1763, 1));
        glSetCaption(toMailCheck[2], txtGet(1763, 4));
        BCCOption[0]->setText(uiToWidget(txtGet(1763, 3)));
        BCCOption[1]->setText(uiToWidget(txtGet(1763, 2)));
        // 7.
        const size_t via = optionAt(settings, "mail_send_via", 3);
        toMailTypeOpt[via]->setChecked(true);
        // setChecked emits toggled only when the state changes. The direct call sets the
        // visibility of the SMTP box even if this button was already checked.
        toMailTypeOptClick(static_cast<int>(via));
        toMailCheck[0]->SetValue(ccVal(ParGet(settings, "mail_recipient_list")) == 1 ? 1 : 0);
        const size_t bcc = optionAt(settings, "mail_bcc_list", 3);
        BCCOption[bcc]->setChecked(true);
        BCCOptionClick(static_cast<int>(bcc));
        toMailCheck[2]->SetValue(ccVal(ParGet(settings, "mail_save_outlook")) == 1 ? 1 : 0);
        toMailBCCText->SetText(ParGet(settings, "mail_bcc"));
    }
    // 8. Older attachment keys become a file set, for every kind.
    toUpgradeFileset(settings);
    // 9.
    toNamText.SetText(TextOutTmpNow.name);
    // Has to follow the upgrade above, so that attachments from older keys are listed as well.
    showAttachedFiles(ParGet(settings, "fileset"));
    SetSeparator(toSepPic, txtGet(1759, 3), false, false, false, "arsel", -1);
}

void OptionsForm::showAttachedFiles(const std::string& fileset) {
    // A template without attached files shows nothing under the heading.
    const std::string text = tfParamValueText(160, fileset);
    glSetCaption(toLab[2], text);
    toLab[2]->setVisible(!text.empty());
}

// Unticking only disables the line-break text. Its key stays in the settings, so ticking the box
// again brings the same text back into use.
void OptionsForm::ReturnCheckClick() {
    toSetting("brreturn", checkText(ReturnCheck));
    BRText.SetEnabled(ReturnCheck.Value() == 1);
}

// The returned text goes both into the key and onto the page, so the list shown matches the one
// stored.
void OptionsForm::toMailAttButtClick() {
    const std::string files = suEditFileSet(ParGet(TextOutTmpNow.settings, "fileset"));
    toSetting("fileset", files);
    showAttachedFiles(files);
}

// Visibility follows the state of button 2, the SMTP route, and not the index passed in. A caller
// must therefore check the button first, as initExport does.
void OptionsForm::toMailTypeOptClick(int index) {
    toMailSepPic[1]->SetVisible(toMailTypeOpt[2]->isChecked());
    toSetting("mail_send_via", std::to_string(index));
}

void OptionsForm::BCCOptionClick(int index) {
    std::string& settings = TextOutTmpNow.settings;
    // While InitRunning is set, a stored choice of option 2 is only displayed. The user is asked
    // for a distribution list only on picking the option.
    if (index == 2 && !InitRunning) {
        const std::string list =
            mailHooks().pickDistributionList ? mailHooks().pickDistributionList(txtGet(6960, 0)) : std::string();
        toSetting("mail_bcc_distr_list", list);
        if (list.empty()) {
            // Checking option 0 calls this method again through toggled, and that inner call
            // stores 0 and enables the address box. Returning here keeps the outer call from
            // storing 2 afterwards.
            BCCOption[0]->setChecked(true);
            return;
        }
    }
    toSetting("mail_bcc_list", std::to_string(index));
    toMailBCCText->SetEnabled(index == 0);
    const std::string list = ParGet(settings, "mail_bcc_distr_list");
    // The list name is shown only while option 2 is chosen. Another choice turns the caption back
    // to "...", but the name stays in the settings.
    const std::string caption = txtGet(1763, 5) + (index == 2 && !list.empty() ? ": " + list : std::string("..."));
    BCCOption[2]->setText(uiToWidget(caption));
}

// Asks only whether a password is known and never puts it into the box. The hint is a placeholder,
// so it shows only while the box is empty.
void OptionsForm::toShowPasswordState() {
    const bool known = neKnownSmtpPassword(TextOutTmpNow.settings).has_value();
    toSMTP_Text[kPgPasswordBox]->setPlaceholderText(
        uiToWidget(txtGet(kPgCredTexts, known ? kPgStoredHint : kPgNotStoredHint)));
}

// Returns false only when a password could not be stored, after telling the user. A typed password
// takes precedence: it is stored under the current server and login, and the transfer further down
// is skipped.
bool OptionsForm::applyExport() {
    std::string& settings = TextOutTmpNow.settings;
    if (!toTypedPassword.empty()) {
        if (!neStoreSmtpPassword(settings, toTypedPassword)) {
            suMsgBox(txtGet(kPgCredTexts, kPgNotKept), vbExclamation);
            return false;
        }
        // Cleared only after the store succeeded, so a failed attempt leaves the typed password in
        // place for another try.
        toSMTP_Text[kPgPasswordBox]->SetText("");
        toTypedPassword.clear();
        toShowPasswordState();
        return true;
    }
    // A changed server or login names another password: the one kept so far
    // goes with it, unless one is already kept under the new names.
    const CredKey before = neSmtpCredKey(toOpenedSettings);
    const CredKey now = neSmtpCredKey(settings);
    // Nothing is carried over if the account is the same or the new one already has a password. If
    // login "bob" moves from server A to server B and B has none, the password kept for A is
    // stored for B too.
    if (before == now || credRead(now)) return true;
    if (const std::optional<std::string> kept = credRead(before)) {
        if (!credStore(now, *kept)) {
            suMsgBox(txtGet(kPgCredTexts, kPgNotKept), vbExclamation);
            return false;
        }
    }
    return true;
}

void OptionsForm::toSMTPTestClick() {
    const TestPanel panel(*this);
    // A copy: a test writes nothing into the template. A password typed but
    // not yet kept is tried in the copy only.
    std::string settings = TextOutTmpNow.settings;
    if (!toTypedPassword.empty()) ParSet(settings, kSmtpClearPasswordKey, toTypedPassword);
    if (toConnectMail(settings, RecordNow, VarFrame{}, true)) {
        suMsgBox(txtGet(1767, 0), vbInformation);
        // The end hook runs only after a successful connection and receives the same copy of the
        // settings that the connection was made with.
        if (mailHooks().end) mailHooks().end(settings);
    } else {
        // The SMTP route says why: the server, the port and the reason.
        std::string text = txtGet(1767, 1);
        // Only route 2 is asked for a reason, and only if the hook is set. Otherwise the general
        // failure text stands alone.
        const std::string why = mailHooks().smtpFailure && ParGetNum(settings, "mail_send_via") == 2
                                    ? mailHooks().smtpFailure()
                                    : std::string();
        if (!why.empty()) text += "\r\n\r\n" + why;
        suMsgBox(text, vbInformation);
    }
}
