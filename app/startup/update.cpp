// The update check.
#include "startup/update.h"

#include <QUrl>

#include <cmath>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "core/webget.h"
#include "dialogs/product.h"
#include "ui/urlopen.h"

namespace {

constexpr char kHeader[] = "***TXR_UPDATE***";
constexpr char kSep[] = "***";

// Keeps empty fields and the text behind the last separator: "***A***B***" gives "", "A", "B" and
// "". The result has at least one element, even for empty text.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(kSep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 3;
    }
}

}  // namespace

std::string suUpdateUrl() {
#ifdef KZM_UPDATE_URL
    return KZM_UPDATE_URL;
#else
    return {};
#endif
}

void suRunUpdateCheck(const std::string& url) {
    const std::string label = kBuildLabel;
    const std::string reply = webGet(url, "KZM_VN/" + label);
    // Searching backwards from position 0 can match at the start alone, so a header further into
    // the reply does not count.
    if (reply.rfind(kHeader, 0) != 0) {
        suMsgBox(txtGet(6310, 0), vbExclamation);
        return;
    }
    const std::vector<std::string> f = splitFields(reply);
    // The reply starts with a separator, so f[0] is empty and f[1] holds the header's word; the
    // service's own fields begin at f[2]. The size test comes first and covers the indexes up to 6
    // used below.
    if (f.size() < 8 || ccVal(f[2]) != 1) {
        suMsgBox(txtGet(6310, 1), vbExclamation);
        return;
    }
    std::string m = txtGet(6320, 0) + suProductTitle() + " (" + label + ")";
    // The labels are compared for equality, not for order, so an older build offered by the
    // service also leads to the question.
    if (f[3] != label) {
        m += "\r\n\r\n" + glMsgArg(txtGet(6320, 2), f[4]) + "\r\n\r\n" + f[5] + " (" + f[3] +
             ")\r\n\r\n" + txtGet(6320, 3);
        if (suMsgBox(m, vbYesNoCancel + vbInformation) != vbYes) return;
        // Only a web address is handed to the desktop.
        const QUrl link(QString::fromStdString(f[6]), QUrl::StrictMode);
        const QString scheme = link.scheme().toLower();
        if (link.isValid() && !link.host().isEmpty() && (scheme == "http" || scheme == "https"))
            uiOpenUrl(link);
        return;
    }
    suMsgBox(m + "\r\n\r\n" + txtGet(6320, 1) + f[3], vbInformation);
}
