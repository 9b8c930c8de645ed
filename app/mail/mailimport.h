// The mail import behind the action "import_outlook": mails of a folder of
// the local mail store are chosen (by the user, or every mail whose subject
// fits a mask), each turned into its tag text (mlMailTagText) and handed to
// the automatic parser run on the main window's current record (RecordNow);
// scripts of the parse steer the attachments and the moves through
// MailSteering (actions/specialactions.h). Processed mails are then moved
// to a target folder.
//
// Styles (first three letters of the style; "" is "all"): "all" joins the
// texts (separated by CR LF CR LF "***NEW_MESSAGE***" CR LF CR LF) and parses
// once; "one" parses each mail alone and handles its attachments right
// after its parse; any other style collects the texts, parses nothing,
// moves nothing and gives 0.
//
// Safety: the folder and mail ids come from stored parameters and scripts
// and resolve only inside the store (mailstore.h); attachments are saved
// into the run's temporary folder under a cleaned file name only.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "persist/model.h"

// What the import does to the current record; the defaults add the file
// with adAddFileToRecord and show the record again with frSetRecord (tests
// replace them).
struct MailImportSteps {
    // path: the saved attachment as the system keeps it (UTF-8).
    std::function<void(RecordRec& record, const std::string& path)> addFile;
    std::function<void(RecordRec& record)> showRecord;
    // The folder attachments are saved into. Default: the session's
    // temporary folder.
    std::function<QString()> tempFolder;
};
MailImportSteps& mailImportSteps();
void mailImportStepsReset();

// The caption of the mail chooser.
inline constexpr char kImportCaption[] = "Select e-mails to import";
// The separator of the joined texts of style "all".
inline constexpr char kNewMessageSeparator[] = "\r\n\r\n***NEW_MESSAGE***\r\n\r\n";

// Imports mails from folderFrom (a folder reference; without CR LF, or when
// its id finds no folder: the Inbox) and moves them to folderTo (none
// without CR LF, when not found, or when it is the source), parsing in
// style for record. The number of mails taken when the import was done
// (style "one": always once begun; "all": when the parser run took the
// text), else 0. Failures show their text (information box) and give 0.
int32_t oldOutlookGetIncomeMail(const std::string& folderFrom, const std::string& folderTo, const std::string& style,
                                const std::string& subjectMask, RecordRec& record);
