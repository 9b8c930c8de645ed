// The fixture of the tests of an import from another database: the real
// main window on a copy of the demo database (the target), and a second
// database made from another copy of the demo by the test, as a user
// would make it, before the target is opened:
//
//   source.zqd  forms    Customers (the demo's Clients renamed), Translators,
//                        Orders, Projects (Translators' elements, "Name"
//                        renamed "Title"; icon <ico>srcstar; one table sheet)
//               folders  main ─ Clients, Translators, Orders ─ Open, Done
//                             └ Archive (icon <ico>srcstar) ─ Y2025 ─ Q1
//
//   target.zqd  the demo database as it is
//
// The folder chooser is answered from a queue (folderAnswers); message
// boxes answer with their default unless scripted.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "demowin_fixture.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "ui_harness.h"

namespace kzmtest {

// The FormsTable position of the form named name, -1 when none.
int32_t formAt(const std::string& name);

class SourceTest : public DemoWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The id of the folder at a path of names below the main folder ("Orders/
    // Open") in the open database; -1 when there is none.
    static int32_t folderAt(const std::string& path);
    // A chooser answer picking folder id (cancelled: the Cancel button).
    void answerFolder(int32_t id, bool cancelled = false);
    // A 16 x 16 picture file of one colour in the test's home.
    QString imageFile(const QString& name, Qt::GlobalColor colour);

    QString source_;
    int32_t sourceProjectsId_ = -1;  // the Projects form and the Archive folder of the source
    int32_t sourceArchiveId_ = -1;
    QString target_;
    std::unique_ptr<FakeMessageBox> boxSlot_;
    FakeMessageBox& box() { return *boxSlot_; }
    ScriptedModals modals;
    std::deque<RootChooserAnswer> folderAnswers;
    std::vector<RootChooserRequest> folderRequests;
};

}  // namespace kzmtest
