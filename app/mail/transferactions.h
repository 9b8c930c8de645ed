// The actions whose work is done by the outside half: "ftp_up" (the files
// of a file set uploaded), "ftp_del" (files deleted in an FTP folder),
// "import_outlook" (mails of a folder parsed into records), "import_web" (a
// web page parsed for the context record), "get_web" (a web page as the
// result) and "http_request" (a page fetched with form data posted; its
// answer is the result). The three read a page's letters in its declared
// character set and keep each letter the database's code page lacks marked,
// so that storing it is refused by name (the parse, a script's field
// store), never "?". Also the web fetch the parsers read their web sources
// through, and its time limit.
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

// The plain fetch's bytes: a GET of address, or a POST of formData when
// it is not empty, within mlFetchTimeoutMs(). The reply's bytes, "" on any
// failure; a time-out also logs "Import HTML Request Timeout: " + address as
// a script error.
std::string mlFetchWebPlain(const std::string& address, const std::string& formData);

// The page at address as letters, read in the character set it declares
// (mlWebPageText: the reply's Content-Type, else the page's meta tags):
// fetched through the hidden browser when useBrowser is set (the inner
// HTML of its body), posting formData as
// "application/x-www-form-urlencoded" when it is not empty, or the seam's
// fetch (its bytes declaring nothing but in their meta tags); "" on any
// failure. A time-out logs "Import HTML Request Timeout: " + address.
// Callers convert the letters into the database's text store: marked
// (codecFromQStringMarked) where a letter the code page lacks must be
// refused by name when the text is stored, never "?".
QString mlFetchWebPageText(const std::string& address, bool useBrowser = false, const std::string& formData = {});

// The parse style of a mail import: the first three characters of style,
// "all" when style is empty.
std::string mlMailParseStyle(const std::string& style);

// Registers the six keys with the action engine. Again is harmless.
void mlInstallTransferActions();
