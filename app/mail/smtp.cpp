// The SMTP component and its wrapper (see smtp.h).
#include "mail/smtp.h"

#include <QString>


#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/waitservice.h"
#include "dialogs/options.h"
#include "mail/curlapi.h"
#include "mail/mailmsg.h"
#include "mail/mailqueue.h"

namespace {

// The deleters reach the library through its run-time function table. unique_ptr skips a null
// pointer, so they run only for handles and lists the library itself has made.
struct SmtpSlistFree {
    void operator()(curl_slist* l) const { curlLoaded().slist_free_all(l); }
};
struct SmtpEasyFree {
    void operator()(CURL* e) const { curlLoaded().easy_cleanup(e); }
};
struct SmtpMultiFree {
    void operator()(CURLM* m) const { curlLoaded().multi_cleanup(m); }
};

// The server text as a libcurl address: "smtps://" kept (465 when no port),
// anything else "smtp://" with 587 when no port.
std::string smtpUrl(const std::string& server) {
    std::string host = server;
    bool tls = false;
    for (const char* scheme : {"smtps://", "smtp://"}) {
        const std::string s = scheme;
        if (host.size() >= s.size() && QString::fromStdString(host.substr(0, s.size())).toLower().toStdString() == s) {
            tls = s == "smtps://";
            host = host.substr(s.size());
            break;
        }
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    // "[::1]" is an address, not a port: a bracketed one has its port after "]".
    const bool hasPort = host.empty() || host.front() != '[' ? host.find(':') != std::string::npos
                                                             : host.find("]:") != std::string::npos;
    return std::string(tls ? "smtps://" : "smtp://") + host + (hasPort ? "" : tls ? ":465" : ":587");
}

// The texts of a connection that failed: refused, no answer, no such
// server, another reason, and the "host port n" place.
constexpr int16_t kSmtpReasonTexts = 7610;

// The host and port the server text leads to ("[::1]" keeps its brackets).
std::pair<std::string, std::string> smtpHostPort(const std::string& server) {
    // Going through smtpUrl fills in the default port, so messages name the port really tried:
    // "[::1]" becomes "[::1]:587" and splits at its last colon into "[::1]" and "587".
    std::string rest = smtpUrl(server);
    rest = rest.substr(rest.find("://") + 3);
    const size_t colon = rest.rfind(':');
    // A bracket that is never closed makes find return npos, which is above any colon position;
    // the text then comes back whole with an empty port.
    if (colon == std::string::npos || (rest.front() == '[' && colon < rest.find(']'))) return {rest, {}};
    return {rest.substr(0, colon), rest.substr(colon + 1)};
}

// The SMTP component: one libcurl easy handle on one multi handle (so that
// the connection of the check serves the sends), a failure event and a
// status event.
class SmtpComponent {
public:
    std::function<void(const std::string&)> sendFailed;
    std::function<void(const std::string&)> status;

    // The body runs after all members are initialised, so disconnect() can already fill the two
    // handles here. When the library is absent they stay null and the first run() reports it.
    SmtpComponent(std::string server, std::string login, std::string password, bool needLogin)
        : server_(std::move(server)), login_(std::move(login)), password_(std::move(password)),
          needLogin_(needLogin) {
        disconnect();
    }
    // During a transfer libcurl holds the address of this object and of its error buffer, so the
    // component must not be copied to another place.
    SmtpComponent(const SmtpComponent&) = delete;
    SmtpComponent& operator=(const SmtpComponent&) = delete;
    ~SmtpComponent() {
        // Events of a dropped component reach nobody.
        sendFailed = nullptr;
        status = nullptr;
    }

    const std::string& server() const { return server_; }
    const std::string& login() const { return login_; }
    const std::string& password() const { return password_; }
    bool needLogin() const { return needLogin_; }

    // Connects and checks the connection: greeting, EHLO, STARTTLS, AUTH
    // (with a login) and a NOOP.
    void connect() { run(nullptr); }

    // Sends one message to the recipients.
    void send(const std::string& from, const std::vector<std::string>& recipients, const std::string& message) {
        // Upload only refers to message. That holds because run() returns only after the transfer
        // has ended.
        Upload up{message, 0};
        mailFrom_ = "<" + from + ">";
        // libcurl does not copy the recipient list, so it lives in a member for the whole
        // transfer. Appending returns the list's head, hence ownership is released to the call and
        // taken back from its result.
        rcpt_.reset();
        if (curlApi())
            for (const std::string& r : recipients) rcpt_.reset(curlLoaded().slist_append(rcpt_.release(), r.c_str()));
        run(&up);
    }

    // Closes the connection (the next transfer connects anew).
    void disconnect() {
        if (!curlApi()) return;
        // Open connections belong to the multi handle, so replacing it closes them. Both handles
        // are new afterwards and the object stays usable.
        multi_.reset(curlLoaded().multi_init());
        easy_.reset(curlLoaded().easy_init());
    }

private:
    struct Upload {
        const std::string& data;
        size_t sent;
    };

    void fail(const std::string& text) {
        if (sendFailed) sendFailed(text);
    }

    // Blocks until the transfer ends; up is the message to send, or null for the connection check.
    // There is no return value: a failure goes out through fail(), and silence means success.
    void run(Upload* up) {
        if (!multi_ || !easy_) {
            fail(curlApi() ? std::string("The mail transfer could not be prepared.") : curlLoadError());
            return;
        }
        CURL* e = easy_.get();
        // Clears the options of the previous run but not the open connection. Otherwise the NOOP
        // request and the no-body setting of the check would carry over into the first send.
        curlLoaded().easy_reset(e);
        // Both texts are emptied so that a failure cannot be explained with words left from an
        // earlier transfer.
        errbuf_[0] = '\0';
        lastReply_.clear();
        const std::string url = smtpUrl(server_);
        curlLoaded().easy_setopt(e, CURLOPT_URL, url.c_str());
        // A login crosses only encrypted: without STARTTLS the AUTH is never
        // sent. Without a login TLS is used when offered.
        curlLoaded().easy_setopt(e, CURLOPT_USE_SSL,
                         needLogin_ ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_TRY));
        if (needLogin_) {
            curlLoaded().easy_setopt(e, CURLOPT_USERNAME, login_.c_str());
            curlLoaded().easy_setopt(e, CURLOPT_PASSWORD, password_.c_str());
        }
        curlLoaded().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curlLoaded().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // With the option empty, the library keeps its own default certificate authorities.
        const std::string caFile = ParGet(OptionsText, "ssl_ca_file");
        if (!caFile.empty()) curlLoaded().easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
        curlLoaded().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, smtpTimeouts().connect);
        curlLoaded().easy_setopt(e, CURLOPT_TIMEOUT, smtpTimeouts().transfer);
        curlLoaded().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curlLoaded().easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf_);
        // libcurl calls the debug function only in verbose mode, and that function is the one
        // source of status lines and of lastReply_.
        curlLoaded().easy_setopt(e, CURLOPT_VERBOSE, 1L);
        curlLoaded().easy_setopt(e, CURLOPT_DEBUGFUNCTION, &SmtpComponent::onDebug);
        curlLoaded().easy_setopt(e, CURLOPT_DEBUGDATA, this);
        curlLoaded().easy_setopt(e, CURLOPT_WRITEFUNCTION, &SmtpComponent::onWrite);
        if (up) {
            curlLoaded().easy_setopt(e, CURLOPT_MAIL_FROM, mailFrom_.c_str());
            curlLoaded().easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt_.get());
            curlLoaded().easy_setopt(e, CURLOPT_UPLOAD, 1L);
            curlLoaded().easy_setopt(e, CURLOPT_READFUNCTION, &SmtpComponent::onRead);
            curlLoaded().easy_setopt(e, CURLOPT_READDATA, up);
            // easy_setopt takes variable arguments without conversion, so the size must be cast to
            // the exact type this option reads.
            curlLoaded().easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(up->data.size()));
        } else {
            curlLoaded().easy_setopt(e, CURLOPT_CUSTOMREQUEST, "NOOP");
            curlLoaded().easy_setopt(e, CURLOPT_NOBODY, 1L);
        }
        if (curlLoaded().multi_add_handle(multi_.get(), e) != CURLM_OK) {
            fail("The mail transfer could not be started.");
            return;
        }
        // The transfer runs in small steps while the windows stay alive.
        int still = 1;
        CURLcode result = CURLE_OK;
        bool done = false;
        while (!done) {
            // Each round advances the transfer, drains the finished messages, then waits up to 20
            // ms for socket activity.
            curlLoaded().multi_perform(multi_.get(), &still);
            int left = 0;
            while (CURLMsg* msg = curlLoaded().multi_info_read(multi_.get(), &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The message is the library's memory and is invalid once the handle is removed,
                // so the result is copied out here.
                result = msg->data.result;
                done = true;
            }
            if (done || still == 0) break;
            curlLoaded().multi_poll(multi_.get(), nullptr, 0, 20, nullptr);
            suWait(1);
        }
        // The easy handle must be detached before the next run() can add it again. The connection
        // remains with the multi handle for reuse.
        curlLoaded().multi_remove_handle(multi_.get(), e);
        if (!done) result = CURLE_OK;
        if (result == CURLE_OK) return;
        if (result == CURLE_USE_SSL_FAILED && needLogin_) {
            fail(kSmtpNoTls);
            return;
        }
        // The handle still holds the details of this transfer until the next easy_reset, so the
        // system error can be read from it here.
        const std::string unreached = connectFailure(e, result);
        if (!unreached.empty()) {
            fail(unreached);
            return;
        }
        // The buffer holds the more detailed text but may be empty. With "Login denied" there and
        // "535 Bad password" as the last reply, the user reads "Login denied (535 Bad password)";
        // a reply already contained in the text is not repeated.
        std::string text = errbuf_[0] ? std::string(errbuf_) : std::string(curlLoaded().easy_strerror(result));
        // The server's own refusal tells the user more than the code alone.
        if (!lastReply_.empty() && (lastReply_[0] == '4' || lastReply_[0] == '5') &&
            text.find(lastReply_) == std::string::npos)
            text += " (" + lastReply_ + ")";
        fail(text);
    }

    // A failure to reach the server in plain words, naming the server and
    // port ("Connection refused by localhost port 2525."); "" for a failure
    // after the connection was made.
    std::string connectFailure(CURL* e, CURLcode result) const {
        const std::string place = smtpServerPlace(server_);
        switch (result) {
            case CURLE_COULDNT_RESOLVE_HOST:
                // Only the host is named, since looking up a name does not involve the port.
                return glMsgArg(txtGet(kSmtpReasonTexts, 2), smtpHostPort(server_).first);
            case CURLE_OPERATION_TIMEDOUT: return glMsgArg(txtGet(kSmtpReasonTexts, 1), place);
            case CURLE_COULDNT_CONNECT: {
                long error = 0;
                // The result code alone does not tell a refusal from other causes; the system's
                // error number does. Zero means none is known, and the library's own text is used.
                curlLoaded().easy_getinfo(e, CURLINFO_OS_ERRNO, &error);
                if (error == ECONNREFUSED) return glMsgArg(txtGet(kSmtpReasonTexts, 0), place);
                if (error == ETIMEDOUT) return glMsgArg(txtGet(kSmtpReasonTexts, 1), place);
                const std::string why = error != 0 ? std::string(std::strerror(static_cast<int>(error)))
                                                   : std::string(curlLoaded().easy_strerror(result));
                return glMsgArg(txtGet(kSmtpReasonTexts, 3), place) + " " + why + ".";
            }
            default: return {};
        }
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        // Only the server's reply lines become status lines; what the program
        // sends (the AUTH exchange, the message) is never reported, nor the
        // server's AUTH challenges (334).
        if (type != CURLINFO_HEADER_IN) return 0;
        auto* c = static_cast<SmtpComponent*>(self);
        // The data has no terminating zero, so the length must be given.
        std::string line(data, size);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind("334", 0) == 0 || line.empty()) return 0;
        // Each line replaces the one before, so of a reply with several lines the last one is
        // kept.
        c->lastReply_ = line;
        if (c->status) c->status(line);
        return 0;
    }

    // Discards the data but reports all of it as taken; a smaller count would make libcurl abort
    // the transfer.
    static size_t onWrite(char*, size_t size, size_t count, void*) { return size * count; }

    static size_t onRead(char* buffer, size_t size, size_t count, void* data) {
        auto* up = static_cast<Upload*>(data);
        const size_t room = size * count;
        // sent never exceeds the data size, so the subtraction cannot wrap. A 100000 byte message
        // with room for 65536 goes out as 65536, then 34464, then 0, which tells libcurl that the
        // data has ended.
        const size_t n = std::min(room, up->data.size() - up->sent);
        std::memcpy(buffer, up->data.data() + up->sent, n);
        up->sent += n;
        return n;
    }

    std::string server_, login_, password_;
    bool needLogin_ = false;
    // Members are destroyed in reverse order, so the multi handle declared here goes after the
    // easy handle.
    std::unique_ptr<CURLM, SmtpMultiFree> multi_;
    std::unique_ptr<CURL, SmtpEasyFree> easy_;
    std::unique_ptr<curl_slist, SmtpSlistFree> rcpt_;
    std::string mailFrom_;
    std::string lastReply_;  // the server's latest reply line
    char errbuf_[CURL_ERROR_SIZE] = {};
};

SmtpState gSmtp;
std::unique_ptr<SmtpComponent> gComponent;

// poSendMail_SendFailed.
void smtpOnSendFailed(const std::string& explanation) {
    // This text is how a failure gets back to smtpConnect and smtpSendMail: they clear it before
    // the work and test it afterwards.
    gSmtp.errorText = explanation;
    txtDbLog("SMTP Mail Error: " + explanation, "error", false);
}

// poSendMail_Status.
void smtpOnStatus(const std::string& line) { txtDbLog(line, "smtp", true); }

}  // namespace

// Returns the one shared object by reference; a changed value takes effect with the next transfer.
SmtpTimeouts& smtpTimeouts() {
    static SmtpTimeouts t;
    return t;
}

const SmtpState& smtpState() { return gSmtp; }

std::string smtpServerPlace(const std::string& server) {
    const auto [host, port] = smtpHostPort(server);
    // The host goes in first, then the port replaces the "[#]" mark left in the text.
    std::string place = glMsgArg(txtGet(kSmtpReasonTexts, 4), host);
    glReplace(place, "[#]", port);
    return place;
}

bool smtpConnect(const std::string& host, const std::string& login, const std::string& password, bool needLogin) {
    gSmtp.errorText.clear();
    gComponent = std::make_unique<SmtpComponent>(host, login, password, needLogin);
    // The events must be attached before connect(), or a failed check would leave errorText empty
    // and count as connected.
    gComponent->sendFailed = smtpOnSendFailed;
    gComponent->status = smtpOnStatus;
    gSmtp.haveComponent = true;
    // The settings are kept beside the component so that a mail can still be queued with them when
    // there is no connection.
    gSmtp.server = host;
    gSmtp.login = login;
    gSmtp.password = password;
    gSmtp.needLogin = needLogin;
    gComponent->connect();
    gSmtp.connected = gSmtp.errorText.empty();
    // Kept apart from errorText, which later sends overwrite, so each refused send can give the
    // original reason.
    gSmtp.connectError = gSmtp.errorText;
    return gSmtp.connected;
}

std::string smtpSendMail(const std::string& to, const std::string& toName, const std::string& from, std::string bcc,
                         const std::string& subject, const std::string& body,
                         const std::vector<std::string>& attachments, int addToErrLog) {
    if (gSmtp.connected && gComponent) {
        gSmtp.errorText.clear();
        // Unifies the separators, so "a,b" becomes "a;b" for the message, the recipient list and
        // the queue alike. bcc is taken by value for this.
        for (char& ch : bcc)
            if (ch == ',') ch = ';';
        OutgoingMail mail;
        mail.to = to;
        mail.toName = toName;
        mail.from = from;
        mail.bcc = bcc;
        mail.subject = subject;
        mail.body = body;
        mail.attachments = attachments;
        std::string error;
        const std::string message = mlBuildMessage(mail, false, error);
        if (!error.empty()) {
            smtpOnSendFailed(error);
        } else {
            // The server delivers to this list, not to the message's header lines, so the BCC
            // addresses have to be added to it.
            std::vector<std::string> recipients = mlSplitAddresses(to);
            for (const std::string& b : mlSplitAddresses(bcc)) recipients.push_back(b);
            // The default sender stands in only for the envelope; the mail was built with from as
            // given. Line ends become CR LF before the upload size is taken.
            gComponent->send(from.empty() ? std::string(kSmtpDefaultSender) : from, recipients, mlCrLfLines(message));
        }
        // Reached for a build error as well as a transfer error, since both end in errorText. An
        // empty return value means the mail was sent.
        if (!gSmtp.errorText.empty() && addToErrLog > 0)
            mailQueueAdd(gComponent->server(), gComponent->login(), gComponent->password(), body, subject, from, to,
                         toName, bcc, gComponent->needLogin(), attachments, gSmtp.errorText);
        return gSmtp.errorText;
    }
    gSmtp.errorText = kSmtpNotConnected;
    if (!gSmtp.connectError.empty()) gSmtp.errorText += ": " + gSmtp.connectError;
    if (addToErrLog > 0)
        mailQueueAdd(gSmtp.server, gSmtp.login, gSmtp.password, body, subject, from, to, toName, bcc, gSmtp.needLogin,
                     attachments, gSmtp.errorText);
    return gSmtp.errorText;
}

void smtpDisConnect() {
    // The connected flag stays set, so the next send passes its test and opens a new connection by
    // itself.
    if (gSmtp.connected && gComponent) gComponent->disconnect();
}

void smtpSetSendMode(int mode) {
    // Only mode 2 acts. The component is kept, but later sends take the not-connected branch until
    // smtpConnect succeeds again.
    if (mode == 2) gSmtp.connected = false;
}

void smtpReset() {
    // Without a component smtpSendMail cannot transfer anything, and the settings kept for
    // queueing are cleared too, so smtpConnect has to come first again.
    gComponent.reset();
    gSmtp = SmtpState{};
}
