// Every export, import, backup, print and maintenance job tells how it
// ended through the one routine for a job's last message
// (core/joboutcome.h). The class is found by what a job does: the sources
// under app/ are scanned for long work (the progress panel, Cancel, the
// store's bulk batches, the long-work runner, the check window) and for
// files written for the user or copies of the database. Each file that
// does either names, in kJobs, the routine where its job ends (its body
// calls jobTellOutcome or jobOutcomeMessage, or one of the job tellers
// below that do, and shows no information message of its own beside), or
// is in kNotJobs with the reason it is no job of the class. A file that
// starts doing such work outside both tables fails here, and so does a row
// whose file or routine is gone. In a job's file every message box that is
// no question and not the job's outcome is a refusal or an end told on its
// own: it is listed in kOwnMessages with why it may stand, else the check
// fails (a refused job is told as not run through the routine).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "paths/testpaths.h"

namespace {

struct JobEnd {
    const char* file;
    const char* routine;  // where the job ends ("Class::name" or "name")
    const char* job;
};

// The jobs and the routine each ends in.
const std::vector<JobEnd> kJobs = {
    {"app/export/run.cpp", "toRunTemplate", "an export through a template into files"},
    {"app/import/imform.cpp", "ImForm::ImEx", "an import from or an export to an outside database"},
    {"app/import/recordimport.cpp", "ieImportRecords", "an import from another database of this program"},
    {"app/import/oldimport.cpp", "ieImportOldFile", "an import of a file of an old version"},
    {"app/actions/dbactions.cpp", "bbBackupDatabase", "a backup copy from a menu or an action"},
    {"app/reports/printerform.cpp", "PrinterForm::PrintButt_Click", "printing (on paper or into a PDF file)"},
    {"app/dbadmin/dboptim.cpp", "dpOptimizeDb", "the optimisation"},
    {"app/dbadmin/dbcheck.cpp", "dpCheckDatabase", "the check and its repairs"},
    {"app/dbadmin/dbrescue.cpp", "dpRescueOpenDatabase", "the rescue of a damaged database"},
    {"app/startup/damaged.cpp", "suCheckAndRepairFile", "the check and repair of a copy of a database that cannot be opened"},
    {"app/startup/damaged.cpp", "suDamagedDatabase", "the copy the check and repair works on, refused when it cannot be made"},
    {"app/startup/damaged.cpp", "suRescueFile", "the rescue of a database that cannot be opened"},
    {"app/dbadmin/dbrestore.cpp", "dpRestoreRecords", "the restore of records"},
    {"app/dbadmin/dbunicode.cpp", "dpConvertToUnicode", "the conversion to Unicode text"},
    {"app/dbadmin/dbstruct.cpp", "StructExportToFile", "the structure report written to a file"},
    {"app/parsers/parseengine.cpp", "finishRun", "a parser run that makes records"},
    {"app/parsers/parsesources.cpp", "psRun", "a parser run from its source"},
};

// Routines of the jobs that build or tell the outcome themselves (each is
// checked to call the routine).
const std::map<std::string, const char*> kTellers = {
    {"tellFileRunEnd", "app/export/run.cpp"},     {"psTellRunEnd", "app/parsers/parseengine.cpp"},
    {"dpCheckOutcome", "app/dbadmin/dbcheck.cpp"}, {"dpRescueOutcome", "app/dbadmin/dbrescue.cpp"},
    {"RunOutcome", "app/import/imform.cpp"},      {"tellPdfNotWritten", "app/reports/reppdf.cpp"},
    {"repEndPrintout", "app/reports/repprintrun.cpp"},
};

// Files that do long work or write files and are no job of the class.
const std::map<std::string, const char*> kNotJobs = {
    // The machinery jobs use.
    {"app/core/longwork.cpp", "the long-work runner"},
    {"app/core/progress.cpp", "the progress panel's service"},
    {"app/core/stoprun.cpp", "the Cancel of stoppable runs"},
    {"app/core/safewrite.cpp", "the whole-file writer"},
    {"app/records/bulkwrite.cpp", "the store's bulk batches"},
    {"app/records/bulkfolder.cpp", "the bulk filling of a folder"},
    {"app/mainwin/deferred.cpp", "the main window's deferred progress"},
    {"app/dbadmin/dbcheckwin.cpp", "the check window itself; its jobs tell their end"},
    {"app/persist/dbclose.cpp", "the copy of the database; its callers tell how it ended"},
    {"app/export/docwriter.cpp", "the document writer of the export run"},
    {"app/mainwin/menus_print.cpp", "opening a database from the recent list shows the panel while it opens; "
                                    "the opening tells its own refusals"},
    // Parts of a job that the job's own end tells.
    {"app/dbadmin/dboptpage.cpp", "the optimisation's page (dpOptimizeDb tells the end)"},
    {"app/dbadmin/dbpurge.cpp", "the first phase of the optimisation (dpOptimizeDb tells the end)"},
    {"app/import/imruns.cpp", "the runs of the outside-database window (ImForm::ImEx tells the end)"},
    {"app/import/idfix.cpp", "the id fixing inside the import from another database (ieImportRecords tells the end)"},
    {"app/reports/repprint.cpp", "the print run's progress (PrinterForm tells the end)"},
    {"app/reports/reppages.cpp", "the print run's pages (PrinterForm tells the end)"},
    {"app/reports/repvalues.cpp", "the print run's values (PrinterForm tells the end)"},
    {"app/reports/slideform.cpp", "the results window closing the print run's progress"},
    // Runs started by scripts: the script gets the result and goes on.
    {"app/actions/attachactions.cpp", "a script's attachment file; the failure goes back to the script"},
    {"app/actions/fileactions.cpp", "a script's file write; the result goes back to the script"},
    {"app/actions/recactions.cpp", "a script's record changes in bulk"},
    {"app/actions/scriptrun.cpp", "a script's progress"},
    {"app/actions/specialactions.cpp", "a script's own progress bar"},
    {"app/core/sysfiles.cpp", "a script's copy of files"},
    {"app/formula/evaluator.cpp", "a formula's progress"},
    // Opening, sharing, mail and the windows' own commands.
    {"app/persist/dbopen.cpp", "opening a database"},
    {"app/persist/openfront.cpp", "opening a database"},
    {"app/persist/relations.cpp", "the relations' walk while a record shows"},
    {"app/persist/storedfiles.cpp", "storing a file in a record"},
    {"app/persist/filevalue.cpp", "a stored file saved out: one file, a failure told in its plain sentence"},
    {"app/import/upgrade.cpp", "the conversion of an older database as it opens; the opening tells it"},
    {"app/import/updatepkg.cpp", "an update package written beside the database; the package window tells it"},
    {"app/net/netchange.cpp", "sharing: change notices"},
    {"app/net/netdbaction.cpp", "sharing: a client's request to the server"},
    {"app/net/netshare.cpp", "sharing: starting to share"},
    {"app/mail/ftp.cpp", "mail and transfers: an upload"},
    {"app/mail/web.cpp", "mail and transfers: a download"},
    {"app/core/webget.cpp", "mail and transfers: a page fetched"},
    {"app/mail/mailsend.cpp", "mail and transfers: a sent mail filed"},
    {"app/mail/mailstore.cpp", "mail and transfers: the mail store"},
    {"app/mail/spell.cpp", "the spelling dictionary"},
    {"app/props/pgexport.cpp", "the test of a template's mail connection"},
    {"app/queries/findform.cpp", "find and replace"},
    {"app/queries/findsearch.cpp", "find and replace"},
    {"app/records/emptydb.cpp", "emptying folders"},
    {"app/records/folderops.cpp", "moving and copying folders"},
    {"app/records/gridops.cpp", "sorting and refreshing the grids"},
    {"app/records/queries.cpp", "running a query"},
    {"app/records/recadd.cpp", "adding records"},
    {"app/records/selection.cpp", "selecting records"},
    {"app/views/delcmds.cpp", "deleting records and folders"},
    {"app/views/foldertree.cpp", "the folder tree"},
    {"app/views/queryview.cpp", "showing a query's records"},
    {"app/views/reccmds.cpp", "record commands"},
    {"app/views/recordviews.cpp", "the record views"},
    {"app/designer/formcmds.cpp", "the designer's commands on forms"},
    {"app/scriptwin/scripthtml.cpp", "a script shown as a page from the session's temporary folder"},
    {"app/ui/errreport.cpp", "the error report the user saves"},
    {"app/wizards/netpages.cpp", "the link file of a shared database"},
    {"app/mainwin/consoledumps.cpp", "the debug console's dumps and copies"},
    {"app/mainwin/persecond.cpp",
     "the planned backup: it runs unattended, its end is told on the status line and the Backup page"},
};

// Messages a job's file shows beside its end that are no refusal of the
// job told on its own: by a snippet of the call's code (string literals are
// emptied), with the reason. Questions (Yes/No, OK/Cancel) and the job's
// own outcome (shown with the icon jobOutcomeMessage chose) need no row.
// Every other message box in a job's file is a refusal or an end told
// beside the routine: it goes through jobTellOutcome (a refused job is
// "not run", with why) or is listed here.
struct OwnMessage {
    const char* file;
    const char* snippet;
    const char* why;
};
const std::vector<OwnMessage> kOwnMessages = {
    {"app/export/run.cpp", "txtGet(1760, 0)", "the test run of a template shows the text it made"},
    {"app/import/imform.cpp", "txt(342, 0)", "the window's file chooser: a file that is not there is not taken"},
    {"app/import/imform.cpp", "ieOpenFailureText(", "the window's file chooser: a file that cannot be opened"},
    {"app/import/imform.cpp", "txt(337,", "the window's check of its map before a run may start"},
    {"app/parsers/parsesources.cpp", "told, vbInformation", "a sample's letters the database lacks, before a parser is made"},
    {"app/dbadmin/dbrestore.cpp", "suMsgBox(text, vbOKOnly)", "a record of an unknown form met by the restore; it goes on"},
    {"app/dbadmin/dboptim.cpp", "txtGet(611, 3)", "a file the optimisation could not rename; the optimisation tells its end"},
    // Refusals before these jobs start, told in their own words.
    {"app/actions/dbactions.cpp", "txtGet(1850, 2)", "a backup copy refused while the database is shared"},
    {"app/actions/dbactions.cpp", "txtGet(511, 2)", "a backup copy refused onto the database itself"},
    {"app/reports/printerform.cpp", "kPfTextNoPrinter", "printing refused without a printer"},
    {"app/dbadmin/dboptim.cpp", "txtGet(431, 4)", "the optimisation refused for lack of disk space"},
};

// What a job does: long work or a file written for the user.
const std::regex& jobWork() {
    static const std::regex work(
        R"(\b(mwProgress|repProgress|offerCancel|suWriteFileWhole|suCopyFileWhole|neCopyDatabaseTo)\s*\()"
        R"(|\b(StoppableRun|BulkWrite|BulkFolderFill|LongWork|DbCheckForm)\b|\bSafeFile\s+\w+\s*\()");
    return work;
}

const std::regex& tellsEnd() {
    static const std::regex tells(R"(\b(jobTellOutcome|jobOutcomeMessage)\s*\()");
    return tells;
}

// The code of text without its comments and string literals.
std::string codeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            out += quote;
            for (++i; i < text.size() && text[i] != quote; ++i)
                if (text[i] == '\\') ++i;
            out += quote;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The body of the routine's definition in code ("" when there is none).
std::string bodyOf(const std::string& code, const std::string& routine) {
    const std::regex head("(^|\\n)[^\\n;]*\\b" + std::regex_replace(routine, std::regex("::"), "::") +
                          "\\s*\\([^;{]*\\)[^;{]*\\{");
    std::smatch m;
    if (!std::regex_search(code, m, head)) return {};
    const size_t open = static_cast<size_t>(m.position(0) + m.length(0)) - 1;
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{') ++depth;
        if (code[i] == '}' && --depth == 0) return code.substr(open, i - open + 1);
    }
    return {};
}

// The argument texts of every message box call in code.
std::vector<std::string> messageCalls(const std::string& code) {
    static const std::regex call(R"(\bsuMsgBox(Text)?\s*\()");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
        size_t i = static_cast<size_t>(it->position(0) + it->length(0));
        const size_t from = i;
        for (int depth = 1; i < code.size() && depth > 0; ++i) {
            if (code[i] == '(') ++depth;
            if (code[i] == ')') --depth;
        }
        out.push_back(code.substr(from, i - from));
    }
    return out;
}

bool callsATeller(const std::string& body) {
    if (std::regex_search(body, tellsEnd())) return true;
    for (const auto& [name, file] : kTellers)
        if (std::regex_search(body, std::regex("\\b" + name + "\\s*\\("))) return true;
    return false;
}

TEST(JobEndsCheck, EveryJobEndsThroughTheOneRoutineAndEveryLongWorkIsClassified) {
    std::map<std::string, std::string> code;
    for (const auto& [path, text] : kzmtest::sourceFiles("app", {".cpp"})) code[path] = codeOnly(text);

    std::set<std::string> jobFiles;
    for (const JobEnd& j : kJobs) jobFiles.insert(j.file);

    // Each file that does a job's work is classified, and each row's file
    // still does it.
    std::set<std::string> working;
    for (const auto& [path, text] : code) {
        if (!std::regex_search(text, jobWork())) continue;
        working.insert(path);
        EXPECT_TRUE(jobFiles.count(path) || kNotJobs.count(path))
            << path << " does long work or writes a file for the user: name the routine where its job ends in "
            << "kJobs (and end it through jobTellOutcome), or say in kNotJobs why it is no job";
    }
    for (const auto& [path, why] : kNotJobs)
        EXPECT_TRUE(working.count(path)) << path << " no longer does such work (" << why << "): take it out";

    // Each job ends through the routine, with no information message of
    // its own beside it.
    for (const JobEnd& j : kJobs) {
        SCOPED_TRACE(std::string(j.job) + " (" + j.file + ", " + j.routine + ")");
        ASSERT_TRUE(code.count(j.file)) << "the file is gone";
        EXPECT_TRUE(working.count(j.file)) << "the file no longer does a job's work";
        const std::string body = bodyOf(code[j.file], j.routine);
        ASSERT_FALSE(body.empty()) << "the routine is gone";
        EXPECT_TRUE(callsATeller(body)) << "the job's end is not told through jobTellOutcome";
        EXPECT_FALSE(std::regex_search(body, std::regex(R"(\bvbInformation\b)")))
            << "the job tells an end of its own beside the routine";
    }
    // A refusal of a job is told through the routine too ("not run", with
    // why): no message box in a job's file stands beside it unlisted.
    static const std::regex question(R"(\bvb(YesNo|OKCancel|YesNoCancel|RetryCancel|AbortRetryIgnore|Question)\b)");
    static const std::regex outcomeIcon(R"(\.icon\b)");
    std::set<const OwnMessage*> used;
    for (const std::string& file : jobFiles) {
        if (!code.count(file)) continue;
        for (const std::string& args : messageCalls(code[file])) {
            if (std::regex_search(args, question) || std::regex_search(args, outcomeIcon)) continue;
            const OwnMessage* row = nullptr;
            for (const OwnMessage& m : kOwnMessages)
                if (file == m.file && ("suMsgBox(" + args).find(m.snippet) != std::string::npos) row = &m;
            EXPECT_TRUE(row) << file << " shows a message of its own beside the job's end (" << args
                             << "): a refused job is told through jobTellOutcome as not run, with why; "
                             << "or say in kOwnMessages why it is no refusal of the job";
            if (row) used.insert(row);
        }
    }
    for (const OwnMessage& m : kOwnMessages)
        EXPECT_TRUE(used.count(&m)) << m.file << " no longer shows " << m.snippet << " (" << m.why << "): take it out";

    for (const auto& [name, file] : kTellers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(code.count(file));
        const std::string body = bodyOf(code[file], name);
        ASSERT_FALSE(body.empty()) << "the teller is gone from " << file;
        EXPECT_TRUE(std::regex_search(body, tellsEnd()) ||
                    std::regex_search(body, std::regex(R"(\bJobOutcome\b)")))
            << "the teller builds no outcome";
    }
}

}  // namespace
