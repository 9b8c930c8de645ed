// Salted argon2id hashes of user passwords (libsodium). The library is
// opened at the first hash or check of a hashed password instead of linked
// into the program, so that a start does not load it.
#include "userpass.h"

#include <sodium.h>

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/dynlib.h"
#include "model.h"

namespace {

// The routines the hashes use, named as libsodium names them.
#define KZM_SODIUM_ROUTINES(X) X(sodium_init) X(crypto_pwhash_str) X(crypto_pwhash_str_verify)
struct SodiumApi {
    KZM_SODIUM_ROUTINES(KZM_DYNLIB_MEMBER)
};

// The library opened and initialised at the first call; nullptr, then and
// on every later call, when it cannot be (the first such call logs why: a
// password is then neither hashed nor matched against a hash).
const SodiumApi* sodium() {
    static const SodiumApi* const api = [] {
        static const DynApi<SodiumApi> library(
            {"libsodium.so.23"}, [](DynLib& lib, SodiumApi& api) { KZM_SODIUM_ROUTINES(KZM_DYNLIB_BIND) },
            [](const SodiumApi& api) {
                return api.sodium_init() < 0 ? std::string("it could not be initialised") : std::string();
            });
        if (!library.routines())
            txtDbLog("The password library libsodium could not be loaded: " + library.error(), "error");
        return library.routines();
    }();
    return api;
}

std::string lowerForm(std::string_view s) { return cp::toLower(codecCodePage(), s); }

bool verifies(const std::string& hash, const std::string& lower) {
    return sodium()->crypto_pwhash_str_verify(hash.c_str(), lower.data(), lower.size()) == 0;
}

// The lower-case form entered had in the single-byte code page, for a hash
// made before the database was converted to UTF-8; "" when there is none
// (not UTF-8 now, only ASCII letters, or a letter that page lacks).
std::string singleByteLowerForm(std::string_view entered) {
    if (!codecIsUnicode()) return {};
    if (std::all_of(entered.begin(), entered.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return {};
    const QString typed = codecToQString(entered, cp::kUtf8);
    const int page = codecSingleBytePage();
    if (!codecUnfit(typed, page).isEmpty()) return {};
    return cp::toLower(page, codecFromQString(typed, page));
}

}  // namespace

bool neIsPasswordHash(std::string_view text) {
    return text.substr(0, 10) == "$argon2id$";
}

std::string neHashPassword(std::string_view password) {
    if (password.empty()) return {};
    const SodiumApi* api = sodium();
    if (!api) return {};
    const std::string lower = lowerForm(password);
    char out[crypto_pwhash_STRBYTES];
    if (api->crypto_pwhash_str(out, lower.data(), lower.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return out;
}

bool nePasswordMatches(std::string_view stored, std::string_view entered) {
    if (stored.empty() || entered.empty()) return stored.empty() && entered.empty();
    if (neIsPasswordHash(stored)) {
        if (!sodium()) return false;
        const std::string hash(stored);
        if (verifies(hash, lowerForm(entered))) return true;
        // The same letters as they were hashed before the conversion.
        const std::string before = singleByteLowerForm(entered);
        return !before.empty() && verifies(hash, before);
    }
    return cp::equalNoCase(codecCodePage(), stored, entered);
}

void neRehashPassword(std::string& stored) {
    if (stored.empty() || neIsPasswordHash(stored)) return;
    std::string hash = neHashPassword(stored);
    if (!hash.empty()) stored = std::move(hash);
}

bool neSetUserPassword(int32_t index, std::string_view password) {
    if (index < 0 || index >= UserList.count || static_cast<size_t>(index) >= UserList.items.size()) return false;
    std::string hash = neHashPassword(password);
    if (hash.empty() && !password.empty()) return false;
    UserList.items[static_cast<size_t>(index)].password = std::move(hash);
    return true;
}
