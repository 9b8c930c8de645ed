// A client's Find run by its server (see netfindlink.h).
#include "startup/netfindlink.h"

#include <memory>

#include "net/netfind.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recordpack.h"
#include "queries/findsearch.h"

// Writes a search in the form that suFindSettingsOf reads back on the server. Terms, options and
// folder are copied as they are; the form index is translated to an id.
NetFindAsk suFindAskOf(const FindSettings& settings, int maxHitRecords) {
    NetFindAsk ask;
    ask.terms = settings.terms.terms;
    ask.andNext = settings.terms.andNext;
    ask.matchCase = settings.options.matchCase;
    ask.wholeWord = settings.options.wholeWord;
    ask.codePage = settings.options.codePage;
    ask.folderId = settings.folderId;
    ask.subfolders = settings.subfolders;
    const auto f = static_cast<size_t>(settings.formIndex);
    // The sign test stands before the table lookup because the cast turns a negative index into a
    // huge one. Index -1 goes out as id -1, which suFindSettingsOf turns back into index -1.
    ask.formId = settings.formIndex >= 0 && f < FormsTable.size() ? FormsTable[f].id : -1;
    ask.fieldId = settings.fieldId;
    ask.maxHitRecords = maxHitRecords;
    return ask;
}

FindSettings suFindSettingsOf(const NetFindAsk& ask) {
    FindSettings s;
    s.terms.terms = ask.terms;
    s.terms.andNext = ask.andNext;
    s.options.matchCase = ask.matchCase;
    s.options.wholeWord = ask.wholeWord;
    s.options.codePage = ask.codePage;
    s.folderId = ask.folderId;
    s.subfolders = ask.subfolders;
    // A form this database does not have matches no record.
    if (ask.formId == -1) {
        s.formIndex = -1;
    } else {
        // The range is tested before narrowing: an index of 40000 would wrap to -25536 as int16_t.
        // An unknown form must not become -1 either, since that value stands for a request that
        // names no form.
        const int32_t index = frFormIndex(ask.formId);
        s.formIndex = index >= 1 && index <= INT16_MAX ? static_cast<int16_t>(index) : INT16_MAX;
    }
    s.fieldId = ask.fieldId;
    return s;
}

void suInstallNetFind() {
    netFindHooks().start = [](const NetFindAsk& ask) -> NetFindStepper {
        // The search is shared, so it lives as long as the stepper or a copy of it, and each call
        // goes on from where the last slice stopped.
        auto run = std::make_shared<FindSlices>(suFindSettingsOf(ask), ask.maxHitRecords);
        return [run](int budgetMs, std::vector<NetFindHit>& hits, NetFindTally& tally) {
            std::vector<std::pair<RecordRec, std::string>> found;
            // Hits of this slice are appended to what the caller already holds, while the tally is
            // replaced whole by the walk's figures. Those are read after the step so that they
            // include this slice.
            const bool more = run->step(budgetMs, found);
            for (const auto& [record, text] : found)
                hits.push_back(NetFindHit{record.id, text, netRecordToData(record)});
            const FindWalk& w = run->walk();
            tally = NetFindTally{w.visited, w.total, w.hits, w.hitRecords};
            return more;
        };
    };
    fdElsewhere() = [](const FindSettings& settings, int32_t maxHitRecords, const FindElsewhere& there,
                       FindCounts& counts) {
        NetFindClientHooks hooks;
        // The record comes along; one that does not unpack is read.
        hooks.hit = [&there](const NetFindHit& hit) {
            RecordRec record;
            // The unpacked record is used only when its id is the hit's own; otherwise the handler
            // gets a null pointer. The pointer is to a local, so it is good only during the call.
            const bool sent = netDataToRecord(hit.packed, record) && record.id == hit.id;
            return !there.hit || there.hit(hit.id, hit.text, sent ? &record : nullptr);
        };
        hooks.stopAsked = there.stopAsked;
        hooks.progress = [&there](const NetFindTally& t) {
            if (there.progress) there.progress(FindCounts{t.visited, t.total, t.hits, t.hitRecords});
        };
        NetFindTally tally;
        int32_t end = 0;
        // The hooks hold references to the caller's handlers, so they must not be used once this
        // function has returned.
        const NetFindOutcome outcome = netRequestFind(suFindAskOf(settings, maxHitRecords), hooks, tally, end);
        // False tells the find window that no server ran the search; counts is then left as it
        // was.
        if (outcome == NetFindOutcome::NotServed) return false;
        counts = FindCounts{tally.visited, tally.total, tally.hits, tally.hitRecords};
        return true;
    };
}
