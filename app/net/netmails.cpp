// The Mails tab's hooks (see netmails.h).
#include "net/netmails.h"

NetMailHooks& netMailHooks() {
    static NetMailHooks h;
    return h;
}

void netMailHooksReset() { netMailHooks() = NetMailHooks{}; }

NetMailEvents& netMailEvents() {
    static NetMailEvents e;
    return e;
}
