// The URL opener: what reaches the registered opener, and what never does.
#include "ui/urlopen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks what uiOpenUrl hands to the registered opener, which addresses count as web or mail, and
// how an opener's refusal comes back. Recorder registers an opener that stores each URL and
// reports success, then unregisters it when destroyed. Its lambda holds this, so a Recorder must
// stay in place while registered.
struct Recorder {
    std::vector<QUrl> seen;
    Recorder() {
        uiSetUrlOpener([this](const QUrl& u) {
            seen.push_back(u);
            return true;
        });
    }
    ~Recorder() { uiSetUrlOpener({}); }
};

TEST(UrlOpen, PathsOpenAsFilesAddressesAsGiven) {
    struct Case {
        const char* text;
        bool opened;
        const char* expected;  // the url handed on
    } cases[] = {
        {"/tmp/help/index.html", true, "file:///tmp/help/index.html"},
        {"/tmp/a b.txt", true, "file:///tmp/a%20b.txt"},
        {"https://example.org/x?y=1", true, "https://example.org/x?y=1"},
        {"mailto:someone@example.org", true, "mailto:someone@example.org"},
        {"", false, ""},
        {"http://[bad", false, ""},
    };
    for (const Case& c : cases) {
        // A new Recorder for each row starts with an empty list, so a size of 1 or 0 speaks for
        // this row alone.
        Recorder r;
        EXPECT_EQ(uiOpenUrl(QString::fromUtf8(c.text)), c.opened) << c.text;
        if (c.opened) {
            ASSERT_EQ(r.seen.size(), 1u) << c.text;
            // FullyEncoded keeps "%20" in the result; the default form of toString would show the
            // blank of "/tmp/a b.txt" again.
            EXPECT_EQ(r.seen[0].toString(QUrl::FullyEncoded).toStdString(), c.expected) << c.text;
        } else {
            EXPECT_TRUE(r.seen.empty()) << c.text;
        }
    }
}

TEST(UrlOpen, WebAndMailAddressesAreTold) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"http://example.org/", true},     {"HTTPS://example.org/a", true},
        {"mailto:a@example.org", true},    {"http:relative", false},
        {"mailto:", false},                {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},    {"ftp://example.org/", false},
        {"page.html", false},              {"", false},
    };
    // QUrl lower-cases the scheme, so "HTTPS" passes; "http:relative" has no host and "mailto:" no
    // address, so the scheme alone is not enough.
    for (const Case& c : cases) EXPECT_EQ(uiIsWebOrMailUrl(QUrl(c.url)), c.web) << c.url;
}

TEST(UrlOpen, OpenerFailureIsReported) {
    // The address is valid, so the false result can only come from the opener.
    uiSetUrlOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(uiOpenUrl(QUrl("https://example.org/")));
    uiSetUrlOpener({});
}

}  // namespace
