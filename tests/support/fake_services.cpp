// Fakes of the upward services for tests.
#include "fake_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include "callstack.h"
#include "core/boxgate.h"
#include "core/uithread.h"
#include "strovane.h"

namespace kzmtest {

// Remembers the service registered before it, so fakes can nest: a test's own box takes over from
// the run-wide one and hands back to it. They must be destroyed in reverse order of construction,
// or a destructor puts back a service that is already gone.
FakeMessageBox::FakeMessageBox() : previous_(messageBoxService()) {
    setMessageBoxService(this);
}

FakeMessageBox::~FakeMessageBox() { setMessageBoxService(previous_); }

void FakeMessageBox::expect(std::string fragment, int answer) {
    script_.push_back({std::move(fragment), answer});
}

// Entries leave the script only when a message matches them, so whatever remains was never shown.
// The script is not cleared, and a second call reports the same entries again.
void FakeMessageBox::verifyAllConsumed() const {
    for (const auto& s : script_)
        ADD_FAILURE() << "scripted message never shown: \"" << s.fragment << "\"";
}

int FakeMessageBox::msgBox(const std::string& text, int buttons, const std::string& title,
                           bool insist) {
    // A call refused here uses up no script entry, so the script still fits the messages that
    // follow.
    if (!uiThreadCheck("the message box \"" + text + "\"")) return strovaneDefaultAnswer(buttons);
    messages_.push_back({text, buttons, title, insist});
    // Only the front entry is compared, so messages must come in the order they were scripted.
    // With "A" then "B" scripted, a first message "B" matches nothing, and both entries stay.
    if (!script_.empty() && text.find(script_.front().fragment) != std::string::npos) {
        int answer = script_.front().answer;
        script_.pop_front();
        return answer;
    }
    // Reached only when the front entry did not match, so scripted answers win even after
    // answerAllWithDefault.
    if (allowAny_) return strovaneDefaultAnswer(buttons);
    ADD_FAILURE() << "unscripted message box: \"" << text << "\" (title \"" << title << "\")";
    return vbCancel;
}

// Fragments given to expect are compared with the UTF-8 bytes, so non-ASCII ones must be UTF-8
// too.
int FakeMessageBox::msgBoxText(const QString& text, int buttons, const std::string& title, bool insist) {
    return msgBox(text.toStdString(), buttons, title, insist);
}

FakeInputBox::FakeInputBox() : previous_(inputBoxService()) { setInputBoxService(this); }

FakeInputBox::~FakeInputBox() { setInputBoxService(previous_); }

void FakeInputBox::verifyAllConsumed() const {
    for (const auto& s : script_) ADD_FAILURE() << "scripted input box never shown: " << s.text;
}

// Unlike the message box, the front entry answers whatever prompt comes. A test that cares which
// box was shown must look at asked().
std::string FakeInputBox::inputBox(const std::string& prompt, const std::string& defaultText,
                                   bool, const std::string&, bool, bool& cancelled) {
    if (!uiThreadCheck("the input box \"" + prompt + "\"")) {
        cancelled = true;
        return defaultText;
    }
    asked_.push_back({prompt, defaultText});
    if (!script_.empty()) {
        Scripted s = std::move(script_.front());
        // The entry was moved out first, because pop_front destroys it.
        script_.pop_front();
        cancelled = s.cancel;
        return s.text;
    }
    if (allSet_) return all_;
    ADD_FAILURE() << "unscripted input box: \"" << prompt << "\"";
    cancelled = true;
    return defaultText;
}

FakeProgress::FakeProgress() : previous_(progressService()) { setProgressService(this); }

FakeProgress::~FakeProgress() { setProgressService(previous_); }

void FakeProgress::progress(double percent, const std::string& text, bool showNow) {
    if (!uiThreadCheck("the progress panel \"" + text + "\"")) return;
    calls_.push_back({percent, text, showNow});
}

void FakeProgress::showWaiting(const std::string& text) {
    if (!uiThreadCheck("the progress panel's wait \"" + text + "\"")) return;
    waits_.push_back(text);
}

void FakeProgress::endWaiting() {
    if (!uiThreadCheck("the progress panel's end of a wait")) return;
    // The empty string marks the end of a wait, so showWaiting with an empty text would be
    // recorded identically.
    waits_.emplace_back();
}

FakeDbLog::FakeDbLog() : previous_(dbLogSink()) { setDbLogSink(this); }

FakeDbLog::~FakeDbLog() { setDbLogSink(previous_); }

void FakeDbLog::addLine(const std::string& text, const std::string& category) {
    if (!uiThreadCheck("the log line \"" + text + "\"")) return;
    lines_.push_back({text, category});
}

FakeNotifications::FakeNotifications() : previous_(notificationSink()) {
    setNotificationSink(this);
}

FakeNotifications::~FakeNotifications() { setNotificationSink(previous_); }

void FakeNotifications::notify(const std::string& text, const std::string& sourceKind,
                               const std::string& linkText, const std::string& linkAction,
                               bool noLog) {
    if (!uiThreadCheck("the notification \"" + text + "\"")) return;
    notes_.push_back({text, sourceKind, linkText, linkAction, noLog});
}

FakeFolders::FakeFolders()
    : root_(std::make_unique<QTemporaryDir>()), previous_(folderService()) {
    if (!root_->isValid()) ADD_FAILURE() << "cannot make a temporary folder for FakeFolders";
    QDir root(root_->path());
    for (const char* sub : {"program", "userdata", "temp"}) root.mkpath(QString::fromLatin1(sub));
    // The closing slash lets callers append a relative path directly, as writeProgramFile does.
    program_ = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
    userData_ = root.filePath(QStringLiteral("userdata")) + QLatin1Char('/');
    temp_ = root.filePath(QStringLiteral("temp")) + QLatin1Char('/');
    setFolderService(this);
}

// The previous service is back before the members are destroyed, so the temporary folder is
// removed only after this fake is unregistered.
FakeFolders::~FakeFolders() { setFolderService(previous_); }

// Replaces an existing file. The path is returned even when opening fails; the test failure is the
// only sign of that. The local QFile closes on return, so the bytes are flushed before the caller
// reads them.
QString FakeFolders::writeProgramFile(const QString& relativePath, const std::string& bytes) {
    QString path = program_ + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

void StrictServicesEnvironment::SetUp() {
    box_ = std::make_unique<FakeMessageBox>();
    installBoxGateFailure();
    installWindowThreadGuard();
}

void StrictServicesEnvironment::TearDown() {
    // Empty handlers replace the failing ones before the box is released.
    boxGateSetFaultHandler({});
    uiThreadSetFaultHandler({});
    box_.reset();
}

namespace {
QtMessageHandler gQtHandlerBefore = nullptr;

// Adds the failure, then still passes the message on, so the usual output is kept. Skipping 1
// starts the stack at frame 3, past callStackText, this handler and the function that called it.
void failThreadWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (uiIsThreadWarning(message))
        ADD_FAILURE() << "The toolkit warns of widgets used from two threads: " << message.toStdString()
                      << "\nCall stack:\n"
                      << callStackText(1);
    if (gQtHandlerBefore)
        gQtHandlerBefore(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}
}  // namespace

void installWindowThreadGuard() {
    uiThreadSetFaultHandler([](const std::string& what) {
        ADD_FAILURE() << what << "\nCall stack:\n" << callStackText(1);
    });
    static bool installed = false;
    // Installing twice would return failThreadWarnings itself as the earlier handler, and it would
    // then call itself without end. The fault handler above is set on every call, since TearDown
    // empties it.
    if (installed) return;
    installed = true;
    gQtHandlerBefore = qInstallMessageHandler(failThreadWarnings);
}

void installBoxGateFailure() {
    boxGateSetFaultHandler([](const std::string& what) {
        ADD_FAILURE() << "The gate of boxes: " << what << "\nCall stack:\n" << callStackText(1);
    });
}

}  // namespace kzmtest
