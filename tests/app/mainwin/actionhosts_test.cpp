// The main window and the record window as hosts of the actions they run:
// the engine's window hooks answer the real windows, a field action run
// with the main window as its host reaches the element's control there, and
// the picture and link-field keys reach the form runtime's routines (the
// file dialog and the record chooser scripted).
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "act2_fixture.h"
#include "actions/actionhooks.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/textable.h"
#include "forms/actelements.h"
#include "forms/elmenuhooks.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/imageels.h"
#include "forms/placeform.h"
#include "forms/recform.h"
#include "mainwin/actionhosts.h"
#include "mainwin/mainform.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"
#include "testhost.h"
#include "ui/controls.h"

namespace kzmtest {
namespace {

// The Person form (FormsTable position 1) placed on the real main window,
// which shows record 10 (Ann) and is the actions' host.
class ActionHostsTest : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        frInstallActionElementSteps();
        mwInstallActionHosts();
        MainForm& m = mwMainForm();
        record_ = load(10);
        frSet(m, 1, 0);
        m.FormRecordID = record_.id;
        RecordNow = record_;
        HostNow = &m;
        host_ = actionHooks().mainHost();
    }
    void TearDown() override {
        mwUnloadMainForm();
        elementMenuHooksReset();
        imageElementHooksReset();
        formGlobalsReset();
        Actions2Test::TearDown();
    }
    // The control index of element id of the Person form.
    static int16_t control(int32_t id, int16_t kind) { return frCtlIndex(1, kind, frElIndex(id, FormsTable[1])); }
    // A small picture file in the test's folder.
    std::string pictureFile(const char* name) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 200));
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "BMP"));
        return path.toStdString();
    }
    std::string value(int32_t field) const { return adGetData(record_, field); }

    QTemporaryDir dir;
};

TEST_F(ActionHostsTest, HooksAnswerTheMainWindowAndARecordWindow) {
    MainForm& m = mwMainForm();
    ActionHooks& h = actionHooks();
    ActionHost* main = h.mainHost();
    ASSERT_EQ(main, static_cast<ActionHost*>(&m));
    EXPECT_EQ(main->windowName(), "MainForm");
    EXPECT_EQ(main->recordHost(), static_cast<RecordHost*>(&m));
    EXPECT_NE(h.mainWindowHandle(), 0);
    EXPECT_EQ(h.mainWindowHandle(), uiHwnd(&m));
    EXPECT_EQ(h.hostOf(&m), main);
    EXPECT_EQ(h.recordNow().id, 10);
    EXPECT_EQ(h.currentHostHandle(), h.mainWindowHandle());
    main->setFormFormPart(1);
    EXPECT_EQ(m.FormFormPart, 1);
    EXPECT_EQ(main->formFormPart(), 1);

    RecordForm w;
    ActionHost* rec = h.hostOf(static_cast<HostForm*>(&w));
    ASSERT_EQ(rec, static_cast<ActionHost*>(&w));
    EXPECT_EQ(rec->windowName(), "RecordForm");
    EXPECT_EQ(rec->recordHost(), static_cast<RecordHost*>(&w));
    EXPECT_NE(rec->windowHandle(), h.mainWindowHandle());
    // While the record window is the form runtime's current host, it is the
    // current host window.
    HostNow = &w;
    EXPECT_EQ(h.currentHostHandle(), rec->windowHandle());
    rec->setCloseMeByScript("cancel");
    EXPECT_EQ(w.CloseMeByScript, "cancel");
    rec->setFormFormPart(2);
    EXPECT_EQ(w.FormFormPart, 2);

    // A window that runs no actions (a test host) has no action host and
    // counts as the main window.
    TestHost other(HostKind::Record, 1000, 1000);
    EXPECT_EQ(h.hostOf(&other), nullptr);
    EXPECT_EQ(h.hostOf(nullptr), nullptr);
    HostNow = &other;
    EXPECT_EQ(h.currentHostHandle(), h.mainWindowHandle());

    // Asking never makes the main window.
    HostNow = nullptr;
    mwUnloadMainForm();
    EXPECT_EQ(h.mainHost(), nullptr);
    EXPECT_EQ(h.mainWindowHandle(), 0);
    EXPECT_EQ(h.currentHostHandle(), 0);
    EXPECT_FALSE(mwMainFormLoaded());
}

TEST_F(ActionHostsTest, FieldActionsReachTheMainWindowsControls) {
    MainForm& m = mwMainForm();
    const int16_t name = control(1, kElText);
    m.SomeText[name].SetText("old");
    run("textformula", {"1 1", "Zoe", "", ""});
    EXPECT_EQ(value(1), "Zoe");
    run("refresh", {"1 1", "", "", ""});
    EXPECT_EQ(m.SomeText[name].Text(), "Zoe");

    // "var_root" reads the field into a variable whatever the host.
    run("var_root", {"got", "1 1", "", ""});
    EXPECT_EQ(bbGetVar(vars_, "got"), "Zoe");
}

TEST_F(ActionHostsTest, PictureKeysReachTheImageRoutines) {
    std::vector<std::string> filters;
    const std::string first = pictureFile("first.bmp");
    elementMenuHooks().openFile = [&](const std::string& filter) {
        filters.push_back(filter);
        return first;
    };
    imageElementHooks().askConvert = [] { return false; };
    ParSet(FormsTable[1].elements[static_cast<size_t>(frElIndex(kPhoto, FormsTable[1]))].props, "imjpeg", "1");

    // The change dialog of an image is the image routine's file dialog.
    run("openchangeel", {"15 1", "", "", ""});
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], txtGet(605, 0));
    ASSERT_TRUE(neIsFileValue(value(kPhoto))) << value(kPhoto);
    const int32_t fileId = ParGetNum(value(kPhoto), "file_id");
    EXPECT_GT(fileId, 0);

    // Loading by path replaces the stored file in place.
    const std::string second = pictureFile("second.bmp");
    run("fieldimage", {"15 1", second, "", ""});
    EXPECT_EQ(ParGetNum(value(kPhoto), "file_id"), fileId);
    EXPECT_NE(value(kPhoto).find("second.bmp"), std::string::npos) << value(kPhoto);

    // A file that holds no picture is refused and the field kept.
    const QString text = dir.path() + "/note.bmp";
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const std::string before = value(kPhoto);
    run("fieldimage", {"15 1", text.toStdString(), "", ""});
    EXPECT_EQ(value(kPhoto), before);
    EXPECT_TRUE(logged("does not contain image"));

    // Clearing deletes the picture and empties the field.
    run("clearfield", {"15 1", "", "", ""});
    EXPECT_EQ(value(kPhoto), "");
}

TEST_F(ActionHostsTest, LinkFieldChangeIsTheLinkFieldsEditor) {
    std::vector<int32_t> preselected;
    std::string answer = "12";
    bool cancels = false;
    elementMenuHooks().chooseRecord = [&](int32_t selected, const RecordRec&, int32_t, int32_t, const std::string&,
                                          bool& cancelled) {
        preselected.push_back(selected);
        cancelled = cancels;
        return answer;
    };
    ASSERT_EQ(value(2), "11");
    run("openchangeel", {"2 1", "", "", ""});
    ASSERT_EQ(preselected.size(), 1u);
    EXPECT_EQ(preselected[0], 11);
    EXPECT_EQ(value(2), "12");

    // A cancelled chooser changes nothing.
    cancels = true;
    answer = "13";
    run("openchangeel", {"2 1", "", "", ""});
    EXPECT_EQ(value(2), "12");
}

}  // namespace
}  // namespace kzmtest
