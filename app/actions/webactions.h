// The web and mail import actions: "import_outlook" (mails of an Outlook
// folder parsed into records), "import_web" (a web page parsed for the
// context record), "get_web" (a web page as the result) and "http_request"
// (a page fetched with form data posted; its answer is the result). The
// fetching, mail reading and parsing come through OutsideHooks and the
// records layer's automatic parser (records/services.h).
#pragma once

#include <string>

// Registers the four keys. Called by bbInstallActions; again is harmless.
void bbInstallWebActions();

// The engine's own web fetch (OutsideHooks::fetchWeb's default): a GET of
// address, or a POST of formData as "application/x-www-form-urlencoded"
// when it is not empty, within outsideHooks().fetchTimeoutMs; the browser
// way (useBrowser) and the plain way make the same request here. The
// reply's bytes, "" on any failure; a time-out also logs
// "Import HTML Request Timeout: " + address as a script error.
std::string psFetchWebDefault(const std::string& address, bool useBrowser,
                              const std::string& formData);

// The parse style of a mail import: the first three characters of style,
// "all" when style is empty.
std::string bbMailParseStyle(const std::string& style);
