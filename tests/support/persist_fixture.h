// A temporary database on the real store library, a byte builder for
// expected element contents, a reset of the persistence model, and a
// temporary home holding a copy of the build's demo database.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/fontrec.h"
#include "persist/model.h"
#include "persist/storelib.h"

namespace kzmtest {

// Little-endian stored fields, appended in order.
struct Bytes {
    std::string b;
    Bytes& i2(int16_t v) { return raw(&v, 2); }
    Bytes& i4(int32_t v) { return raw(&v, 4); }
    Bytes& flag(bool v) { return i2(v ? -1 : 0); }
    Bytes& str(const std::string& s) {
        i4(static_cast<int32_t>(s.size()));
        b += s;
        return *this;
    }
    Bytes& font(const FontRec& f) { return flag(f.bold).flag(f.italic).str(f.name).i2(f.size); }
    Bytes& raw(const void* p, size_t n) {
        b.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// Resets the model tables, caches, hooks and flags of persistence to their
// start.
void resetPersistModel();

// Logs in "clerk", a user of group "Staff" without full rights (access
// level 2), as the only user; logOutUsers leaves no user logged in (as a
// database without users, whose user has every right).
void logInLimitedUser();
void logOutUsers();

// A record with the given (field id, text) pairs in the order given.
RecordRec makeRecord(int32_t id, int32_t folder, int32_t form,
                     std::vector<std::pair<int32_t, std::string>> fields);

// A fresh database in a temporary folder, open in the library, with element
// 1 made (empty). The model is reset before and after each test.
class PersistDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const StrovaneApi& api() { return *api_; }
    // Replaces the content of element id (type word included).
    void writeEl(int32_t id, const std::string& content);
    // Creates an element; returns its id.
    int32_t createEl(const std::string& content);
    // The whole content of element id (type word included).
    std::string readEl(int32_t id);

    QTemporaryDir dir_;
    std::string path_;
    const StrovaneApi* api_ = nullptr;
};

// A temporary home: XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
// HOME point to folders of their own names inside a fresh temporary folder
// while it lives, and get their earlier values back when it goes. Programs
// started in tests running side by side then never share an instance lock.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Copies the build's demo database into the home as name, readable and
    // writable by its owner; the copy's path, or empty when it failed.
    QString copyDemo(const QString& name) const;

private:
    QTemporaryDir dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// The program's own Check over every database file (".zqd", links to
// shared databases left out) under folder, or over the one file folder
// names: "" when each is sound, else one
// block per damaged file naming it with Check's summary and each finding.
// The tests run it over the databases they leave behind.
std::string checkDatabasesIn(const QString& folder);

}  // namespace kzmtest
