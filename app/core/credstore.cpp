// The user's own secrets: keyring or owner-only file (see credstore.h).
#include "core/credstore.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "core/dblog.h"
#include "core/dynlib.h"
#include "core/services.h"
#include "core/txtutil.h"

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

constexpr const char* kCredFileName = "credentials.txt";
constexpr mode_t kCredFileMode = 0600;
// How long the keyring check waits for the session bus to answer.
constexpr int kCredBusTimeoutMs = 1500;

bool& credFileOnly() {
    static bool fileOnly = false;
    return fileOnly;
}

// ---- The keyring --------------------------------------------------------

// libsecret is opened by the first question to the keyring, not linked: most
// runs keep no secret. The GLib, GIO and GObject routines it needs beside
// its own are bound through the same library, whose dependencies they are.
#define KZM_SECRET_ROUTINES(X)                                                                                   \
    X(secret_service_get_sync) X(secret_password_store_sync) X(secret_password_lookup_sync)                     \
        X(secret_password_clear_sync) X(secret_password_free) X(g_bus_get_sync) X(g_dbus_connection_call_sync) \
            X(g_variant_new) X(g_variant_get) X(g_variant_unref) X(g_clear_error) X(g_object_unref)

struct SecretApi {
    KZM_SECRET_ROUTINES(KZM_DYNLIB_MEMBER)
};

// The library's routines, opened at the first call; nullptr when it cannot
// be loaded (the keyring then counts as absent).
const SecretApi* credSecret() {
    static const SecretApi* const api = [] {
        static const DynApi<SecretApi> library(
            {"libsecret-1.so.0"}, [](DynLib& lib, SecretApi& api) { KZM_SECRET_ROUTINES(KZM_DYNLIB_BIND) });
        if (!library.routines())
            txtDebugLog("Keyring library not loaded, secrets go to the file: " + library.error(), "keyring");
        return library.routines();
    }();
    return api;
}

const SecretSchema* credSchema() {
    static const SecretSchema schema = {
        "org.kzmvn.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"ref", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// A session bus is there to ask: its address is set, or the per-user bus
// socket exists. Without one GLib would try to start a bus of its own.
bool credSessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// True when a Secret Service owns its name on the session bus now; the
// service is never started by the question.
bool credServiceRunning() {
    if (!credSessionBusKnown()) return false;
    const SecretApi* api = credSecret();
    if (!api) return false;
    GError* error = nullptr;
    GDBusConnection* bus = api->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        api->g_clear_error(&error);
        return false;
    }
    // A type string is a GVariantType (what G_VARIANT_TYPE gives unchecked).
    GVariant* reply = api->g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        api->g_variant_new("(s)", "org.freedesktop.secrets"), reinterpret_cast<const GVariantType*>("(b)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kCredBusTimeoutMs, nullptr, &error);
    gboolean owned = FALSE;
    if (reply) {
        api->g_variant_get(reply, "(b)", &owned);
        api->g_variant_unref(reply);
    }
    api->g_clear_error(&error);
    api->g_object_unref(bus);
    if (!owned) return false;
    SecretService* service = api->secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        api->g_clear_error(&error);
        return false;
    }
    api->g_object_unref(service);
    return true;
}

bool credKeyringAvailable() {
    if (credFileOnly()) return false;
    static const bool available = credServiceRunning();
    return available;
}

// The keyring routines below run only once credKeyringAvailable() loaded the
// library.
bool credKeyringStore(const CredKey& k, const std::string& secret) {
    const SecretApi& api = *credSecret();
    GError* error = nullptr;
    const std::string label = "KZM_VN " + k.kind + " password: " + k.user + "@" + k.server;
    const gboolean ok = api.secret_password_store_sync(
        credSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error, "kind",
        k.kind.c_str(), "server", k.server.c_str(), "user", k.user.c_str(), "ref", k.ref.c_str(), nullptr);
    api.g_clear_error(&error);
    return ok != FALSE;
}

std::optional<std::string> credKeyringRead(const CredKey& k) {
    const SecretApi& api = *credSecret();
    GError* error = nullptr;
    gchar* found = api.secret_password_lookup_sync(credSchema(), nullptr, &error, "kind", k.kind.c_str(), "server",
                                                   k.server.c_str(), "user", k.user.c_str(), "ref", k.ref.c_str(),
                                                   nullptr);
    api.g_clear_error(&error);
    if (!found) return std::nullopt;
    std::string secret(found);
    api.secret_password_free(found);
    return secret;
}

bool credKeyringForget(const CredKey& k) {
    const SecretApi& api = *credSecret();
    GError* error = nullptr;
    api.secret_password_clear_sync(credSchema(), nullptr, &error, "kind", k.kind.c_str(), "server",
                                   k.server.c_str(), "user", k.user.c_str(), "ref", k.ref.c_str(), nullptr);
    const bool ok = error == nullptr;
    api.g_clear_error(&error);
    return ok;
}

// ---- The owner-only file ------------------------------------------------

struct CredLine {
    CredKey key;
    std::string secret;
};

// Puts the file's mode right when anyone but its owner may read or write it.
void credFixMode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return;
    if ((st.st_mode & 07777) != kCredFileMode) ::chmod(path.c_str(), kCredFileMode);
}

// The kept lines; a line that does not read as five Base64 fields is
// skipped (and dropped at the next write).
std::vector<CredLine> credReadFile(const std::string& path) {
    std::vector<CredLine> lines;
    if (path.empty()) return lines;
    credFixMode(path);
    std::ifstream in(path, std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string f[5];
        if (!(fields >> f[0] >> f[1] >> f[2] >> f[3] >> f[4])) continue;
        // "-" stands for an empty field (Base64 of nothing is nothing).
        std::string v[5];
        for (int i = 0; i < 5; ++i) v[i] = f[i] == "-" ? std::string() : txtDecode(f[i]);
        lines.push_back({{v[0], v[1], v[2], v[3]}, v[4]});
    }
    return lines;
}

std::string credField(const std::string& value) { return value.empty() ? std::string("-") : txtEncode(value); }

// Writes the lines to a new owner-only file beside the old and renames it
// over; true when all of it reached the disk.
bool credWriteFile(const std::string& path, const std::vector<CredLine>& lines) {
    if (path.empty()) return false;
    std::string text = "# KZM_VN passwords of this user, readable by this user only.\n";
    for (const CredLine& l : lines)
        text += credField(l.key.kind) + " " + credField(l.key.server) + " " + credField(l.key.user) + " " +
                credField(l.key.ref) + " " + credField(l.secret) + "\n";
    const std::string temp = path + ".new";
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, kCredFileMode);
    if (fd < 0) return false;
    // The mode asked for at creation is narrowed by the umask, never widened;
    // set it outright.
    bool ok = ::fchmod(fd, kCredFileMode) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    credFixMode(path);
    return ok;
}

bool credFileStore(const CredKey& key, const std::string& secret) {
    const std::string path = credFilePath();
    std::vector<CredLine> lines = credReadFile(path);
    bool replaced = false;
    for (CredLine& l : lines) {
        if (l.key == key) {
            l.secret = secret;
            replaced = true;
        }
    }
    if (!replaced) lines.push_back({key, secret});
    return credWriteFile(path, lines);
}

std::optional<std::string> credFileRead(const CredKey& key) {
    for (const CredLine& l : credReadFile(credFilePath()))
        if (l.key == key) return l.secret;
    return std::nullopt;
}

bool credFileForget(const CredKey& key) {
    const std::string path = credFilePath();
    std::vector<CredLine> lines = credReadFile(path);
    const auto before = lines.size();
    std::erase_if(lines, [&](const CredLine& l) { return l.key == key; });
    return lines.size() == before || credWriteFile(path, lines);
}

CredHooks credDefaultHooks() {
    CredHooks h;
    h.ask = [](const CredQuestion&) -> std::optional<CredAnswer> { return std::nullopt; };
    return h;
}

}  // namespace

std::string credFilePath() {
    const QString folder = suUserDataFolder();
    if (folder.isEmpty()) return {};
    return QFile::encodeName(folder).toStdString() + kCredFileName;
}

CredPlace credPlace() {
    if (credKeyringAvailable()) return CredPlace::Keyring;
    return credFilePath().empty() ? CredPlace::None : CredPlace::File;
}

bool credStore(const CredKey& key, const std::string& secret) {
    if (credKeyringAvailable() && credKeyringStore(key, secret)) {
        // An older copy in the file would outlive a later change.
        credFileForget(key);
        return true;
    }
    return credFileStore(key, secret);
}

std::optional<std::string> credRead(const CredKey& key) {
    if (credKeyringAvailable()) {
        if (auto secret = credKeyringRead(key)) return secret;
    }
    return credFileRead(key);
}

bool credForget(const CredKey& key) {
    bool ok = true;
    if (credKeyringAvailable()) ok = credKeyringForget(key);
    return credFileForget(key) && ok;
}

std::string credNewRef() {
    std::random_device device;
    std::uniform_int_distribution<uint32_t> digit(0, 15);
    std::string ref;
    for (int i = 0; i < 16; ++i) ref += "0123456789abcdef"[digit(device)];
    return ref;
}

void credUseFileOnly(bool fileOnly) { credFileOnly() = fileOnly; }

CredHooks& credHooks() {
    static CredHooks hooks = credDefaultHooks();
    return hooks;
}

void credHooksReset() { credHooks() = credDefaultHooks(); }

std::optional<std::string> credObtain(const CredKey& key, const std::string& prompt) {
    if (auto kept = credRead(key)) return kept;
    const auto& ask = credHooks().ask;
    std::optional<CredAnswer> answer = ask ? ask(CredQuestion{key, prompt}) : std::nullopt;
    if (!answer) return std::nullopt;
    if (answer->remember) credStore(key, answer->secret);
    return answer->secret;
}
