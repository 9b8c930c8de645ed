// The web and mail import actions.
#include "webactions.h"

#include "core/codec.h"
#include "core/textcodes.h"
#include "core/webget.h"
#include "dispatcher.h"
#include "outsidehooks.h"
#include "records/services.h"
#include "variables.h"

namespace {

constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

std::string fetch(const std::string& address, bool useBrowser, const std::string& formData) {
    const auto& f = outsideHooks().fetchWeb;
    // An unset hook gives the same "" as an empty answer, so the callers need one test for both.
    return f ? f(address, useBrowser, formData) : std::string();
}

// The page of "import_web" and "get_web": fetched without form data, tags
// removed when p1 starts "txt". "" when nothing came.
std::string fetchPage(const ActionCall& call) {
    const std::string address = bbExpanded(call, 0);
    // The fetch way is chosen by the word of p2: "wb1" asks for the browser way, and a different
    // word gets the plain request.
    std::string text = fetch(address, bbModeWord(call.p[2]) == "wb1", {});
    if (text.empty()) return {};
    if (bbModeWord(call.p[1]) == "txt") text = psStripTags(text);
    return text;
}

void importOutlook(ActionCall& call) {
    const auto& import = outsideHooks().outlookImportMail;
    // Without an import hook the count is 0, so the action still answers "0" instead of leaving an
    // old result in place.
    const int32_t taken =
        import ? import(call.p[0], call.p[1], bbMailParseStyle(call.p[2]), bbExpanded(call, 3)) : 0;
    call.result = std::to_string(taken);
}

void importWeb(ActionCall& call) {
    const std::string text = fetchPage(call);
    // An empty page stops here, so a failed fetch does not reach the parser and the context record
    // stays as it was.
    if (text.empty()) return;
    if (const auto& parse = recordSlots().autoParse) parse(text, call.record);
}

void getWeb(ActionCall& call) {
    call.result = fetchPage(call);
}

void httpRequest(ActionCall& call) {
    const std::string address = bbExpanded(call, 0);
    // The second parameter is the form data. When it expands to "", the default fetch sends a GET
    // instead of a POST.
    call.result = fetch(address, true, bbExpanded(call, 1));
}

}  // namespace

std::string psFetchWebDefault(const std::string& address, bool useBrowser,
                              const std::string& formData) {
    (void)useBrowser;
    WebRequest request;
    // The address arrives in the program's own code page; going through QString turns it into the
    // UTF-8 that toStdString gives.
    request.url = codecToQString(address).toStdString();
    request.userAgent = "KZM_VN";
    // The body alone decides the method. The content type below is filled in for a GET too.
    request.post = !formData.empty();
    request.body = formData;
    request.contentType = kFormContentType;
    request.timeoutMs = outsideHooks().fetchTimeoutMs;
    request.progressText = "..." + address;
    const WebReply reply = webFetch(request);
    if (reply.timedOut) bbLogScriptError("Import HTML Request Timeout: " + address);
    return reply.body;
}

std::string bbMailParseStyle(const std::string& style) {
    const std::string mode = bbModeWord(style);
    return mode.empty() ? std::string("all") : mode;
}

void bbInstallWebActions() {
    bbRegisterAction("import_outlook", importOutlook);
    bbRegisterAction("import_web", importWeb);
    bbRegisterAction("get_web", getWeb);
    bbRegisterAction("http_request", httpRequest);
}
