// The web access of the program's outside half: downloading an address into
// a file (the file and image elements' web sources) and the hidden browser
// WB1 that the parsers' web fetch and the error report navigate and read
// back as HTML.
//
// The hidden browser is a headless page loader: Navigate fetches the address
// (a POST when post data is given) and, whatever the outcome, sets the tag
// "complete"; wbHTML reads the inner HTML of the loaded page's body through
// libxml2's HTML parser. Page scripts never run, and nothing the page names
// (images, frames, style sheets) is loaded.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

// The largest download taken (a larger answer fails like an empty one).
inline constexpr int64_t kMaxDownloadBytes = int64_t{256} * 1024 * 1024;

// Downloads url (http or https) into file: true when a non-empty answer was
// written; the bytes unchanged, through a temporary file renamed over the
// target. An empty or failed answer logs "Can not load file from URL: " +
// url (category "error") and leaves an existing file as it was.
bool DownloadWebFile(const std::string& url, const QString& file);

class WebBrowser : public QObject {
    Q_OBJECT
public:
    WebBrowser();
    ~WebBrowser() override;

    // The completion flag: callers empty it before they navigate; the end of
    // every navigation sets "complete".
    std::string Tag;

    // Starts loading address (http or https; stored bytes); a POST of
    // postData when it is not empty. headers: "Name: value" lines separated
    // by CR LF. A failed load leaves an empty document.
    void Navigate(const std::string& address, const std::string& postData = {},
                  const std::string& headers = {});

    // Abandons a load under way (the tag stays as it is).
    void Stop();

    // The loaded document's bytes ("" before any navigation or after a
    // failed one) and its reply's Content-Type header (it may name the
    // document's character set).
    const std::string& document() const { return document_; }
    const std::string& contentType() const { return contentType_; }

private:
    void finished(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* pending_ = nullptr;  // owned by manager_ until finished
    std::string document_;
    std::string contentType_;
};

// The program's hidden browser.
WebBrowser& WB1();

// The inner HTML of the body of the document in WB1, its letters read in
// the character set the reply or the page declares (mlWebPageText); ""
// before any navigation, without a body, or after a failed load; "" as well,
// with the reason logged (category "error"), when libxml2 cannot be loaded.
QString wbLetters();
// The same as stored bytes (a letter the code page lacks as "?").
std::string wbHTML();
// The inner HTML of the body of a document's bytes, read as wbLetters
// reads them, as stored bytes.
std::string wbBodyHTML(const std::string& document, const std::string& contentType = {});

// The web fetch through the hidden browser: navigates (posting formData as
// a form when given), waits for "complete" at most the fetch's time limit
// with the please-wait panel alive, and reads wbLetters. A time-out logs
// "Import HTML Request Timeout: " + address and gives "".
QString mlFetchWebBrowser(const std::string& address, const std::string& formData);
