// The FTP, web and mail-import actions and the web fetch (see
// transferactions.h).
#include "mail/transferactions.h"

#include "actions/dispatcher.h"
#include "actions/ftpcreds.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/textcodes.h"
#include "core/txtutil.h"
#include "core/webget.h"
#include "export/fileset.h"
#include "forms/formglobals.h"
#include "mail/ftp.h"
#include "mail/mailimport.h"
#include "mail/web.h"
#include "mail/webpagetext.h"
#include "records/services.h"
#include "records/textexpand.h"

namespace {

// Handlers for the transfer actions take their parameters from the ActionCall, do the transfer and
// leave an answer, where they have one, in call.result. The FTP handlers share ftpLogin and stop
// before any transfer when it fails. The web handlers meet in mlFetchWebPageText, which picks the
// seam's fetch, the hidden browser or the plain fetch and turns the bytes into letters. The seam
// and the time limit are statics shared by the whole program and read anew at each use, so a
// change counts from the next action on.
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

// ---- FTP ---------------------------------------------------------------------

// The login and the password of an FTP action, each expanded and trimmed:
// an older line's "login:password" (split at the first ":"), else the login
// of "login@host" and the password kept for this user or asked
// (actions/ftpcreds.h). False (reported) when there is none.
bool ftpLogin(ActionCall& call, std::string& login, std::string& password) {
    std::string rawLogin, rawPassword;
    // login and password are written only once the lookup succeeds; on false they keep what the
    // caller put in them.
    if (!bbFtpLoginFor(call.p, rawLogin, rawPassword)) return false;
    // Expanding comes before trimming, so blanks brought in by an expanded value are cut as well.
    login = txtTrimBlanks(toExpandText(rawLogin, call.record, call.vars));
    password = txtTrimBlanks(toExpandText(rawPassword, call.record, call.vars));
    return true;
}

std::vector<QString> filesOfSet(const std::string& fileSet, RecordRec& record, VarFrame& vars) {
    if (const auto& fake = mlTransferSeam().createFileset) return fake(fileSet, record, vars);
    std::vector<QString> files;
    toCreateFileset(fileSet, record, files, vars);
    return files;
}

void ftpUpAction(ActionCall& call) {
    const std::string location = bbTrimmed(call, 0);
    std::string login, password;
    if (!ftpLogin(call, login, password)) return;
    // The set is built only after the login is settled, so a refused login costs no file work. Its
    // text goes on as given, while the location has passed through bbTrimmed.
    const std::vector<QString> files = filesOfSet(call.p[2], call.record, call.vars);
    const auto& fake = mlTransferSeam().ftpUploadFiles;
    const int32_t sent = fake ? fake(location, login, password, files)
                              : FTPUploadFiles(location, login, password, files);
    call.result = std::to_string(sent);
}

void ftpDelAction(ActionCall& call) {
    const std::string location = bbTrimmed(call, 0);
    std::string login, password;
    if (!ftpLogin(call, login, password)) return;
    const std::string pattern = bbTrimmed(call, 2);
    if (const auto& fake = mlTransferSeam().ftpDeleteFile)
        fake(location, login, password, pattern);
    else
        FTPDeleteFile(location, login, password, pattern);
}

// ---- web and mail import -----------------------------------------------------

// The page of "import_web" and "get_web" as stored text: fetched without
// form data, read in its declared character set, each letter the
// database's code page lacks marked (codecFromQStringMarked), tags removed
// when p1 starts "txt". "" when nothing came.
std::string fetchPage(const ActionCall& call) {
    const std::string address = bbExpanded(call, 0);
    // The mode word "wb1" asks for the hidden browser, any other for the plain fetch. The empty
    // braces are the form data, which makes the request a GET.
    std::string text =
        codecFromQStringMarked(mlFetchWebPageText(address, bbModeWord(call.p[2]) == "wb1", {}));
    if (text.empty()) return {};
    // Tags are stripped after the conversion, so psStripTags works on stored bytes with the marks
    // already in them.
    if (bbModeWord(call.p[1]) == "txt") text = psStripTags(text);
    return text;
}

void importOutlook(ActionCall& call) {
    // The default is filled in before the choice below, so the seam and the real import get the
    // same style.
    const std::string style = mlMailParseStyle(call.p[2]);
    const std::string mask = bbExpanded(call, 3);
    const auto& fake = mlTransferSeam().outlookImportMail;
    const int32_t taken =
        fake ? fake(call.p[0], call.p[1], style, mask)
             : oldOutlookGetIncomeMail(call.p[0], call.p[1], style, mask, RecordNow);
    call.result = std::to_string(taken);
}

void importWeb(ActionCall& call) {
    const std::string text = fetchPage(call);
    // An empty page ends the action here, so a failed fetch never reaches the parser or the
    // record.
    if (text.empty()) return;
    if (const auto& parse = recordSlots().autoParse) parse(text, call.record);
}

void getWeb(ActionCall& call) {
    call.result = fetchPage(call);
}

void httpRequest(ActionCall& call) {
    const std::string address = bbExpanded(call, 0);
    // The true asks for the hidden browser, whose result is the inner HTML of the body and not the
    // raw reply. With an empty second parameter it sends a GET.
    call.result = codecFromQStringMarked(mlFetchWebPageText(address, true, bbExpanded(call, 1)));
}

}  // namespace

int& mlFetchTimeoutMs() {
    // Both real fetch routes read this value. The browser's network request adds 5000 ms to it, so
    // 23000 gives 28000 there and the wait loop gives up first.
    static int limit = kWebFetchTimeoutMs;
    return limit;
}

TransferSeam& mlTransferSeam() {
    static TransferSeam seam;
    return seam;
}

void mlTransferSeamReset() {
    // The static is assigned in place, so references to the seam taken earlier stay valid.
    mlTransferSeam() = TransferSeam{};
    mlFetchTimeoutMs() = kWebFetchTimeoutMs;
}

namespace {

// The plain fetch's request and reply (mlFetchWebPlain).
WebReply fetchPlain(const std::string& address, const std::string& formData) {
    WebRequest request;
    request.url = codecToQString(address).toStdString();
    request.userAgent = "KZM_VN";
    // The form data alone decides the method: "" gives a GET, "a=1" a POST with those bytes as its
    // body.
    request.post = !formData.empty();
    request.body = formData;
    request.contentType = kFormContentType;
    request.timeoutMs = mlFetchTimeoutMs();
    request.progressText = "..." + address;
    WebReply reply = webFetch(request);
    if (reply.timedOut) bbLogScriptError("Import HTML Request Timeout: " + address);
    return reply;
}

}  // namespace

std::string mlFetchWebPlain(const std::string& address, const std::string& formData) {
    return fetchPlain(address, formData).body;
}

QString mlFetchWebPageText(const std::string& address, bool useBrowser, const std::string& formData) {
    // The seam is asked first, so a test's fetch also replaces the browser route.
    if (const auto& fake = mlTransferSeam().fetchWeb) return mlWebPageText(fake(address, useBrowser, formData), {});
    if (useBrowser) return mlFetchWebBrowser(address, formData);
    // The whole reply is kept, not just its body, because its Content-Type is needed to read the
    // letters.
    const WebReply reply = fetchPlain(address, formData);
    return mlWebPageText(reply.body, reply.contentType);
}

std::string mlMailParseStyle(const std::string& style) {
    const std::string mode = bbModeWord(style);
    return mode.empty() ? std::string("all") : mode;
}

void mlInstallTransferActions() {
    // The handlers are local to this file, so the action engine reaches them only through these
    // keys.
    bbRegisterAction("ftp_up", ftpUpAction);
    bbRegisterAction("ftp_del", ftpDelAction);
    bbRegisterAction("import_outlook", importOutlook);
    bbRegisterAction("import_web", importWeb);
    bbRegisterAction("get_web", getWeb);
    bbRegisterAction("http_request", httpRequest);
}
