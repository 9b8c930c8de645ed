// The benchmarks' database set-up (see benchdb.h).
#include "benchdb.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/partext.h"
#include "persist/access.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "storefix.h"

namespace benchdb {

bool smallRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--small") == 0) return true;
    return false;
}

// The loop stops one short of the end, so a closing --records with no value after it is ignored.
// Text that atoi reads as 0 gives 10, while fallback is returned as it is, even below 10.
int recordsArgument(int argc, char** argv, int fallback) {
    int n = fallback;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--records") == 0) n = std::max(10, std::atoi(argv[i + 1]));
    return n;
}

// The store file lives inside dir, which by default is deleted with its QTemporaryDir, so the
// caller keeps dir alive while the store is in use.
const StrovaneApi* openStore(const QTemporaryDir& dir) {
    const StrovaneApi* api = strovaneApi();
    if (api == nullptr || !dir.isValid()) {
        std::fprintf(stderr, "no store library or temporary folder\n");
        return nullptr;
    }
    const std::string path = (dir.path() + "/bench.db").toStdString();
    api->ffCreate(path.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    api->ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    createEl(*api, std::string(4, '\0'));
    return api;
}

int32_t reserve(const StrovaneApi& api) {
    std::string b;
    storefix::putInt32(b, 0x60000001);
    storefix::putInt32(b, 0);
    return createEl(api, b);
}

// For i = 10, field 0 gives "Name 70", field 4 gives "20.5" and field 6 gives "2024-02-17".
std::string fieldText(int32_t i, int f) {
    if (f < 3) return "Name " + std::to_string(i * 7 + f);
    if (f < 6) return std::to_string(i * (f - 2)) + ".5";
    // The day stays within 1..28 and the month within 1..9, so the date exists in every month and
    // the fixed "0" before the month fits.
    const int day = 1 + (i + f) % 28;
    return std::string("2024-0") + std::to_string(1 + i % 9) + (day < 10 ? "-0" : "-") + std::to_string(day);
}

void makeForm() {
    Head.formCount = 1;
    FormRec& f = FormsTable[1];
    // Clearing the slot empties its elements, so a second call does not append to the first call's
    // fields.
    f = FormRec{};
    f.id = kForm;
    f.name = "Bench";
    for (int k = 1; k <= kFields; ++k) {
        ElementRec e;
        e.id = k;
        e.kind = ekText;
        e.name = "F" + std::to_string(k);
        e.left = 100;
        e.top = 100 + 400 * k;
        e.width = 3000;
        e.height = 300;
        // k is one above fieldText's f: element 4 takes f = 3, the first number.
        ParSet(e.props, "ttype", k <= 3 ? "0" : k <= 6 ? "5" : "3");
        f.elements.push_back(e);
    }
    f.elementCount = kFields;
    f.nextElementId = kFields + 1;
    f.titleElementId = 1;
    f.designWidth = 6000;
    f.designHeight = 4000;
}

void makeTextForm() {
    Head.formCount = 1;
    // This is the slot makeForm fills too, so the later call of the two decides the form.
    FormRec& f = FormsTable[1];
    f = FormRec{};
    f.id = kTextForm;
    f.name = "Texts";
    for (int k = 1; k <= kTextFields; ++k) {
        ElementRec e;
        e.id = k;
        e.kind = ekText;
        e.name = "T" + std::to_string(k);
        e.left = 100;
        e.top = 100 + 400 * k;
        e.width = 3000;
        e.height = 300;
        ParSet(e.props, "ttype", "0");
        f.elements.push_back(e);
    }
    f.elementCount = kTextFields;
    f.titleElementId = 1;
    f.designWidth = 6000;
    // The last field starts at 8100 and ends at 8400, inside this height.
    f.designHeight = 9000;
}

void logInAdmin() {
    GroupRec admins;
    admins.id = 1;
    admins.name = "Admins";
    admins.access = 3;
    GroupList.items = {admins};
    GroupList.count = 1;
    UserRec user;
    user.id = 1;
    user.groupId = 1;
    user.login = "bench";
    user.active = 1;
    UserList.items = {user};
    UserList.count = 1;
    neUpdateUserGroupIndexes();
    // This is the user's position in UserList.items, not the id, which is 1.
    CurrentUserIndex = 0;
}

}  // namespace benchdb
