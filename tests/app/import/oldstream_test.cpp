// The version-1 stream reader against files of the test writer: the four
// kinds from the same items, the password, and damaged streams, which must
// end with OldStreamDamaged and never read out of bounds.
#include <gtest/gtest.h>

#include <functional>

#include "import/oldfile.h"
#include "import/oldstream.h"
#include "oldfile/oldwriter.h"

namespace {

// Carries what one pass of readAll took from a stream, so that a test can compare it with the
// fixture it was written from. A test builds an OldFileFixture or writes raw numbers with
// OldWriter, then reads the bytes through readAll. Damage leaves readAll as OldStreamDamaged, so a
// ReadBack exists only for a stream read to its end.
struct ReadBack {
    int32_t kind = 0;
    std::vector<OldForm> forms;
    OldTail tail;
};

// Reads a whole file the way the import does.
ReadBack readAll(const QByteArray& bytes, const std::string& password = {}) {
    OldStream in(bytes);
    ReadBack r;
    r.kind = in.kind();
    // Must come before the next read: in a protected kind only the four-byte kind code is
    // readable, and the form count is already enciphered.
    if (ieOldKindHasPassword(r.kind)) in.setPassword(password);
    const int16_t count = in.int16();
    // Without this check a negative count would skip the loop below and pass for a file with no
    // forms.
    if (count < 0) throw OldStreamDamaged("negative form count");
    for (int16_t i = 0; i < count; ++i) r.forms.push_back(ieReadOldForm(in, ieOldKindIsLater(r.kind)));
    // The tail needs the forms read above, since a record's values are laid out by the form it
    // names.
    r.tail = ieReadOldTail(in, r.forms);
    return r;
}

OldElement element(const std::string& name, const std::string& text = {}, int16_t option = 0) {
    OldElement e;
    e.name = name;
    e.left = 120;
    e.top = 240;
    e.width = 900;
    e.height = 300;
    e.foreColour = 0x102030;
    e.font = OldFont{"Tahoma", true, false, 9};
    e.text = text;
    e.option = option;
    return e;
}

// Two forms: one with an element of every kind (label group n = 0, memo
// group absent), one with no elements at all; records of both; a child
// folder listed before its parent.
OldFileFixture sample(int32_t kind) {
    OldFileFixture fx;
    fx.kind = kind;
    OldForm people;
    people.name = "People";
    people.icon = "default\\12.bmp";
    people.backColour = 0xC0C0C0;
    // Each group's elements pair by position with the record's values of that kind below: "pw" is
    // the value of "Secret", the second text element.
    people.groups[kOldImage] = {element("Photo")};
    people.groups[kOldText] = {element("Name"), element("Secret", {}, 1)};
    people.groups[kOldLink] = {element("Home", {}, 3)};
    people.groups[kOldCombo] = {element("Colour", "red\r\ngreen")};
    people.groups[kOldFlag] = {element("Member")};
    // Absent is not the same as empty: the label group is left empty but present, and the reader
    // has to tell the two apart.
    people.absent[kOldMemo] = true;
    OldForm empty;
    empty.name = "Empty";
    fx.forms = {people, empty};
    OldRecord ann;
    ann.form = 0;
    // An index into fx.folders, counted from 0, so Ann lies in "Top" and the blank record in
    // "Child".
    ann.folder = 1;
    ann.values[kOldImage] = {"\\pics\\a.jpg"};
    ann.values[kOldText] = {"Ann", "pw"};
    ann.values[kOldLink] = {"http://example.invalid"};
    ann.values[kOldCombo] = {"1"};
    ann.values[kOldFlag] = {"1"};
    OldRecord blank;
    blank.form = 1;
    blank.folder = 0;
    fx.records = {ann, blank};
    // The parent is an index into the same list, -1 for none. "Child" names entry 1, which the
    // reader has not yet reached at that point.
    fx.folders = {OldFolder{"Child", 1, ""}, OldFolder{"Top", -1, "default\\3.bmp"}};
    return fx;
}

TEST(OldStream, EveryKindReadsTheSameItems) {
    for (const int32_t kind : {11, 12, 21, 22}) {
        SCOPED_TRACE(kind);
        // The password goes along for all four kinds; readAll hands it on only where the kind has
        // one.
        const ReadBack r = readAll(oldFileBytes(sample(kind), "s3cret"), "s3cret");
        EXPECT_EQ(r.kind, kind);
        ASSERT_EQ(r.forms.size(), 2u);
        const OldForm& f = r.forms[0];
        EXPECT_EQ(f.name, "People");
        EXPECT_EQ(f.icon, "default\\12.bmp");
        EXPECT_EQ(f.backColour, 0xC0C0C0);
        // The dropped last record of every group is not kept.
        EXPECT_EQ(f.groups[kOldText].size(), 2u);
        EXPECT_EQ(f.groups[kOldText][1].option, 1);
        EXPECT_TRUE(f.groups[kOldLabel].empty());
        EXPECT_FALSE(f.absent[kOldLabel]);
        EXPECT_TRUE(f.absent[kOldMemo]);
        EXPECT_EQ(f.groups[kOldCombo][0].text, "red\r\ngreen");
        EXPECT_EQ(f.groups[kOldLink][0].option, 3);
        EXPECT_EQ(f.groups[kOldImage][0].font.name, "Tahoma");
        EXPECT_TRUE(f.groups[kOldImage][0].font.bold);
        for (const auto& g : r.forms[1].groups) EXPECT_TRUE(g.empty());
        ASSERT_EQ(r.tail.records.size(), 2u);
        const OldRecord& ann = r.tail.records[0];
        EXPECT_EQ(ann.values[kOldImage], std::vector<std::string>{"\\pics\\a.jpg"});
        EXPECT_EQ(ann.values[kOldText], (std::vector<std::string>{"Ann", "pw"}));
        EXPECT_EQ(ann.values[kOldCombo], std::vector<std::string>{"1"});
        EXPECT_EQ(ann.values[kOldFlag], std::vector<std::string>{"1"});
        ASSERT_EQ(r.tail.folders.size(), 2u);
        EXPECT_EQ(r.tail.folders[0].name, "Child");
        // The folders keep the file's order, so the parent is still the index written, pointing
        // forward.
        EXPECT_EQ(r.tail.folders[0].parent, 1);
        EXPECT_EQ(r.tail.folders[1].icon, "default\\3.bmp");
    }
}

TEST(OldStream, ProtectedKindsAreEnciphered) {
    const QByteArray plain = oldFileBytes(sample(11));
    QByteArray locked = oldFileBytes(sample(12), "s3cret");
    // Same items; only the kind code stays readable.
    EXPECT_EQ(plain.size(), locked.size());
    // 12 as a little-endian 32-bit number; the explicit length is needed because the literal holds
    // NULs.
    EXPECT_EQ(locked.left(4), QByteArray("\x0c\0\0\0", 4));
    EXPECT_FALSE(locked.contains("People"));
    // A wrong password has no error of its own: it shows as damage.
    EXPECT_THROW(readAll(locked, "wrong"), OldStreamDamaged);
    EXPECT_NO_THROW(readAll(locked, "s3cret"));
}

TEST(OldStream, EveryTruncationIsDamage) {
    const QByteArray whole = oldFileBytes(sample(21));
    // Runs from the empty file to one byte short of the whole, so even the last byte must be one
    // the reader needs.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(readAll(whole.left(n)), OldStreamDamaged);
    }
}

TEST(OldStream, OutOfRangeNumbersAreDamage) {
    struct Case {
        const char* what;
        std::function<void(OldWriter&)> write;
    };
    const std::vector<Case> cases = {
        {"text longer than 100000", [](OldWriter& w) { w.int16(1); w.int16(0); w.int32(0);
                                                       // One past the limit, placed where the form's first
                                                       // text has its length.
                                                       w.int16(0); w.int16(0); w.int32(100001); }},
        {"negative text length", [](OldWriter& w) { w.int16(1); w.int16(0); w.int32(0);
                                                    w.int16(0); w.int16(0); w.int32(-5); }},
        {"negative form count", [](OldWriter& w) { w.int16(-1); }},
        {"group size below -1", [](OldWriter& w) {
             w.int16(1);
             w.int16(0); w.int32(0); w.int16(0); w.int16(0); w.text(""); w.text("F"); w.int16(0);
             w.int32(0); w.int32(0); w.flag(false);
             // The lines above complete a form's head, so this number is read as the size of its
             // first group.
             w.int16(-2); }},
        {"negative record count", [](OldWriter& w) {
             w.int16(0); w.int16(0); w.int16(0); w.int16(0); w.font({}); w.int16(-3); w.int16(0); }},
        {"negative folder count", [](OldWriter& w) {
             // The record count comes before the folder count, so it is a valid 0 here and only
             // the second number is bad.
             w.int16(0); w.int16(0); w.int16(0); w.int16(0); w.font({}); w.int16(0); w.int16(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldWriter w;
        // An unprotected kind, so the numbers that follow are read as written.
        w.int32(11);
        c.write(w);
        // Padding: the damage must be seen, not an early end.
        for (int i = 0; i < 64; ++i) w.int32(0);
        EXPECT_THROW(readAll(w.bytes()), OldStreamDamaged);
    }
}

TEST(OldStream, MoreThan33ValuesOfOneKindIsDamage) {
    // Both sides of the limit: 33 values are still read, 34 are damage.
    for (const size_t n : {33u, 34u}) {
        OldFileFixture fx;
        OldForm f;
        f.groups[kOldText].assign(n, element("t"));
        fx.forms = {f};
        OldRecord r;
        r.values[kOldText].assign(n, "v");
        fx.records = {r};
        if (n == 33)
            EXPECT_EQ(readAll(oldFileBytes(fx)).tail.records[0].values[kOldText].size(), 33u);
        else
            EXPECT_THROW(readAll(oldFileBytes(fx)), OldStreamDamaged);
    }
}

TEST(OldStream, RecordOfNoFormReadsNoValues) {
    OldFileFixture fx = sample(11);
    OldRecord stray;
    // The sample has forms 0 and 1 only, so 5 names none.
    stray.form = 5;
    stray.folder = 0;
    // Put first on purpose: if the reader took any values for the stray record, everything after
    // it would shift and "Ann" would not be found below.
    fx.records.insert(fx.records.begin(), stray);
    const ReadBack r = readAll(oldFileBytes(fx));
    ASSERT_EQ(r.tail.records.size(), 3u);
    EXPECT_EQ(r.tail.records[0].form, 5);
    EXPECT_EQ(r.tail.records[1].values[kOldText][0], "Ann");
    EXPECT_EQ(r.tail.folders.size(), 2u);
}

}  // namespace
