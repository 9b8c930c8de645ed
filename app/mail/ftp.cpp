// FTP transfers (see ftp.h).
#include "mail/ftp.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/mask.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/progress.h"
#include "core/waitservice.h"
#include "dialogs/options.h"
#include "mail/curlapi.h"

namespace {

// The longest listing kept (a larger one is cut).
constexpr size_t kMaxListing = 16u * 1024u * 1024u;

// One step the transfer control reports: its state number (the numbering
// of the state-change table), the response code and text that go with it.
struct FtpEvent {
    // The number indexes the names in onStateChange. FtpControl queues 3 to 6, 8, 11 (failed) and
    // 12 (complete); code is filled for the last two, text for 8, 11 and 12.
    int state = 0;
    long code = 0;
    std::string text;
};

enum class FtpCmd { Put, Delete, Cd, List };

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

// True when text holds a byte below 32 or DEL (a name that could smuggle a
// second command into the control connection).
bool hasControlBytes(const std::string& text) {
    // The cast to unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative, hence below 32, and every accented name would be refused.
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b == 127) return true;
    }
    return false;
}

// The path with each part between "/" escaped for a URL.
std::string escapePath(CURL* easy, const std::string& path) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t slash = path.find('/', from);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Slashes stay as they are because libcurl splits the URL path at them: "my dir/a#1.txt"
        // becomes "my%20dir/a%231.txt". Empty parts add nothing, so a leading or double slash
        // survives.
        if (!part.empty()) {
            char* esc = curlLoaded().easy_escape(easy, part.data(), static_cast<int>(part.size()));
            if (esc) out += esc;
            curlLoaded().free(esc);
        }
        if (slash == std::string::npos) break;
        out += '/';
        from = slash + 1;
    }
    return out;
}

// The transfer control: one easy handle on one multi handle, so that the
// connection opened by the first command serves the following ones.
class FtpControl {
public:
    FtpControl() {
        // Without the library multi_ stays null; execute() then finds no easy handle and reports
        // curlLoadError().
        if (curlApi()) multi_ = curlLoaded().multi_init();
    }
    // The easy handle leaves the multi handle (in cancel) before either is cleaned up, the order
    // libcurl asks for. The constructor's curlApi() call completes the library's static first, so
    // that static is destroyed after control()'s and the routines can still be called here.
    ~FtpControl() {
        cancel();
        if (easy_) curlLoaded().easy_cleanup(easy_);
        if (multi_) curlLoaded().multi_cleanup(multi_);
    }
    FtpControl(const FtpControl&) = delete;
    FtpControl& operator=(const FtpControl&) = delete;

    // FTPStateSS, FTPListWait, FTPListSS.
    std::string state;
    // Set by FTPDeleteFile before the listing command; tells onStateChange to turn the received
    // bytes into listing when the next command completes.
    bool listWait = false;
    std::string listing;

    // The address ("ftp://" or "ftps://" and the host), user and password
    // used by the following commands. The connection of an earlier run is
    // dropped: the first command of a run connects anew.
    void setup(const std::string& url, const std::string& user, const std::string& password) {
        // The multi handle owns the connection cache, so replacing it is what drops the old
        // connection. A non-null easy_ implies that multi_ was made.
        cancel();
        if (easy_) {
            curlLoaded().easy_cleanup(easy_);
            easy_ = nullptr;
            curlLoaded().multi_cleanup(multi_);
            multi_ = curlLoaded().multi_init();
        }
        url_ = url;
        user_ = user;
        password_ = password;
        cwd_.clear();
    }

    // Starts one command; false with error set when it could not start.
    bool execute(FtpCmd cmd, const QString& local, const std::string& remote, std::string& error) {
        // The previous command must be off the multi handle before its file, command list and
        // options are replaced below.
        cancel();
        if (hasControlBytes(remote)) {
            error = "the name holds control characters";
            return false;
        }
        if (!easy_ && multi_) easy_ = curlLoaded().easy_init();
        if (!easy_) {
            error = curlApi() ? std::string("the transfer could not be prepared") : curlLoadError();
            return false;
        }
        // Clears the options of the previous command (upload, no body, quote list) but leaves the
        // connection, which is cached in the multi handle.
        curlLoaded().easy_reset(easy_);
        received_.clear();
        lastResponse_.clear();
        errbuf_[0] = '\0';
        std::string path;
        switch (cmd) {
        case FtpCmd::Put: {
            FILE* f = std::fopen(QFile::encodeName(local).constData(), "rb");
            if (!f) {
                const int err = errno;
                error = std::to_string(err) + " " + std::strerror(err);
                return false;
            }
            // upload_ owns the file from here on; libcurl only gets the raw pointer, so the file
            // must stay open until the handle is removed.
            upload_.reset(f);
            std::fseek(f, 0, SEEK_END);
            const long size = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            curlLoaded().easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
            curlLoaded().easy_setopt(easy_, CURLOPT_READDATA, f);
            curlLoaded().easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            path = remote;
            break;
        }
        case FtpCmd::Delete:
            // DELE carries the bare name and runs after libcurl has changed to the folder in the
            // URL (cwd_), so the name is resolved there. NOBODY keeps a listing from being
            // transferred on the way.
            quote_.reset(curlLoaded().slist_append(nullptr, ("DELE " + remote).c_str()));
            curlLoaded().easy_setopt(easy_, CURLOPT_NOBODY, 1L);
            curlLoaded().easy_setopt(easy_, CURLOPT_POSTQUOTE, quote_.get());
            path = cwd_;
            break;
        case FtpCmd::Cd:
            // Kept for later Delete and List commands, which build their URL from it. The trailing
            // slash makes libcurl take the last part as a folder, not a file: "pub/in" becomes
            // "pub/in/".
            cwd_ = remote;
            if (!cwd_.empty() && cwd_.back() != '/') cwd_ += '/';
            curlLoaded().easy_setopt(easy_, CURLOPT_NOBODY, 1L);
            path = cwd_;
            break;
        case FtpCmd::List:
            // Asks for bare names (NLST), one per line, which is the form FTPDeleteFile splits and
            // matches.
            curlLoaded().easy_setopt(easy_, CURLOPT_DIRLISTONLY, 1L);
            path = cwd_;
            break;
        }
        // The added slash only separates host and path, so "pub/" is relative to the login folder,
        // while a path of "/" gives "//", which libcurl reads as the server's root.
        const std::string url = url_ + "/" + escapePath(easy_, path);
        const bool implicitTls = url_.rfind("ftps://", 0) == 0;
        const bool allowPlain = ParGet(OptionsText, "ftp_allow_plain") == "1";
        curlLoaded().easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curlLoaded().easy_setopt(easy_, CURLOPT_USERNAME, user_.c_str());
        curlLoaded().easy_setopt(easy_, CURLOPT_PASSWORD, password_.c_str());
        curlLoaded().easy_setopt(easy_, CURLOPT_USE_SSL,
                         implicitTls || !allowPlain ? static_cast<long>(CURLUSESSL_ALL)
                                                    : static_cast<long>(CURLUSESSL_TRY));
        curlLoaded().easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curlLoaded().easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string caFile = ParGet(OptionsText, "ssl_ca_file");
        if (!caFile.empty()) curlLoaded().easy_setopt(easy_, CURLOPT_CAINFO, caFile.c_str());
        // One CWD with the whole folder path instead of one for each level.
        curlLoaded().easy_setopt(easy_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        // Keeps libcurl from using signals for its time-outs, which would act on the whole
        // process.
        curlLoaded().easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curlLoaded().easy_setopt(easy_, CURLOPT_FTP_USE_EPSV, 0L);
        curlLoaded().easy_setopt(easy_, CURLOPT_ERRORBUFFER, errbuf_);
        // The debug callback is called only in verbose mode, and it is the source of the
        // connection, request and response events. Without it state would never become
        // "connection_done".
        curlLoaded().easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
        curlLoaded().easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &FtpControl::onDebug);
        curlLoaded().easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
        curlLoaded().easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &FtpControl::onWrite);
        curlLoaded().easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        // Queued before the handle starts, so "Requesting" is logged ahead of whatever the
        // transfer reports.
        events_.push_back({5, 0, {}});
        if (curlLoaded().multi_add_handle(multi_, easy_) != CURLM_OK) {
            error = "the transfer could not be started";
            return false;
        }
        running_ = true;
        return true;
    }

    // The next reported step; drives the transfer up to waitMs when none is
    // queued. False when nothing was reported meanwhile.
    bool nextEvent(FtpEvent& out, int waitMs) {
        // Queued steps are handed out one per call before the transfer is driven again, so the
        // caller can react to each. Otherwise it performs once, and only if that reports nothing
        // waits for socket activity and performs again.
        if (events_.empty() && running_) {
            int still = 0;
            curlLoaded().multi_perform(multi_, &still);
            collectDone();
            if (events_.empty() && running_) {
                curlLoaded().multi_poll(multi_, nullptr, 0, waitMs, nullptr);
                curlLoaded().multi_perform(multi_, &still);
                collectDone();
            }
        }
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    // The response read back as text (the listing of a completed "LS").
    std::string response() const { return received_; }

    // Ends a running command and forgets what it still had to report.
    void cancel() {
        // The handle goes first: libcurl may still be reading from the file and the quote list
        // released below.
        if (running_) curlLoaded().multi_remove_handle(multi_, easy_);
        running_ = false;
        upload_.reset();
        quote_.reset();
        events_.clear();
    }

private:
    struct SlistFree {
        void operator()(curl_slist* l) const { curlLoaded().slist_free_all(l); }
    };

    void collectDone() {
        int left = 0;
        while (CURLMsg* msg = curlLoaded().multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied before the handle is removed, because the message does not survive
            // curl_multi_remove_handle.
            const CURLcode result = msg->data.result;
            long code = 0;
            curlLoaded().easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
            curlLoaded().multi_remove_handle(multi_, easy_);
            running_ = false;
            upload_.reset();
            if (result == CURLE_OK) {
                // Queued behind the responses received during the same perform, so the log keeps
                // their order and "Complete" comes last.
                events_.push_back({12, code, lastResponse_});
            } else {
                std::string text;
                if (result == CURLE_USE_SSL_FAILED)
                    text = "The FTP server offers no encryption.";
                else
                    text = errbuf_[0] ? std::string(errbuf_) : std::string(curlLoaded().easy_strerror(result));
                // The server's response code is preferred; when there is none, libcurl's own
                // number stands in. A refused connection, for example, has code 0 and is reported
                // as 7 (CURLE_COULDNT_CONNECT).
                events_.push_back({11, code != 0 ? code : static_cast<long>(result), text});
            }
        }
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* c = static_cast<FtpControl*>(self);
        // The data has no terminating zero, so its length must be passed. Line ends are stripped
        // because the text goes into a single log line.
        std::string line(data, size);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        switch (type) {
        case CURLINFO_TEXT:
            if (line.rfind("Trying ", 0) == 0) c->events_.push_back({3, 0, {}});
            break;
        case CURLINFO_HEADER_IN:
            // The server's greeting: the control is connected.
            if (line.rfind("220", 0) == 0 && c->lastResponse_.empty()) c->events_.push_back({4, 0, {}});
            // Besides becoming the text of the completion event, a filled lastResponse_ marks the
            // greeting as past, so a later line starting with 220 does not report a second
            // connection.
            c->lastResponse_ = line;
            c->events_.push_back({8, 0, line});
            break;
        case CURLINFO_HEADER_OUT:
            // What was sent is never written down: it may be the password.
            c->events_.push_back({6, 0, {}});
            break;
        default:
            break;
        }
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* c = static_cast<FtpControl*>(self);
        const size_t n = size * count;
        // Returning fewer bytes than offered makes libcurl end the transfer with a write error, so
        // a listing that would pass the limit arrives as event 11 and never reaches listing.
        if (c->received_.size() + n > kMaxListing) return 0;
        c->received_.append(data, n);
        return n;
    }

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool running_ = false;
    std::string url_, user_, password_, cwd_;
    std::unique_ptr<FILE, FileCloser> upload_;
    // libcurl does not copy the list given to CURLOPT_POSTQUOTE, so it is held here until the next
    // cancel().
    std::unique_ptr<curl_slist, SlistFree> quote_;
    std::deque<FtpEvent> events_;
    std::string received_;
    std::string lastResponse_;
    // libcurl writes into this buffer through the pointer set in execute(). It is emptied for each
    // command, so an empty one means that easy_strerror must supply the text.
    char errbuf_[CURL_ERROR_SIZE] = {};
};

FtpControl& control() {
    static FtpControl c;
    return c;
}

// The waits keep the windows alive, so a script can ask for a second transfer while the first is
// still on the stack. Both would share control(), and the second would cancel the first.
bool Busy = false;

// Marks a transfer running for its lifetime.
class BusyGuard {
public:
    BusyGuard() { Busy = true; }
    ~BusyGuard() { Busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

bool refuseSecond() {
    // Must be asked before a BusyGuard is made: the guard sets the flag itself, and a nested one
    // would clear it too early.
    if (!Busy) return false;
    txtDbLog("FTP: another transfer is running; this one was not started.", "error");
    return true;
}

void FTPLogWrite(const std::string& text) { txtDbLog(text, "FTP"); }

// A number of seconds as the time-out line writes it (no decimals when whole).
std::string secondsText(double s) { return codecFromQString(QString::number(s, 'g', 10)); }

// The control's state-change handler.
void onStateChange(const FtpEvent& e) {
    // Only events 4, 11 and 12 change the state that FTPWaitState looks at; the others are just
    // logged.
    FtpControl& c = control();
    static const char* const names[] = {"None",       "Resolving Host", "Host Resolved", "Connecting",
                                        "Connected",  "Requesting",     "Request Sent"};
    switch (e.state) {
    case 0: case 1: case 2: case 3: case 5: case 6:
        FTPLogWrite(names[e.state]);
        break;
    case 4:
        FTPLogWrite("Connected");
        c.state = "connection_done";
        break;
    case 7:
        FTPLogWrite("Receiving Response " + e.text);
        break;
    case 8:
        FTPLogWrite("Response Received " + e.text);
        break;
    case 9:
        FTPLogWrite("Disconnecting");
        break;
    case 10:
        FTPLogWrite("Disconnected");
        break;
    case 11:
        txtDbLog(std::to_string(e.code) + "    " + e.text, "Error");
        c.state = "error";
        break;
    case 12:
        FTPLogWrite("Complete: " + e.text);
        if (c.listWait) {
            c.listWait = false;
            std::string text;
            const std::string raw = c.response();
            for (size_t i = 0; i < raw.size(); ++i) {
                // Puts a CR before each bare LF, since FTPDeleteFile splits at CR LF: "a\nb\r\n"
                // becomes "a\r\nb\r\n".
                if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
                text += raw[i];
            }
            FTPLogWrite(text);
            c.listing = text;
        }
        // Every completed command ends in this state, not only uploads; CD, DELE and the listing
        // wait for it as well.
        c.state = "upload_done";
        break;
    default:
        FTPLogWrite("State = " + std::to_string(e.state));
        break;
    }
}

// Callers clear state beforehand, otherwise the result of the previous command would end the wait
// at once. "error" ends any wait.
bool FTPWaitState(const std::string& want, double timeoutSec, double percent) {
    FtpControl& c = control();
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (c.state != want && c.state != "error" && elapsed() < timeoutSec) {
        FtpEvent e;
        const bool reported = c.nextEvent(e, 20);
        if (reported) onStateChange(e);
        mwProgress(percent, "...", false);
        // suWait is called only when nothing was reported, so queued steps are worked off without
        // delay.
        if (!reported) suWait(1);
    }
    // Tested again because the last event may have brought the state just as the time ran out;
    // only a real time-out cancels the command.
    if (c.state != want && c.state != "error") {
        txtDbLog("FTP timeout: " + secondsText(timeoutSec) + " sec", "error");
        c.cancel();
        return false;
    }
    return c.state != "error";
}

bool FTPConnect(std::string host, const std::string& login, const std::string& password, bool implicitTls) {
    std::string lower = host.substr(0, 6);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower != "ftp://") host = "ftp://" + host;
    if (implicitTls) host = "ftps://" + host.substr(6);
    control().setup(host, login, password);
    return true;
}

// One command of the family: Put, DELETE or CD.
struct FtpFamily {
    const char* progress;
    const char* startLine;
    FtpCmd cmd;
    // A pointer to the member, not its value, so a limit changed through ftpTimeouts() applies to
    // the next command.
    double FtpTimeouts::*timeout;
    const char* errorPrefix;
};
constexpr FtpFamily kUpload{"Uploading ", "Starting Upload: ", FtpCmd::Put, &FtpTimeouts::upload,
                            "FTP Upload error: "};
constexpr FtpFamily kDelete{"Deleting ", "Starting deleting: ", FtpCmd::Delete, &FtpTimeouts::remove,
                            "FTP Delete error: "};
constexpr FtpFamily kCd{"Changing Dir ", "Changing dir: ", FtpCmd::Cd, &FtpTimeouts::cd, "FTP CD error: "};

bool ftpCommand(const FtpFamily& f, const QString& local, const std::string& name, double percent,
                bool waitConnection) {
    FtpControl& c = control();
    mwProgress(percent, std::string(f.progress) + name + "...", false);
    FTPLogWrite(f.startLine + name);
    c.state.clear();
    std::string error;
    if (!c.execute(f.cmd, local, name, error)) {
        txtDbLog(f.errorPrefix + error, "error");
        return false;
    }
    // Asked for only with the first command after FTPConnect. Later ones reuse the connection and
    // get no 220 greeting, so waiting for "connection_done" would run into the time-out.
    if (waitConnection) {
        if (!FTPWaitState("connection_done", ftpTimeouts().connect, percent)) {
            txtDbLog("FTP Connection Failed", "error");
            c.cancel();
            return false;
        }
        // Nothing is lost here: the wait stops right after the greeting event, and any later steps
        // are still queued for the next wait.
        c.state.clear();
    }
    return FTPWaitState("upload_done", ftpTimeouts().*f.timeout, percent);
}

// Takes an "ftps://" prefix (any case) off location; true when it was there.
bool takeImplicitTls(std::string& location) {
    std::string head = location.substr(0, 7);
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (head != "ftps://") return false;
    location.erase(0, 7);
    return true;
}

}  // namespace

FtpTimeouts& ftpTimeouts() {
    static FtpTimeouts t;
    return t;
}

bool ftpBusy() { return Busy; }

std::string FTPSeparateHostDir(std::string& host) {
    for (char& ch : host)
        if (ch == '\\') ch = '/';
    for (;;) {
        std::string lower = host;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const size_t at = lower.find("ftp://");
        if (at == std::string::npos) break;
        host.erase(at, 6);
    }
    const size_t slash = host.find('/');
    if (slash == std::string::npos) return {};
    std::string dir = host.substr(slash + 1);
    host.erase(slash);
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

int32_t FTPUploadFiles(const std::string& location, const std::string& login, const std::string& password,
                       const std::vector<QString>& files) {
    if (files.empty()) return 0;
    if (refuseSecond()) return 0;
    BusyGuard busy;
    std::string host = location;
    const bool tls = takeImplicitTls(host);
    const std::string dir = FTPSeparateHostDir(host);
    mwProgress(5, "Connecting to FTP", false);
    control().state.clear();
    int32_t count = 0;
    if (FTPConnect(host, login, password, tls)) {
        const auto n = static_cast<double>(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string remote = dir + glFileName(files[i]).toStdString();
            // The share runs from 10 towards 98: four files start at 10, 32, 54 and 76. The first
            // failure ends the loop, so count is also the index of the file that failed.
            if (!ftpCommand(kUpload, files[i], remote, 10 + 88 * static_cast<double>(i) / n, i == 0)) break;
            ++count;
        }
    }
    control().cancel();
    mwProgress(200, "", false);
    return count;
}

void FTPDeleteFile(const std::string& location, const std::string& login, const std::string& password,
                   const std::string& pattern) {
    if (refuseSecond()) return;
    BusyGuard busy;
    FtpControl& c = control();
    std::string host = location;
    const bool tls = takeImplicitTls(host);
    std::string dir = FTPSeparateHostDir(host);
    mwProgress(5, "Connecting to FTP", false);
    c.state.clear();
    FTPConnect(host, login, password, tls);
    if (dir.empty()) dir = "/";
    mwProgress(20, "Chnging dir...", false);
    ftpCommand(kCd, {}, dir, 20, true);
    c.state.clear();
    // Set before the command starts, so that its completion event finds the flag; listing is
    // emptied so that no earlier result can be read.
    c.listWait = true;
    c.listing.clear();
    std::string error;
    bool listed = false;
    if (c.execute(FtpCmd::List, {}, {}, error)) listed = FTPWaitState("upload_done", ftpTimeouts().list, 0);
    if (listed) {
        std::vector<std::string> lines;
        size_t from = 0;
        for (;;) {
            const size_t at = c.listing.find("\r\n", from);
            // A listing that ends in CR LF yields one empty last piece: "a\r\nb\r\n" gives "a",
            // "b" and "". The trimmed.empty() test below skips it.
            lines.push_back(c.listing.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 2;
        }
        const auto n = static_cast<double>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string name = lines[i];
            const std::string trimmed = codecFromQString(codecToQString(name).trimmed());
            // Servers may list names with their path; anything holding a slash is passed over, so
            // only plain names in the chosen folder are deleted.
            if (trimmed.empty() || trimmed.find('/') != std::string::npos) continue;
            // A name with a control byte is no file name a server lists
            // honestly: it is never sent back.
            if (hasControlBytes(trimmed)) continue;
            if (!glMaskMatch(trimmed, pattern)) continue;
            // The pattern is matched against the trimmed name, but the name is sent as listed,
            // since spaces at its ends belong to the file name. A failed deletion is logged and
            // the loop goes on.
            ftpCommand(kDelete, {}, name, 50 + 40 * static_cast<double>(i) / n, false);
        }
    }
    c.cancel();
    mwProgress(200, "", false);
    // A listing that failed leaves the flag set; the next completed upload would otherwise be
    // treated as a listing.
    c.listWait = false;
    if (!listed) txtDbLog("FTP error: 0 " + error, "error");
}
