// What the outside-call, message, FTP, web and mail-import actions need of
// the subsystems above the engine: file sets of the text export, FTP
// transfers and the Outlook mail import of the network window, and the web
// fetch of the parsers. Each default does what the engine alone can do:
// the web fetch is real (a GET, or a POST of form data); the others log
// that they are not available and give the key's failure result. The
// owning libraries register the real routines at start-up.
//
// Sharing, ending the connection and the network text messages go through
// the persistence layer's network hooks (persist/nethooks.h, netStop of
// persist/dbsession.h), which those actions share with the rest of the
// program.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/varframe.h"
#include "persist/model.h"

// Longest wait of a web fetch, in milliseconds.
inline constexpr int kWebFetchTimeoutMs = 23000;

struct OutsideHooks {
    // ---- text export ----
    // The disk files of the file set fileSet (its stored text) for record and vars
    // (attachments copied out as needed). Default: none, logged.
    std::function<std::vector<QString>(const std::string& fileSet, RecordRec& record,
                                       VarFrame& vars)>
        createFileset;

    // ---- network window: FTP ----
    // Uploads files to location (an "ftp://" address with its folder) with
    // login and password, stopping at the first failure; the number
    // uploaded. Default: 0, logged.
    std::function<int32_t(const std::string& location, const std::string& login,
                          const std::string& password, const std::vector<QString>& files)>
        ftpUploadFiles;
    // Deletes the files matching pattern in the folder of location.
    // Default: nothing, logged.
    std::function<void(const std::string& location, const std::string& login,
                       const std::string& password, const std::string& pattern)>
        ftpDeleteFile;

    // ---- network window: Outlook mail import ----
    // Imports the mails of folderFrom whose subject matches subjectMask
    // (all when empty), parsing them in style "all" (joined, one parse) or
    // "one" (each alone), and moves them to folderTo; the number of mails
    // taken when the parse succeeded, else 0. Default: 0, logged.
    std::function<int32_t(const std::string& folderFrom, const std::string& folderTo,
                          const std::string& style, const std::string& subjectMask)>
        outlookImportMail;

    // ---- parsers: the web fetch ----
    // The text of the page at address (stored bytes), fetched through the
    // hidden browser when useBrowser is set, posting formData as
    // "application/x-www-form-urlencoded" when it is not empty; "" on any
    // failure. A time-out logs "Import HTML Request Timeout: " + address.
    // Default: psFetchWebDefault (webactions.h), with fetchTimeoutMs.
    std::function<std::string(const std::string& address, bool useBrowser,
                              const std::string& formData)>
        fetchWeb;
    // The fetch's time limit in milliseconds (tests shorten it).
    int fetchTimeoutMs = kWebFetchTimeoutMs;
};

OutsideHooks& outsideHooks();
// Puts the defaults back (tests).
void outsideHooksReset();

// Logs that what is named cannot be done in this build ("<what> is not
// available."), as a script error.
void bbLogNotAvailable(const std::string& what);
