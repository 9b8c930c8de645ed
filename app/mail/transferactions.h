// The actions whose work is done by the outside half: "ftp_up" (the files
// of a file set uploaded), "ftp_del" (files deleted in an FTP folder),
// "import_outlook" (mails of a folder parsed into records), "import_web" (a
// web page parsed for the context record), "get_web" (a web page as the
// result) and "http_request" (a page fetched with form data posted; its
// answer is the result). Also the web fetch the parsers read their web
// sources through, and its time limit.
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

// The web fetch's time limit in milliseconds (tests shorten it).
int& mlFetchTimeoutMs();

// Test seam: a routine set here replaces the real transfer, file set or mail
// import behind the actions (and the parsers' web fetch); empty ones use
// the real routines.
struct TransferSeam {
    std::function<std::vector<QString>(const std::string& fileSet, RecordRec& record,
                                       VarFrame& vars)>
        createFileset;
    std::function<int32_t(const std::string& location, const std::string& login,
                          const std::string& password, const std::vector<QString>& files)>
        ftpUploadFiles;
    std::function<void(const std::string& location, const std::string& login,
                       const std::string& password, const std::string& pattern)>
        ftpDeleteFile;
    std::function<int32_t(const std::string& folderFrom, const std::string& folderTo,
                          const std::string& style, const std::string& subjectMask)>
        outlookImportMail;
    std::function<std::string(const std::string& address, bool useBrowser,
                              const std::string& formData)>
        fetchWeb;
};
TransferSeam& mlTransferSeam();
// Empties the seam and puts the time limit back (tests).
void mlTransferSeamReset();

// The text of the page at address (stored bytes), fetched through the
// hidden browser when useBrowser is set, posting formData as
// "application/x-www-form-urlencoded" when it is not empty; "" on any
// failure. A time-out logs "Import HTML Request Timeout: " + address.
std::string mlFetchWeb(const std::string& address, bool useBrowser, const std::string& formData);

// The plain way of mlFetchWeb: a GET of address, or a POST of formData when
// it is not empty, within mlFetchTimeoutMs(). The reply's bytes, "" on any
// failure; a time-out also logs "Import HTML Request Timeout: " + address as
// a script error.
std::string mlFetchWebPlain(const std::string& address, const std::string& formData);

// The page at address as letters, read in the character set it declares
// (mlWebPageText): the plain GET of mlFetchWebPlain, or the seam's fetch
// (its bytes declaring nothing but in their meta tags); "" on any failure.
// For a parser's web source, whose letters are stored.
QString mlFetchWebPageText(const std::string& address);

// The parse style of a mail import: the first three characters of style,
// "all" when style is empty.
std::string mlMailParseStyle(const std::string& style);

// Registers the six keys with the action engine. Again is harmless.
void mlInstallTransferActions();
