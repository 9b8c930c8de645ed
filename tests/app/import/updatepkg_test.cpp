// Update packages: the stored step text read back whole (a separator inside
// a caption included), a damaged text refused, and the import page's save
// button on the source of source_fixture.h with the update page and the
// save dialog cancelled, refused and confirmed; the package's head keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "import/importpage.h"
#include "import/source.h"
#include "import/updatepkg.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "source_fixture.h"
#include "ui/dialogs.h"

namespace {

using kzmtest::SourceTest;

// The second caption holds the separator in its middle and the third value ends in one, so both
// places must be replaced on storing. The literal is split before "Clients?" because a hex escape
// runs on over every hex digit, and the C would be read as part of it.
const std::vector<UpdateStep> kSteps = {
    {"import_butt", "Forms", "1"},
    {"msgbox", "Replace the form\x05" "Clients?", "6"},
    {"list", "Pick", "ffff2\x05"},
};

TEST(UpdateStepsText, ReadsBackTheStepsItStored) {
    UpdateRecorder.steps = kSteps;
    const std::string stored = ieUpdateSerialize();
    const std::vector<std::string> fields = txtSplit(txtDecode(stored), "\x05");
    // The count has to be exact: a separator left inside a caption or value would cut that text in
    // two and raise it.
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "3");
    EXPECT_EQ(fields[2], "");
    // A step is stored value first, then caption, then kind, the reverse of the order in which
    // UpdateStep is initialised.
    EXPECT_EQ(fields[3] + "|" + fields[4] + "|" + fields[5], "1|Forms|import_butt");

    // Emptied first, so the steps checked below can only come from the parsed text.
    UpdateRecorder.steps.clear();
    ASSERT_TRUE(ieUpdateParse(stored));
    ASSERT_EQ(UpdateRecorder.steps.size(), 3u);
    EXPECT_EQ(UpdateRecorder.steps[0].kind, "import_butt");
    EXPECT_EQ(UpdateRecorder.steps[1].caption, "Replace the form Clients?") << "the separator became a blank";
    EXPECT_EQ(UpdateRecorder.steps[1].value, "6");
    EXPECT_EQ(UpdateRecorder.steps[2].value, "ffff2 ");
    EXPECT_EQ(UpdateRecorder.steps[2].kind, "list");

    // No steps; a text announcing more steps than it holds is refused.
    UpdateRecorder.steps.clear();
    // An empty recorder still serializes to a text with a header, which the parser must accept and
    // not treat as damage.
    ASSERT_TRUE(ieUpdateParse(ieUpdateSerialize()));
    EXPECT_TRUE(UpdateRecorder.steps.empty());
    // The first text announces three steps and holds one, the second ends before the count, and
    // the third gives a count of -2.
    for (const std::string& damaged : {std::string("1\x05" "3\x05\x05" "1\x05" "Forms\x05" "import_butt\x05"),
                                      std::string("1"), std::string("1\x05-2\x05")}) {
        // Filled again before each text, so the empty list afterwards shows that a refused parse
        // clears old steps and doesn't leave them behind.
        UpdateRecorder.steps = kSteps;
        EXPECT_FALSE(ieUpdateParse(txtEncode(damaged)));
        EXPECT_TRUE(UpdateRecorder.steps.empty());
    }
}

class UpdatePackageTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this one has to
        // stop by itself before it uses the source.
        if (HasFatalFailure()) return;
        box().answerAllWithDefault();
        ImportPage& page = ieImportPage();
        page.setUp();
        page.ImportDBText.SetText(source_.toStdString());
        page.ImportStarted = true;
        page.ImportButt_Click(100);
        UpdateRecorder.recording = true;
        // The steps are assigned directly, so each test starts from exactly two known ones
        // whatever the click above recorded.
        UpdateRecorder.steps = {{"import_butt", "Forms", "1"}, {"msgbox", "Replace?", "6"}};
        package_ = QDir(QFileInfo(target_).absolutePath()).filePath("package.zqd");
    }
    void TearDown() override {
        // The recorder is global. Without this reset, its steps and its recording state would
        // carry over into the next test.
        UpdateRecorder = UpdateRecorderRec{};
        SourceTest::TearDown();
    }
    // The update page: its content checked, then filled and confirmed (or
    // cancelled).
    void answerPage(bool confirm) {
        // The handler runs later, when the form opens during the button press. By then answerPage
        // has returned, so confirm is captured by value.
        modals.expect("OptionsForm", [this, confirm](QWidget& w) {
            auto& f = static_cast<OptionsForm&>(w);
            pageContent = f.UpdContentText->Text();
            if (!confirm) {
                f.CancelButt.Press();
                return;
            }
            f.UpdText[0]->SetText("Spring update");
            // Only the first box is set. The second is left alone, so the package gets
            // update_from_ver "1" and update_to_ver "0", though both version texts are stored.
            f.UpdCheck[0]->SetValue(1);
            f.UpdText[1]->SetText("1.0");
            f.UpdText[2]->SetText("1.1");
            f.OkButt.Press();
        });
    }
    // An empty path stands for cancelling the dialog.
    void answerSave(const QString& path) {
        modals.expect(kSaveDialogObjectName, [path](QWidget& w) {
            auto& dlg = static_cast<QFileDialog&>(w);
            if (path.isEmpty()) {
                static_cast<QDialog&>(dlg).reject();
                return;
            }
            dlg.selectFile(path);
            // QFileDialog declares accept as protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(dlg).accept();
        });
    }
    QString package_;
    std::string pageContent;
};

TEST_F(UpdatePackageTest, CancellingThePageOrTheFileDialogWritesNothing) {
    ImportPage& page = ieImportPage();
    ASSERT_TRUE(page.ImportSaveButt.isEnabled());
    // Answers are queued before the press, because the dialogs open inside it.
    answerPage(false);
    page.ImportSaveButt.Press();
    // The page shows the source path, a blank line, then each step as number, caption and value.
    EXPECT_EQ(pageContent, source_.toStdString() + "\r\n\r\n1. Forms: 1\r\n2. Replace?: 6");
    EXPECT_TRUE(UpdateRecorder.recording) << "recording goes on";

    // The second round confirms the page and cancels the file dialog, so stopping at either stage
    // is covered.
    answerPage(true);
    answerSave({});
    page.ImportSaveButt.Press();
    modals.verifyAllConsumed();
    EXPECT_FALSE(QFile::exists(package_));
    EXPECT_TRUE(UpdateRecorder.recording);
    EXPECT_EQ(UpdateRecorder.steps.size(), 2u) << "the press of the save button is no step";
}

TEST_F(UpdatePackageTest, APackageIsNeverWrittenOverTheOpenDatabaseOrTheSource) {
    ImportPage& page = ieImportPage();
    // Read inside a lambda so that the file is closed again before anything tries to save over it.
    const QByteArray before = [this] {
        QFile f(source_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The list copies DbPath when the loop starts, so a change of the open database during the
    // first save can't alter the second case.
    for (const QString& path : {DbPath, source_}) {
        answerPage(true);
        answerSave(path);
        box().expect("already exists", 6);  // the dialog asks before a file is replaced
        page.ImportSaveButt.Press();
    }
    QFile f(source_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    bool refused = false;
    for (const auto& m : box().messages()) refused = refused || m.text == txtGet(7140, 0);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(NoDatabaseOpen);
    // Canonical paths are compared, so a different spelling of the same file still counts as
    // equal.
    EXPECT_EQ(QFileInfo(DbPath).canonicalFilePath(), QFileInfo(target_).canonicalFilePath());
}

TEST_F(UpdatePackageTest, TheSavedCopyOfTheSourceCarriesTheStepsAndSettings) {
    ImportPage& page = ieImportPage();
    answerPage(true);
    answerSave(package_);
    page.ImportSaveButt.Press();
    modals.verifyAllConsumed();
    ASSERT_TRUE(QFile::exists(package_));
    EXPECT_TRUE(UpdateRecorder.recording);
    EXPECT_EQ(QFileInfo(DbPath).canonicalFilePath(), QFileInfo(target_).canonicalFilePath()) << "switched back";
    bool saved = false;
    for (const auto& m : box().messages()) saved = saved || m.text == txtGet(2865, 0);
    EXPECT_TRUE(saved);

    ASSERT_TRUE(ieOpenSource(package_));
    // Copied before the source is closed, so the checks below don't depend on what Head holds
    // afterwards.
    const std::string head = Head.props;
    ieCloseSource();
    EXPECT_EQ(ParGet(head, "update_is"), "1");
    EXPECT_EQ(ParGet(head, "update_from_ver"), "1");
    EXPECT_EQ(ParGet(head, "update_to_ver"), "0");
    EXPECT_EQ(ParGet(head, "update_from_ver_val"), "1.0");
    EXPECT_EQ(ParGet(head, "update_to_ver_val"), "1.1");
    EXPECT_EQ(ParGet(head, "update_title"), "Spring update");
    // ieUpdateParse writes into the recorder itself, so the recorded steps must be copied first or
    // they would be compared with themselves.
    const std::vector<UpdateStep> recorded = UpdateRecorder.steps;
    ASSERT_TRUE(ieUpdateParse(ParGet(head, "update_content")));
    ASSERT_EQ(UpdateRecorder.steps.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(UpdateRecorder.steps[i].kind, recorded[i].kind);
        EXPECT_EQ(UpdateRecorder.steps[i].caption, recorded[i].caption);
        EXPECT_EQ(UpdateRecorder.steps[i].value, recorded[i].value);
    }
    // The package is still the source's database: its forms came along.
    ASSERT_TRUE(ieOpenSource(package_));
    const int32_t forms = Head.formCount;
    ieCloseSource();
    EXPECT_GT(forms, 0);
}

}  // namespace
