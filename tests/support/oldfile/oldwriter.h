// Writes version-1 database files for the tests: all four kinds from the
// same items, in the order the import reads them, and the primitives for
// hand-made damaged streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

#include "import/oldfile.h"

struct OldFileFixture {
    int32_t kind = 11;
    std::vector<OldForm> forms;
    std::vector<OldRecord> records;
    std::vector<OldFolder> folders;
};

class OldWriter {
public:
    void int16(int16_t v);
    void int32(int32_t v);
    void flag(bool v) { int16(v ? 1 : 0); }
    void text(const std::string& s);
    void font(const OldFont& f);
    void element(const OldElement& e, int16_t kind, bool later);
    void form(const OldForm& f, bool later);
    void record(const OldRecord& r, const std::vector<OldForm>& forms);
    void folder(const OldFolder& f);
    // The bytes written, enciphered after the kind code with password when
    // it is not empty.
    QByteArray bytes(const std::string& password = {}) const;

private:
    QByteArray out_;
};

// A small version-1 database as a user would keep one: the form "Old books"
// (text fields Title and Author laid out on white), the top folder "Old
// shelf" and in it the books "Dune" and "Emma" by "someone"; of that kind.
OldFileFixture oldBookShelf(int32_t kind = 11);

// The whole file of fixture (kinds 12 and 22 enciphered with password).
QByteArray oldFileBytes(const OldFileFixture& fixture, const std::string& password = {});
// Writes bytes to path; false when it cannot.
bool oldWriteFile(const std::string& path, const QByteArray& bytes);
