// The outside-call, message, network and FTP actions.
#include "outsideactions.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <vector>

#include "consent.h"
#include "core/codec.h"
#include "core/ipc.h"
#include "core/services.h"
#include "dispatcher.h"
#include "persist/dbsession.h"
#include "persist/nethooks.h"
#include "variables.h"

namespace {

// ---- the library cache ------------------------------------------------------

struct LibraryCloser {
    void operator()(void* handle) const {
        if (handle) dlclose(handle);
    }
};

struct LoadedLibrary {
    QString key;  // the name as called, lower-cased
    std::unique_ptr<void, LibraryCloser> handle;
};

std::vector<LoadedLibrary>& loadedLibraries() {
    static std::vector<LoadedLibrary> libraries;
    return libraries;
}

// The question lines of the consent gates (text 514).
constexpr int kDllQuestionLine = 2;
constexpr int kSendMsgQuestionLine = 3;
// The share port when none is given.
constexpr int32_t kDefaultSharePort = 6420;

// The file of library in the plugins folder, "" when the name is not a
// plain file name or no such file exists there.
QString pluginFile(const std::string& library) {
    const QString name = codecToQString(library);
    if (name.isEmpty() || name.contains('/') || name.contains('\\') ||
        name.contains(QStringLiteral("..")))
        return {};
    const QString data = suUserDataFolder();
    if (data.isEmpty()) return {};
    const QString folder = data + QStringLiteral("plugins/");
    QStringList candidates{name};
    if (name.endsWith(QStringLiteral(".dll"), Qt::CaseInsensitive))
        candidates << name.chopped(4) + ".so";
    for (const QString& candidate : candidates) {
        const QFileInfo info(folder + candidate);
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

void libraryMessage(const std::string& text) {
    suMsgBox(text, vbCritical | vbOKOnly);
}

// The loaded library of that name, loading it when needed; null after
// telling why not.
void* libraryHandle(const std::string& library) {
    const QString key = codecToQString(library).toLower();
    std::vector<LoadedLibrary>& cache = loadedLibraries();
    for (const LoadedLibrary& l : cache)
        if (l.key == key) return l.handle.get();
    const QString file = pluginFile(library);
    if (file.isEmpty()) {
        libraryMessage("Library DLL not Found.");
        return nullptr;
    }
    if (static_cast<int>(cache.size()) >= kMaxLoadedLibraries) {
        libraryMessage("error No more than " + std::to_string(kMaxLoadedLibraries) +
                       " libraries can be loaded at once.");
        return nullptr;
    }
    void* handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        libraryMessage(std::string("error ") + (why ? why : "the library could not be loaded."));
        return nullptr;
    }
    cache.push_back({key, std::unique_ptr<void, LibraryCloser>(handle)});
    return handle;
}

// ---- the actions ------------------------------------------------------------

void dllAction(ActionCall& call) {
    call.result.clear();
    const std::string library = bbExpanded(call, 0);
    const std::string function = bbExpanded(call, 1);
    const std::string first = bbExpanded(call, 2);
    const std::string second = bbExpanded(call, 3);
    // Calling into a library runs its code with the user's rights: only
    // with the user's leave for this database, named in the question.
    if (!bbAskConsent(kGateDll, library + ", " + function, kDllQuestionLine)) return;
    call.result = actCallLibrary(library, function, first, second);
}

void sendMsgAction(ActionCall& call) {
    const int32_t target = bbLong(bbExpanded(call, 0));
    const int32_t number = bbLong(bbExpanded(call, 2));
    const std::string last = bbExpanded(call, 3);
    if (!bbAskConsent(kGateSendMsg, std::to_string(target), kSendMsgQuestionLine)) return;
    const bool sent = bbModeWord(call.p[1]) == "cop"
                          ? sysSendCopyData(target, number, last)
                          : sysSendUserMessage(target, number, bbLong(last));
    if (!sent)
        bbLogScriptError("The message could not be delivered to " + std::to_string(target) + ".");
}

void notifyAction(ActionCall& call) {
    const std::string text = bbExpanded(call, 0);
    const std::string button = bbExpanded(call, 1);
    const std::string pars = bbExpanded(call, 2);
    if (NotificationSink* sink = notificationSink())
        sink->notify(text, "script", button, pars, false);
}

void netMsgAction(ActionCall& call) {
    const char sep = '\x08';
    const std::string text = "msg" + std::string(1, sep) + bbExpanded(call, 0) + sep + call.p[1] +
                             sep + bbExpanded(call, 2);
    NetHooks& net = netHooks();
    const int mode = neNetMode();
    if (mode == kNetServer) {
        if (net.netToOther) net.netToOther(0, "DBCH", text);
    } else if (mode == kNetClient) {
        // A "DBCH" message to the server, which relays it to its clients.
        if (net.netSendChange) net.netSendChange(text, false);
    }
}

void shareAction(ActionCall& call) {
    if (neNetMode() != kNetLocal) return;
    int32_t port = bbLong(call.p[0]);
    if (port == 0) port = kDefaultSharePort;
    if (const auto& share = netHooks().share) share(port);
    call.result = neNetMode() == kNetServer ? "1" : "0";
}

}  // namespace

std::string actCallLibrary(const std::string& library, const std::string& function,
                           const std::string& first, const std::string& second) {
    void* handle = libraryHandle(library);
    if (!handle) return {};
    dlerror();
    void* symbol = function.empty() ? nullptr : dlsym(handle, function.c_str());
    if (!symbol) {
        libraryMessage("Function not found in " + library);
        return {};
    }
    using LibraryFunction = void (*)(const char*, const char*, char*);
    const auto call = reinterpret_cast<LibraryFunction>(symbol);
    std::vector<char> answer(kLibraryAnswerSize, '\0');
    call(first.c_str(), second.c_str(), answer.data());
    // An answer of 1,000,000 bytes ends at the buffer's last byte; one that
    // overwrote even that has no end and gives nothing.
    const auto* end = static_cast<const char*>(std::memchr(answer.data(), '\0', answer.size()));
    if (!end) return {};
    return std::string(answer.data(), static_cast<size_t>(end - answer.data()));
}

void actFreeLibraries() {
    loadedLibraries().clear();
}

int actLoadedLibraryCount() {
    return static_cast<int>(loadedLibraries().size());
}

void bbInstallOutsideActions() {
    bbRegisterAction("dll", dllAction);
    bbRegisterAction("sendmsg", sendMsgAction);
    bbRegisterAction("notify", notifyAction);
    bbRegisterAction("netmsg", netMsgAction);
    bbRegisterAction("share", shareAction);
    bbRegisterAction("deshare", [](ActionCall&) {
        if (const auto& stop = dbSessionHooks().netStop) stop();
    });
}
