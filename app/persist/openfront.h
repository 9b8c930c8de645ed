// The one front end of every way to open a database (Welcome window, File
// menu, recent files, command line, reopening to change the user): a file
// path, a network address "host::port", or nothing (the open-file dialog).
// Also the progress callback of the database optimisation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

// A local database as the user had it open: the file, the user logged in,
// the folder and the record shown. An empty path: none.
struct OpenedDatabase {
    QString path;
    int32_t userId = 0;
    int32_t folderId = 0;
    int32_t recordId = 0;
};

struct FrontHooks {
    // Connects to a server as a client (quiet: no messages). Default:
    // nothing (no network).
    std::function<void(const std::string& host, int32_t port, const std::string& login,
                       const std::string& password, bool quiet)>
        netConnect;
    // True when the last connection attempt was refused because the
    // server's certificate changed and the user did not trust the new one:
    // the reconnect page then stops its count. Default: false.
    std::function<bool()> netCertificateRefused;
    // The open-file dialog: the chosen file, or "cancel"; an empty filter
    // stands for the program's database files. Default: "cancel".
    std::function<QString(const std::string& filter, const std::string& title)> openFileDialog;
    // A short sound. Default: nothing.
    std::function<void()> beep;
    // Seconds of a monotonic clock. Default: a steady clock.
    std::function<double()> now;
    // The optimisation's window and panels show percent done. Default: the
    // please-wait panel at 0.9 x percent with line 1 of text 431.
    std::function<void(int32_t percent)> defragShowProgress;
    // True once the user stopped the optimisation. Default: false.
    std::function<bool()> defragStopRequested;
    // The local database open now, to be opened again as it was when a
    // connection to a server that closed it does not come about (an empty
    // path with none open, or while shared or connected). Default: its
    // file, user and folder, no record.
    std::function<OpenedDatabase()> openedDatabase;
    // Opens such a database again for the same user, without asking for the
    // login, on the folder and record it showed. Default: neReopenDatabase.
    std::function<void(const OpenedDatabase&)> reopenDatabase;
};

FrontHooks& frontHooks();
void frontHooksReset();

// Host and port of a network target "host::port" (port read tolerantly);
// false when target holds no "::".
bool neSplitNetTarget(const std::string& target, std::string& host, int32_t& port);

// Opens a database: saves the open one first (false when the user cancels
// leaving the current record); a target holding "::" connects as a client
// (always true); an empty target asks with the open-file dialog; the file
// already open only beeps (false). Otherwise the file is checked and
// loaded; true when a database is open afterwards.
bool neOpenDB(const QString& target, int16_t option, const std::string& login,
              const std::string& password);

// The local database open now, as frontHooks().openedDatabase gives it;
// while neOpenDB runs, as it was when neOpenDB began (its saving leaves the
// record shown). What a load or a connection that closes it keeps.
OpenedDatabase neDatabaseToReopen();

// Opens db again for its user, without asking for the login (unless that
// user can no longer log in); nothing for an empty path or while a database
// is open. The folder and record are the hook's to show.
void neReopenDatabase(const OpenedDatabase& db);

// Gives the store library the per-user folder in which the network keeps
// the server's certificate and key and the client's pinned server
// fingerprints (the user data folder when folder is empty). The network
// subsystem calls it before it shares or connects; neOpenDB calls it before
// connecting to a network address.
void neSetNetSecurityFolder(const QString& folder = {});

// Progress of the optimisation: redraws at most every 0.3 s; answer becomes
// 1 once the user stopped it (the library then abandons the copy).
void neDefragProgress(int32_t& answer, int32_t percent);
// The same in the library's callback form (ctx unused).
void neDefragProgressFn(void* ctx, int32_t* answer, int32_t* percent);
