// Writing a file for the user whole or not at all. Every file the program
// writes for a user (printouts, exports, mails and attachments saved out,
// templates, copies of the database, logs asked for) goes through here: the
// bytes go into a temporary file beside the target, are flushed and synced,
// and the temporary file is renamed over the target only when all of it
// reached the disk. A failure (full disk, no permission, a folder that is
// gone, an I/O error) leaves no partial file under the target's name, a
// file that had that name before stays as it was, and the failure reads as
// one plain sentence naming the file and the reason.
//
// The writes and syncs pass one process-wide fault plan (suSetFileWriteFault)
// so that tests make them fail as a full or failing disk does.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

// A planned failure of the writes or syncs made through SafeFile (tests).
struct FileWriteFault {
    enum class Step { none, write, sync };
    Step step = Step::none;
    // The error the step fails with (ENOSPC, EIO, ...).
    int error = 0;
    // A failing write first lets this many bytes of the file through (a
    // partly written file); every write after them fails.
    qint64 afterBytes = 0;
};
// Sets the plan for every SafeFile from now on (Step::none removes it).
void suSetFileWriteFault(const FileWriteFault& fault);

// One file being written. Open it, write through it (it is a QIODevice, so a
// QTextStream, a QPdfWriter or an image writer can write into it), then
// commit. Destroyed without a commit, the temporary file is removed and
// the target is untouched.
class SafeFile : public QIODevice {
public:
    explicit SafeFile(const QString& target);
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file beside the target (with the permissions
    // the target has, else the usual ones for a new file). The mode is
    // always unbuffered writing; false (with failure()) when it cannot be
    // made, for example because the folder does not exist.
    bool open(OpenMode mode = WriteOnly) override;
    // Flushes and syncs the temporary file and renames it over the target.
    // False (with failure()) when a write failed before or any step fails
    // now; the temporary file is removed then.
    bool commit();
    // For a writer that writes the temporary file by its path (a printer,
    // the store library's copy): after it is done, syncs what it wrote,
    // checks it with complete (when given: false means the writer stopped
    // short, told with the error one more block written to its file meets,
    // as on a full disk, else as an I/O error) and renames it
    // over the target. writerError is the system error the writer met, 0 if
    // none (then a failure it had is told as an I/O error).
    bool commitWrittenFile(const std::function<bool(const QString& path)>& complete = {}, int writerError = 0);
    // Removes the temporary file; the target stays as it was.
    void cancel();
    // The same for a failure met outside the file (the source of a copy
    // that cannot be read): failure() then tells it with error.
    void cancelWith(int error);

    const QString& target() const { return target_; }
    // The temporary file's path ("" before open()).
    const QString& tempPath() const { return temp_; }
    // The system error of the first failure, 0 while none.
    int systemError() const { return error_; }
    // "The file <target> was not saved: <reason>." ("" while nothing failed).
    std::string failure() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool syncAndRename(int fd);
    void closeFd();

    QString target_;
    QString temp_;
    int fd_ = -1;
    int error_ = 0;
    qint64 written_ = 0;
    bool committed_ = false;
};

// The plain sentence for a file that was not saved because of systemError
// (text 9741 line 2: "The file <path> was not saved: <reason>.").
std::string suFileNotSavedText(const QString& path, int systemError);
// The reason alone: that the file's folder does not exist (text 9741 line
// 3), else the system's words for systemError.
std::string suFileFailureReason(const QString& path, int systemError);

// Tells the user a failed write: one message box with the sentence, and an
// "error" line "<callerLabel> failed: <sentence>" in the database log.
void suTellFileNotSaved(const SafeFile& file, std::string_view callerLabel);

// Writes bytes as the whole file at path. On failure tells it and returns
// false; quiet, the sentence goes to failureOut for the caller to tell, or
// without one to the database log. errorOut (when given) receives the
// system error of the failure (ENOSPC for a full disk), 0 on success.
bool suWriteFileWhole(const QString& path, std::string_view bytes, std::string_view callerLabel, bool quiet = false,
                      std::string* failureOut = nullptr, int* errorOut = nullptr);

// Copies the file at source as the whole file at target, as
// suWriteFileWhole writes (a source that cannot be read is told as the
// target not saved, with the reason of the read).
bool suCopyFileWhole(const QString& source, const QString& target, std::string_view callerLabel, bool quiet = false,
                     std::string* failureOut = nullptr);
