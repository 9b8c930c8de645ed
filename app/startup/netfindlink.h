// A client's Find run by its server: the find window's search joined to the
// network's request. On the server, a client's search becomes the find
// window's walk in slices; on a client, the find window asks the server.
#pragma once

struct FindSettings;
struct NetFindAsk;

// The request of a search and the search of a request (the form by its id
// on the wire: an index is this program's own).
NetFindAsk suFindAskOf(const FindSettings& settings, int maxHitRecords);
FindSettings suFindSettingsOf(const NetFindAsk& ask);

// Registers both halves (netFindHooks().start and fdElsewhere()).
void suInstallNetFind();
