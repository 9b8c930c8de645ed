// The damaged-database window and its choices: see damaged.h.
#include "persist/folders.h"
#include "persist/records.h"

#include "startup/damaged.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QHash>
#include <QStyle>
#include <QVBoxLayout>

#include "core/safewrite.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbcheck.h"
#include "dbadmin/dbcheckwin.h"
#include "dbadmin/dbrescue.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/model.h"
#include "ui/helpkey.h"
#include "ui/labelmarks.h"
#include "ui/modal.h"

namespace {

constexpr int16_t kText = 7570;
// Lines of kText for a file with no backup copy beside it: the choices, and
// the repaired copy that still cannot be opened.
constexpr int16_t kChoicesNoBackupLine = 12, kRepairedNoBackupLine = 13;
// The end of the check window's summary: the copy opens next (0), or it
// could not be read and is not opened (1); the same without backup copies
// to offer (3, 2); the copy's head or forms cannot be mended (4, and 5
// without backup copies).
constexpr int16_t kRepairedText = 7871;

QString line(int16_t index) { return codecToQString(txtGet(kText, index)); }

QString withPath(int16_t index, const QString& path) {
    return codecMarkedToQString(glMsgArg(txtGet(kText, index), glPathText(path)));
}

// The copies this run repaired, each with its original: opening one that is
// still damaged offers no second repair, and the original's backup copies.
QHash<QString, QString>& repairedCopies() {
    static QHash<QString, QString> copies;
    return copies;
}

// A free name beside path for the repaired copy: "name-repaired.ext", then
// "name-repaired2.ext", ...
QString repairCopyName(const QString& path) {
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QStringLiteral("-repaired") : QStringLiteral("-repaired%1").arg(n);
        const QString candidate = glInsertBeforeExt(path, suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + "-journal")) return candidate;
    }
}

}  // namespace

DamagedForm::DamagedForm(const QString& path, const QStringList& backups, bool repairedCopy,
                         QWidget* parent)
    : QDialog(parent), backups_(backups) {
    setObjectName(QStringLiteral("DamagedForm"));
    setWindowTitle(line(8));
    uiSetHelpTopic(*this, "backup.htm#damaged");
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    MessageLab = new QLabel(this);
    MessageLab->setObjectName(QStringLiteral("MessageLab"));
    MessageLab->setWordWrap(true);
    MessageLab->setTextInteractionFlags(Qt::TextSelectableByMouse);
    uiKeepMarksWhole(*MessageLab);
    // Backup copies are offered only when some were found.
    const bool anyBackup = !backups.isEmpty();
    MessageLab->setText(repairedCopy ? withPath(anyBackup ? 7 : kRepairedNoBackupLine, path)
                                     : withPath(0, path) + "\n\n" + line(1) + "\n" +
                                           line(anyBackup ? 2 : kChoicesNoBackupLine));
    MessageLab->setMinimumWidth(460);
    top->addWidget(MessageLab, 1);

    BackupsLab = new QLabel(backups.isEmpty() ? line(6) : line(5), this);
    BackupsLab->setObjectName(QStringLiteral("BackupsLab"));
    BackupList = new QListWidget(this);
    BackupList->setObjectName(QStringLiteral("BackupList"));
    for (const QString& b : backups) {
        const QFileInfo info(b);
        BackupList->addItem(info.fileName() + "   (" +
                            QLocale().toString(info.lastModified(), QLocale::ShortFormat) + ")");
    }
    BackupList->setVisible(!backups.isEmpty());
    if (!backups.isEmpty()) BackupList->setCurrentRow(0);

    RescueButt = new QPushButton(line(11), this);
    RescueButt->setObjectName(QStringLiteral("RescueButt"));
    RepairButt = new QPushButton(line(3), this);
    RepairButt->setObjectName(QStringLiteral("RepairButt"));
    RepairButt->setVisible(!repairedCopy);
    OpenButt = new QPushButton(line(4), this);
    OpenButt->setObjectName(QStringLiteral("OpenButt"));
    OpenButt->setEnabled(!backups.isEmpty());
    CancelButt = new QPushButton(codecToQString(txtGet(4, 0)), this);
    CancelButt->setObjectName(QStringLiteral("CancelButt"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RescueButt);
    buttons->addWidget(RepairButt);
    buttons->addWidget(OpenButt);
    buttons->addWidget(CancelButt);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(BackupsLab);
    all->addWidget(BackupList);
    all->addLayout(buttons);

    const auto finish = [this](Choice c) {
        choice_ = c;
        hide();
    };
    connect(RescueButt, &QPushButton::clicked, this, [finish] { finish(Choice::Rescue); });
    connect(RepairButt, &QPushButton::clicked, this, [finish] { finish(Choice::Repair); });
    connect(OpenButt, &QPushButton::clicked, this, [finish] { finish(Choice::OpenBackup); });
    connect(CancelButt, &QPushButton::clicked, this, [finish] { finish(Choice::Cancel); });
    connect(BackupList, &QListWidget::itemDoubleClicked, this,
            [finish] { finish(Choice::OpenBackup); });
    // Without a backup copy the rescue is what gives the records back.
    (backups.isEmpty() ? RescueButt : repairedCopy ? OpenButt : RepairButt)->setDefault(true);
}

QString DamagedForm::chosenBackup() const {
    const int row = BackupList->currentRow();
    return row >= 0 && row < backups_.size() ? backups_[row] : QString();
}

namespace {

// What keeps the database file at path (not the open database: none is
// open) from opening beyond what the file check sees: its head or its forms
// do not load. The file is opened for this alone, its damage messages held
// back, and closed again.
std::vector<DbDamage> loadDamage(const QString& path) {
    std::vector<DbDamage> found;
    f2OpenDB(path);
    if (DbFile.mode == 1 || DbFile.mode == 5) {
        DamageQuiet quiet;
        if (neLoadHead(Head) == 0) {
            found.push_back({1, "the database's head", "it cannot be read"});
        } else {
            int16_t quietForms = 1, keepDependencies = -1;
            if (neLoadAllFR(quietForms, keepDependencies) == 0 && neDamageSeen())
                found.push_back({2, "the forms", "they cannot be read"});
        }
        for (const std::string& note : neDamageNotes()) txtDebugLog("Damaged database: " + note);
    }
    f2CloseDB();
    neClearModel();
    Head = DbHead{};
    return found;
}

}  // namespace

bool suCheckAndRepairFile(const QString& path) {
    DbCheckForm form;
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    bool openFailed = false;
    // The repair passes work on the open database: the copy is opened for
    // them alone, without preparing the main window for it, and closed
    // again before it is loaded the ordinary way.
    const DbCheckRun run = dpRunCheck(form, path, [&path, &openFailed](const DbCheckProgress& progress,
                                                                       const DbCheckFindings& findings) {
        f2OpenDB(path);
        openFailed = DbFile.mode != 1 && DbFile.mode != 5;
        DbRepairs repairs;
        if (!openFailed) {
            DbSessionHooks& session = dbSessionHooks();
            const auto prepare = session.prepareWorkMode;
            session.prepareWorkMode = [](bool) {};
            repairs = dpRepairDatabaseFor(progress, &findings);
            session.prepareWorkMode = prepare;
        }
        f2CloseDB();
        neClearModel();
        return repairs;
    }, [&path] { return loadDamage(path); });
    bool loads = true;
    for (const DbDamage& d : run.findings.damaged) loads = loads && d.id != 1 && d.id != 2;
    const bool mended = run.findings.readable && !openFailed && loads;
    const std::string name = glPathText(QFileInfo(path).fileName());
    // What comes next offers the backup copies only when there are some
    // (the copy's original's, for a repaired copy).
    const bool anyBackup = !neBackupCopiesOf(repairedCopies().value(path, path)).isEmpty();
    // A copy that can be read but whose head or forms do not load is not
    // opened: that would only fail again.
    const int16_t nextLine = run.findings.readable && !loads ? (anyBackup ? 4 : 5)
                             : mended                        ? (anyBackup ? 0 : 3)
                                                             : (anyBackup ? 1 : 2);
    JobOutcome outcome = dpCheckOutcome(run);
    outcome.lines.push_back(glMsgArg(txtGet(kRepairedText, nextLine), name));
    // The end through the one routine for a job's last words.
    form.Finish(jobOutcomeMessage(outcome), run.details);
    uiShowModal(form);
    return mended;
}

QString suDamagedDatabase(const QString& path) {
    const bool repaired = repairedCopies().contains(path);
    DamagedForm form(path, neBackupCopiesOf(repaired ? repairedCopies().value(path) : path), repaired);
    uiShowModal(form);
    switch (form.choice()) {
    case DamagedForm::Choice::OpenBackup:
        return form.chosenBackup();
    case DamagedForm::Choice::Repair: {
        // The original is only read: the check works on a copy of it.
        const QString copy = repairCopyName(path);
        std::string failure;
        if (!suCopyFileWhole(path, copy, "Repair copy", true, &failure)) {
            // Refused before it began: the check says it was not run, and why.
            JobOutcome refused;
            refused.name = jobName(JobName::Check);
            refused.end = JobEnd::NotRun;
            refused.error = glPathText(withPath(9, copy));
            refused.lines.push_back(failure);
            jobTellOutcome(refused);
            return {};
        }
        txtDebugLog(glPathText(withPath(10, copy)));
        repairedCopies().insert(copy, repairedCopies().value(path, path));
        // A copy the repair could not even read is not opened: the window
        // offers the backup copies instead.
        if (!suCheckAndRepairFile(copy)) return suDamagedDatabase(copy);
        return copy;
    }
    case DamagedForm::Choice::Rescue:
        return suRescueFile(repaired ? repairedCopies().value(path) : path);
    case DamagedForm::Choice::Cancel:
        break;
    }
    return {};
}

QString suRescueFile(const QString& path) {
    const QString target = dpRescueName(path);
    DbCheckForm form;
    form.setWindowModality(Qt::ApplicationModal);
    form.SetCaptions("Rescue of a damaged database", "The rescue has ended.");
    form.show();
    const std::string stage = "Rescuing " + glPathText(QFileInfo(path).fileName()) + "...";
    form.SetStage(stage, 0);
    const DbRescueResult r =
        dpRescueFile(path, target, [&form, &stage](int percent) { return form.SetStage(stage, percent), true; });
    // The end through the one routine for a job's last words.
    const JobMessage end = jobOutcomeMessage(dpRescueOutcome(r, target));
    txtDebugLog("Rescue of " + glPathText(path) + ": " + end.text);
    form.Finish(end, r.details);
    uiShowModal(form);
    if (!r.written) return {};
    const std::string question = "Open the new file " + glPathText(QFileInfo(target).fileName()) + " now?";
    return suMsgBox(question, vbYesNo | vbQuestion) == vbYes ? target : QString();
}

void suInstallDamagedHook() {
    openHooks().damagedDatabase = suDamagedDatabase;
    openHooks().openedDamage = dpOpenedStructureDamage;
}
