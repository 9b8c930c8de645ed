// The last message of a job, built from its outcome: each job's name against
// each end it can meet (done, Cancel, a full disk, another error, a refused
// row, refused before it ran), checking the words and the icon; and the
// telling through the message service.
#include "core/joboutcome.h"

#include <gtest/gtest.h>

#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "paths/testpaths.h"

namespace {

class JobOutcomeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
    }
};

struct Case {
    const char* what;
    JobOutcome outcome;
    std::string text;  // the whole message, lines joined by CR LF
    int icon;
};

JobOutcome make(JobName job, JobEnd end, std::string wrote, JobKept kept, std::vector<JobCount> counts,
                std::string error = {}, std::string why = {}) {
    JobOutcome o;
    o.name = jobName(job);
    o.end = end;
    o.wrote = std::move(wrote);
    o.kept = kept;
    o.counts = std::move(counts);
    o.error = std::move(error);
    o.refusedWhy = std::move(why);
    return o;
}

TEST_F(JobOutcomeTest, EveryJobSaysHowItEnded) {
    const JobCount exported{"Rows exported: [*].", 2};
    const JobCount none{"Rows exported: [*].", 0};
    const JobCount refused{"Rows the table refused: [*].", 1, true};
    const JobCount imported{"Rows imported: [*].", 3};
    const JobCount notStored{"Values not stored: [*].", 0, true};
    const Case cases[] = {
        // An export to an outside database.
        {"export done", make(JobName::Export, JobEnd::Done, "/t/out.db", JobKept::NotTold, {exported}),
         "The export is done.\r\nRows exported: 2.", vbInformation},
        {"export cancelled", make(JobName::Export, JobEnd::Cancelled, "/t/out.db", JobKept::Nothing, {none}),
         "The export was cancelled.\r\nNothing was written to /t/out.db; it is as it was.\r\nRows exported: 0.",
         vbInformation},
        {"export on a full disk", make(JobName::Export, JobEnd::DiskFull, "/t/out.db", JobKept::Nothing, {none}),
         "The export stopped because the disk holding /t/out.db is full. Free some space and run it again.\r\n"
         "Nothing was written to /t/out.db; it is as it was.\r\nRows exported: 0.",
         vbCritical},
        {"export into a folder that does not exist",
         make(JobName::Export, JobEnd::Failed, "/t/nodir/k.csv", JobKept::NoFile, {none},
              "the folder /t/nodir does not exist"),
         "The export stopped: the folder /t/nodir does not exist.\r\nNothing was written: there is no file "
         "/t/nodir/k.csv.\r\nRows exported: 0.",
         vbCritical},
        {"export with a refused row",
         make(JobName::Export, JobEnd::Done, "/t/out.db", JobKept::NotTold, {exported, refused}, {},
              "19, UNIQUE constraint failed: o.ord."),
         "The export is done.\r\nRows exported: 2.\r\nRows the table refused: 1.\r\n"
         "Why: 19, UNIQUE constraint failed: o.ord",
         vbExclamation},
        {"export stopped by another error",
         make(JobName::Export, JobEnd::Failed, "/t/out.db", JobKept::Nothing, {none}, "1, no such table: o"),
         "The export stopped: 1, no such table: o.\r\nNothing was written to /t/out.db; it is as it was.\r\n"
         "Rows exported: 0.",
         vbCritical},
        // An import into this database: what it stored before a stop stays.
        {"import done", make(JobName::Import, JobEnd::Done, "/d/demo.zqd", JobKept::NotTold, {imported, notStored}),
         "The import is done.\r\nRows imported: 3.\r\nValues not stored: 0.", vbInformation},
        {"import on a full disk",
         make(JobName::Import, JobEnd::DiskFull, "/d/demo.zqd", JobKept::NotTold, {imported, notStored}),
         "The import stopped because the disk holding /d/demo.zqd is full. Free some space and run it again.\r\n"
         "Rows imported: 3.\r\nValues not stored: 0.",
         vbCritical},
        // A backup copy, printing, the check and the optimisation name no rows.
        {"backup on a full disk", make(JobName::BackupCopy, JobEnd::DiskFull, "/b/copy.zqd", JobKept::Nothing, {}),
         "The backup copy stopped because the disk holding /b/copy.zqd is full. Free some space and run it "
         "again.\r\nNothing was written to /b/copy.zqd; it is as it was.",
         vbCritical},
        {"printing cancelled", make(JobName::Printing, JobEnd::Cancelled, "", JobKept::Nothing, {}),
         "Printing was cancelled.\r\nNothing was written.", vbInformation},
        {"check done", make(JobName::Check, JobEnd::Done, "", JobKept::NotTold, {}), "The check is done.",
         vbInformation},
        {"optimisation on a full disk, nothing named",
         make(JobName::Optimisation, JobEnd::DiskFull, "", JobKept::NotTold, {}),
         "The optimisation stopped because the disk is full. Free some space and run it again.", vbCritical},
        // Parser runs, the restore, the conversion and the rescue: their
        // names come from the language file like the others.
        {"parser run with a block that did not fit",
         make(JobName::ParserRun, JobEnd::Done, "/d/demo.zqd", JobKept::NotTold,
              {{"New records made by the parser: [*].", 3}, {"Blocks that did not fit the parser's fields: [*].", 1, true}}),
         "The parser run is done.\r\nNew records made by the parser: 3.\r\n"
         "Blocks that did not fit the parser's fields: 1.",
         vbExclamation},
        {"restore on a full disk",
         make(JobName::Restore, JobEnd::DiskFull, "/d/demo.zqd", JobKept::NotTold,
              {{"Records restored into a new folder: [*].", 0}}),
         "The restore stopped because the disk holding /d/demo.zqd is full. Free some space and run it again.\r\n"
         "Records restored into a new folder: 0.",
         vbCritical},
        {"conversion stopped by another error",
         make(JobName::UnicodeConversion, JobEnd::Failed, "/d/demo.zqd-before-unicode", JobKept::Nothing, {},
              "input/output error"),
         "The conversion to Unicode text stopped: input/output error.\r\n"
         "Nothing was written to /d/demo.zqd-before-unicode; it is as it was.",
         vbCritical},
        {"rescue done", make(JobName::Rescue, JobEnd::Done, "", JobKept::NotTold, {}), "The rescue is done.",
         vbInformation},
        // A job refused before it wrote anything is not run, with why; no
        // count follows that would read as if it had run.
        {"import refused",
         make(JobName::Import, JobEnd::NotRun, "", JobKept::NotTold, {},
              "The open database has no form like Projects: import the form first."),
         "The import was not run.\r\nThe open database has no form like Projects: import the form first.",
         vbExclamation},
        {"import of a file with a wrong password",
         make(JobName::Import, JobEnd::Failed, "", JobKept::NotTold, {}, "wrong password or damaged file"),
         "The import stopped: wrong password or damaged file.", vbCritical},
        {"refused without words", make(JobName::ParserRun, JobEnd::NotRun, "", JobKept::NotTold, {}),
         "The parser run was not run.", vbExclamation},
        // A job that names nothing of itself.
        {"nameless job", JobOutcome{}, "The job is done.", vbInformation},
    };
    for (const Case& c : cases) {
        const JobMessage m = jobOutcomeMessage(c.outcome);
        EXPECT_EQ(m.text, c.text) << c.what;
        EXPECT_EQ(m.icon, c.icon) << c.what;
        // Only a job that ran to its end says so.
        EXPECT_EQ(m.text.find("done") != std::string::npos, c.outcome.end == JobEnd::Done) << c.what;
    }
}

// What the damage took: the check and the rescue say in their first line
// how many records were lost, name the first of them (by their folder and
// title where known), count the rest and the other parts, with the
// warning icon; a job that lost nothing says it is done as before.
TEST_F(JobOutcomeTest, LossesToTheDamageAreToldInTheFirstLineAndTheIcon) {
    const auto lost = [](JobName job, int64_t records, std::vector<std::string> named,
                         std::vector<std::string> other) {
        JobOutcome o = make(job, JobEnd::Done, "", JobKept::NotTold, {});
        o.lost.records = records;
        o.lost.named = std::move(named);
        o.lost.other = std::move(other);
        return o;
    };
    const std::vector<std::string> nine = {"record 11 of Clients", "record 12 of Clients", "record 13 of Clients",
                                           "record 14 of Clients", "record 15 of Clients", "record 16 of Clients",
                                           "record 17 of Orders",  "record 18 of Orders",  "record 19 of Orders"};
    const Case cases[] = {
        {"check: one record lost, named with its title and folder",
         lost(JobName::Check, 1, {"record 40 \"Smith\" of Clients"}, {}),
         "The check is done, but 1 record was lost to the damage.\r\n"
         "Lost to the damage: record 40 \"Smith\" of Clients.",
         vbExclamation},
        {"rescue: nine records lost, the first five named, other parts counted",
         lost(JobName::Rescue, 9, nine, {"7 other parts whose kind the damage hides"}),
         "The rescue is done, but 9 records were lost to the damage.\r\n"
         "Lost to the damage: record 11 of Clients, record 12 of Clients, record 13 of Clients, record 14 of "
         "Clients, record 15 of Clients and 4 more records; 7 other parts whose kind the damage hides.",
         vbExclamation},
        {"rescue: records counted whose numbers the damage took", lost(JobName::Rescue, 2, {}, {}),
         "The rescue is done, but 2 records were lost to the damage.\r\nLost to the damage: 2 records.",
         vbExclamation},
        {"rescue: one named, one more counted", lost(JobName::Rescue, 2, {"record 5 of F3"}, {}),
         "The rescue is done, but 2 records were lost to the damage.\r\n"
         "Lost to the damage: record 5 of F3 and 1 more record.",
         vbExclamation},
        {"rescue: no record lost, a folder and parts lost",
         lost(JobName::Rescue, 0, {}, {"1 folder", "3 parts whose kind the damage hides"}),
         "The rescue is done, but parts of the database were lost to the damage.\r\n"
         "Lost to the damage: 1 folder, 3 parts whose kind the damage hides.",
         vbExclamation},
        {"rescue: nothing lost", lost(JobName::Rescue, 0, {}, {}), "The rescue is done.", vbInformation},
    };
    for (const Case& c : cases) {
        const JobMessage m = jobOutcomeMessage(c.outcome);
        EXPECT_EQ(m.text, c.text) << c.what;
        EXPECT_EQ(m.icon, c.icon) << c.what;
    }
    // A stop keeps its own first line; what was lost before it is told.
    JobOutcome stopped = lost(JobName::Rescue, 1, {"record 5 of F3"}, {});
    stopped.end = JobEnd::Cancelled;
    const JobMessage m = jobOutcomeMessage(stopped);
    EXPECT_EQ(m.text, "The rescue was cancelled.\r\nLost to the damage: record 5 of F3.");
    EXPECT_EQ(m.icon, vbExclamation);
}

// A job done with the message turned off is not told; a stop, a Cancel or a
// refused row always is, through the message service with its icon.
TEST_F(JobOutcomeTest, TellingHonoursTheQuietOptionOnlyForAJobDoneWholly) {
    kzmtest::FakeMessageBox box;
    JobOutcome o;
    o.name = jobName(JobName::Export);
    o.quietWhenDone = true;
    EXPECT_EQ(jobTellOutcome(o), 0);
    EXPECT_TRUE(box.messages().empty());

    o.counts = {{"Rows the table refused: [*].", 1, true}};
    box.expect("The export is done.", vbOK);
    EXPECT_EQ(jobTellOutcome(o), vbOK);
    o.counts.clear();
    for (const JobEnd end : {JobEnd::Cancelled, JobEnd::DiskFull, JobEnd::Failed, JobEnd::NotRun}) {
        o.end = end;
        box.expect("The export", vbOK);
        EXPECT_EQ(jobTellOutcome(o), vbOK);
    }
    ASSERT_EQ(box.messages().size(), 5u);
    EXPECT_EQ(box.messages()[0].buttons, vbOKOnly + vbExclamation);
    EXPECT_EQ(box.messages()[1].buttons, vbOKOnly + vbInformation);
    EXPECT_EQ(box.messages()[2].buttons, vbOKOnly + vbCritical);
    EXPECT_EQ(box.messages()[4].buttons, vbOKOnly + vbExclamation);
}

}  // namespace
