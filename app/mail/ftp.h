// FTP transfers of the script actions "ftp_up" and "ftp_del": uploading a
// list of files into a folder of a server and deleting the files of a
// folder whose names match a pattern.
//
// One libcurl easy handle is the transfer control: FTPConnect sets its
// address and login (nothing is sent), each command runs on it through the
// multi interface, and the connection it opens for the first command serves
// the following ones. The waits drive the transfer step by step while the
// please-wait panel and the windows stay alive (mwProgress, suWait); the
// control's progress becomes state lines in the database log (category
// "FTP"), its errors "code    text" lines (category "Error").
//
// Safety: the password crosses only under TLS. An "ftp://" location uses
// explicit TLS and fails when the server offers none, unless the options
// key "ftp_allow_plain" is 1; "ftps://" is TLS from the start. Server
// certificates are verified (the options key "ssl_ca_file" adds a CA file).
// No log line holds the password. Listing names holding control bytes are
// never deleted. One transfer runs at a time; a second one is refused.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The waits of the transfers, in seconds (tests shorten them).
struct FtpTimeouts {
    double connect = 10;  // the first command's connection
    double upload = 60;
    double remove = 10;
    double cd = 60;
    double list = 10;
};
FtpTimeouts& ftpTimeouts();

// Splits a location: backslashes become slashes and every "ftp://" (any
// case) goes; host keeps what stands before the first "/", the rest is
// returned with one trailing "/" ("" when no "/" is left).
std::string FTPSeparateHostDir(std::string& host);

// Uploads files into the folder of location, stopping at the first failure;
// the number uploaded. Nothing happens for an empty list.
int32_t FTPUploadFiles(const std::string& location, const std::string& login,
                       const std::string& password, const std::vector<QString>& files);

// Deletes the files of the folder of location whose names match pattern
// (glMaskMatch; an empty pattern matches nothing).
void FTPDeleteFile(const std::string& location, const std::string& login,
                   const std::string& password, const std::string& pattern);

// True while a transfer runs.
bool ftpBusy();
