// The import/export tests' fixture: the real main window on a copy of the
// demo database (Clients, Translators and Orders folders of three records
// each), SQLite files made by the test, and helpers to find the demo's
// folders, forms and elements.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demowin_fixture.h"
#include "fake_services.h"

class ImForm;

namespace kzmtest {

class ImportTest : public DemoWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes an SQLite file name in the test's folder and runs statements on
    // it; its path.
    QString makeDb(const QString& name, const std::vector<std::string>& statements);
    // The rows of a query on an SQLite file, every value as text ("<null>"
    // for Null).
    std::vector<std::vector<std::string>> rows(const QString& path, const std::string& sql);
    // The id of the demo folder named name (searched through the tree).
    int32_t folderId(const std::string& name);
    // The FormsTable index of the form named name.
    int32_t formIndex(const std::string& name);
    int32_t elementId(const std::string& form, const std::string& element);
    // The record ids of a folder, in order.
    std::vector<int32_t> recordIds(int32_t folderId);
    // The stored value of an element of a record.
    std::string stored(int32_t recordId, int32_t elementId);
    // The window prepared for a use on path (its table table chosen) as
    // the folder commands prepare it.
    ImForm& openWindow(bool isImport, const QString& path, const std::string& table = {});
    // Chooses the record type named form in the window (a user's click).
    void chooseForm(ImForm& w, const std::string& form);

    QTemporaryDir files_;
    // Registered after the program has started (it registers its own).
    std::unique_ptr<FakeMessageBox> boxSlot_;
    std::unique_ptr<FakeInputBox> inputSlot_;
    FakeMessageBox& box() { return *boxSlot_; }
    FakeInputBox& input() { return *inputSlot_; }
};

}  // namespace kzmtest
