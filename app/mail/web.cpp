// Web download and the hidden browser (see web.h). libxml2, which reads
// the pages, is opened at the first page read instead of linked in.
#include "mail/web.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include "actions/variables.h"
#include "core/safewrite.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "core/progress.h"
#include "core/waitservice.h"
#include "core/webget.h"
#include "mail/transferactions.h"
#include "mail/webpagetext.h"

namespace {

// libxml2's routines that read a page, opened at the first page read
// instead of linked into the program (a start does not load the library).
#define KZM_XML_ROUTINES(X)                                                                      \
    X(htmlReadMemory) X(htmlNodeDump) X(xmlDocGetRootElement) X(xmlFreeDoc) X(xmlStrcasecmp)     \
        X(xmlBufferCreate) X(xmlBufferContent) X(xmlBufferFree)
struct XmlApi {
    KZM_XML_ROUTINES(KZM_DYNLIB_MEMBER)
};

// The routines, bound at the first call.
const DynApi<XmlApi>& libxml() {
    static const DynApi<XmlApi> library({"libxml2.so.2"},
                                        [](DynLib& lib, XmlApi& api) { KZM_XML_ROUTINES(KZM_DYNLIB_BIND) });
    return library;
}

struct DocFree {
    const XmlApi* api;
    void operator()(xmlDoc* d) const { api->xmlFreeDoc(d); }
};
struct BufferFree {
    const XmlApi* api;
    void operator()(xmlBuffer* b) const { api->xmlBufferFree(b); }
};

// The inner HTML of the body of a page's letters; "" without a body. The
// letters are handed to the HTML parser as UTF-8, its own reading of the
// page's meta tags set aside (they were read with the reply's header).
QString bodyOf(const QString& page);

// The first element named name under node (depth first); null when none.
xmlNode* findElement(const XmlApi& xml, xmlNode* node, const char* name) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xml.xmlStrcasecmp(n->name, BAD_CAST name) == 0) return n;
        if (xmlNode* inner = findElement(xml, n->children, name)) return inner;
    }
    return nullptr;
}

}  // namespace

bool DownloadWebFile(const std::string& url, const QString& file) {
    WebRequest request;
    request.url = codecToQString(url).toStdString();
    request.userAgent = "KZM_VN";
    request.maxBytes = kMaxDownloadBytes;
    request.progressText = "..." + url;
    const WebReply reply = webFetch(request);
    if (reply.body.empty()) {
        txtDbLog("Can not load file from URL: " + url, "error");
        return false;
    }
    // Written whole or not at all: a failed write never leaves half a file,
    // and the log says which file and why.
    std::string failure;
    if (!suWriteFileWhole(file, reply.body, "Load a file from a web address", true, &failure)) {
        txtDbLog("Can not load file from URL: " + url + ": " + failure, "error");
        return false;
    }
    return true;
}

WebBrowser::WebBrowser() : manager_(std::make_unique<QNetworkAccessManager>()) {
    connect(manager_.get(), &QNetworkAccessManager::finished, this, &WebBrowser::finished);
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::Stop() {
    if (!pending_) return;
    QNetworkReply* old = pending_;
    pending_ = nullptr;
    old->abort();
}

void WebBrowser::Navigate(const std::string& address, const std::string& postData, const std::string& headers) {
    Stop();
    document_.clear();
    contentType_.clear();
    const QUrl url(codecToQString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        // Nothing to load: the navigation ends at once with an empty page.
        Tag = "complete";
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("KZM_VN"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The callers' waits decide when a load has taken too long; this limit
    // only ends a load nobody waits for any more.
    request.setTransferTimeout(mlFetchTimeoutMs() + 5000);
    for (const QString& line : codecToQString(headers).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        request.setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }
    if (postData.empty()) {
        pending_ = manager_->get(request);
    } else {
        if (request.header(QNetworkRequest::ContentTypeHeader).isNull())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/x-www-form-urlencoded"));
        pending_ = manager_->post(request, QByteArray(postData.data(), static_cast<qsizetype>(postData.size())));
    }
}

void WebBrowser::finished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != pending_) return;  // an abandoned navigation
    pending_ = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
        document_ = reply->readAll().toStdString();
        contentType_ = reply->rawHeader("Content-Type").toStdString();
    }
    Tag = "complete";
}

WebBrowser& WB1() {
    // Owned by the application object, so that its network objects end
    // before the application does.
    static QPointer<WebBrowser> browser;
    if (!browser) {
        browser = new WebBrowser;
        browser->setParent(QCoreApplication::instance());
    }
    return *browser;
}

namespace {

QString bodyOf(const QString& page) {
    if (page.isEmpty()) return {};
    const XmlApi* xml = libxml().routines();
    if (!xml) {
        txtDbLog("The HTML library libxml2 could not be loaded: " + libxml().error(), "error");
        return {};
    }
    const QByteArray utf8 = page.toUtf8();
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, DocFree> doc(
        xml->htmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options), {xml});
    if (!doc) return {};
    xmlNode* body = findElement(*xml, xml->xmlDocGetRootElement(doc.get()), "body");
    if (!body) return {};
    std::unique_ptr<xmlBuffer, BufferFree> buffer(xml->xmlBufferCreate(), {xml});
    for (xmlNode* n = body->children; n; n = n->next) xml->htmlNodeDump(buffer.get(), doc.get(), n);
    const auto* bytes = reinterpret_cast<const char*>(xml->xmlBufferContent(buffer.get()));
    return QString::fromUtf8(bytes ? bytes : "");
}

}  // namespace

std::string wbBodyHTML(const std::string& document, const std::string& contentType) {
    return codecFromQString(bodyOf(mlWebPageText(document, contentType)));
}

QString wbLetters() { return bodyOf(mlWebPageText(WB1().document(), WB1().contentType())); }

std::string wbHTML() { return codecFromQString(wbLetters()); }

QString mlFetchWebBrowser(const std::string& address, const std::string& formData) {
    WebBrowser& browser = WB1();
    browser.Tag.clear();
    browser.Navigate(address, formData);
    QElapsedTimer clock;
    clock.start();
    const int limit = mlFetchTimeoutMs();
    while (browser.Tag != "complete" && clock.elapsed() < limit) {
        mwProgress(static_cast<double>(clock.elapsed()) * 100.0 / limit, "..." + address, false);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        suWait(10);
    }
    mwProgress(200, "", false);
    if (browser.Tag != "complete") {
        bbLogScriptError("Import HTML Request Timeout: " + address);
        browser.Stop();
        return {};
    }
    return wbLetters();
}
