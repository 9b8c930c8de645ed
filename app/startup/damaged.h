// The window shown when a database cannot be opened because its file is
// damaged: says so in plain words and offers to check and repair a copy of
// it, to open one of the backup copies found beside it, or to cancel. The
// damaged file itself is never written to. Installed as
// openHooks().damagedDatabase.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class DamagedForm : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Cancel, Repair, OpenBackup, Rescue };

    // path: the damaged file; backups: the copies to offer (newest first);
    // repairedCopy: path is a copy the check has already repaired (no
    // second repair is offered).
    DamagedForm(const QString& path, const QStringList& backups, bool repairedCopy,
                QWidget* parent = nullptr);

    Choice choice() const { return choice_; }
    // The backup copy chosen ("" when none).
    QString chosenBackup() const;

    QLabel* MessageLab = nullptr;
    QLabel* BackupsLab = nullptr;
    QListWidget* BackupList = nullptr;
    QPushButton* RescueButt = nullptr;
    QPushButton* RepairButt = nullptr;
    QPushButton* OpenButt = nullptr;
    QPushButton* CancelButt = nullptr;

private:
    QStringList backups_;
    Choice choice_ = Choice::Cancel;
};

// Tells the user that the database at path is damaged and does what they
// choose: a rescued copy ("name-rescued.ext", beside it: everything that
// can still be read, see dbadmin/dbrescue.h) returned when the user opens
// it after the summary, a repaired copy ("name-repaired.ext", beside it)
// checked and returned, a backup copy returned, or "" for cancel.
QString suDamagedDatabase(const QString& path);

// Checks and repairs the database file at path, which is not the open
// database (none is open), in the check window of the database properties
// window: the file check on path with its progress, then the repair passes
// on the file opened for them alone, then the summary of what was found and
// repaired, ending with what happens next. True when the file could be
// read and repaired (it is opened next); false when it could not (the
// backup copies are offered instead). Nothing else is written.
bool suCheckAndRepairFile(const QString& path);

// Rescues the database file at path (none is open) into a new file beside
// it, with the progress and the summary in the check window, then asks
// whether to open the new file: its path when the user says Yes, else "".
QString suRescueFile(const QString& path);

// Installs suDamagedDatabase as openHooks().damagedDatabase and
// dpOpenedStructureDamage as openHooks().openedDamage.
void suInstallDamagedHook();
