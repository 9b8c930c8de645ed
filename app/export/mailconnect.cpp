// Mail connection of export runs (see mailconnect.h).
#include "export/mailconnect.h"

#include "core/dblog.h"

bool toConnectMail(std::string&, const RecordRec&, const VarFrame&, bool) {
    txtDbLog("Connecting to mail service - failed", "Error");
    return false;
}
