// The test writer of version-1 files (see oldwriter.h).
#include "oldwriter.h"

#include <QCryptographicHash>
#include <QFile>

// Builds the bytes of an old database file from a fixture held in memory. oldFileBytes takes an
// OldWriter through the kind, the forms, some fixed numbers and a font, the two counts, then
// records and folders. Each call appends to out_, so the order of calls is the file's layout.
// Numbers go out low byte first on every host. bytes() returns a copy, enciphered when it gets a
// password; oldBookShelf supplies a small fixture and oldWriteFile stores the result.
void OldWriter::int16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out_.append(static_cast<char>(u & 0xFF));
    out_.append(static_cast<char>(u >> 8));
}

void OldWriter::int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.append(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The length counts bytes, not characters; an empty string is four zero bytes.
void OldWriter::text(const std::string& s) {
    int32(static_cast<int32_t>(s.size()));
    out_.append(s.data(), static_cast<qsizetype>(s.size()));
}

void OldWriter::font(const OldFont& f) {
    text(f.name);
    flag(f.bold);
    flag(f.italic);
    int16(f.size);
}

void OldWriter::element(const OldElement& e, int16_t kind, bool later) {
    int16(e.height);
    int16(e.width);
    int16(e.left);
    int16(e.top);
    text(e.name);
    int16(e.border);
    int32(e.foreColour);
    int32(e.backColour);
    flag(e.transparent);
    int16(e.alignment);
    // Three more values sit before the font in the later layout, so one file must use the same
    // setting for all its elements.
    if (later) {
        int32(7);
        flag(true);
        int16(9);
    }
    font(e.font);
    switch (kind) {
    case kOldImage: case kOldFlag: int16(5); int16(6); break;
    case kOldLabel: case kOldCombo: text(e.text); break;
    case kOldText: int16(4); int16(e.option); break;
    case kOldLink: int16(e.option); break;
    case kOldMemo: int16(3); break;
    default: break;
    }
}

void OldWriter::form(const OldForm& f, bool later) {
    int16(77);
    int32(f.backColour);
    int16(f.border);
    int16(f.height);
    text(f.icon);
    text(f.name);
    int16(f.width);
    int32(f.reserveA);
    int32(f.reserveB);
    flag(f.shadow);
    if (later) int16(8);
    for (int16_t k = 0; k < kOldKindCount; ++k) {
        const auto& group = f.groups[static_cast<size_t>(k)];
        if (f.absent[static_cast<size_t>(k)]) {
            // Stands where the count would be, and nothing follows it. A group that is present but
            // empty writes 0 and still one element.
            int16(-1);
            continue;
        }
        int16(static_cast<int16_t>(group.size()));
        for (const OldElement& e : group) element(e, k, later);
        // One element more than the count: a group of two writes 2, then three elements.
        OldElement dropped;
        dropped.name = "dropped";
        element(dropped, k, later);
    }
}

// Values carry no names or count; the form's groups fix their number and order, so forms must be
// the list already written to the file.
void OldWriter::record(const OldRecord& r, const std::vector<OldForm>& forms) {
    int16(r.form);
    int16(r.folder);
    // A form index out of range leaves a record of just the two numbers.
    if (r.form < 0 || static_cast<size_t>(r.form) >= forms.size()) return;
    const OldForm& form = forms[static_cast<size_t>(r.form)];
    for (int16_t k = 0; k < kOldKindCount; ++k) {
        if (k == kOldLabel) continue;
        const auto& values = r.values[static_cast<size_t>(k)];
        for (size_t i = 0; i < form.groups[static_cast<size_t>(k)].size(); ++i) {
            // Missing values become empty text, 0 for a combo or a false flag; surplus ones are
            // ignored. A combo value that is not empty must be a number, or std::stoi throws.
            const std::string v = i < values.size() ? values[i] : std::string();
            if (k == kOldCombo)
                int16(static_cast<int16_t>(v.empty() ? 0 : std::stoi(v)));
            else if (k == kOldFlag)
                flag(v == "1");
            else
                text(v);
        }
    }
}

void OldWriter::folder(const OldFolder& f) {
    text(f.name);
    int16(f.parent);
    text(f.icon);
    int16(0);
}

QByteArray OldWriter::bytes(const std::string& password) const {
    QByteArray out = out_;
    if (password.empty()) return out;
    // Keystream blocks: SHA-256 over the password and a little-endian counter.
    for (qsizetype i = 4; i < out.size(); ++i) {
        // Counts from the fifth byte, as the kind in the first four stays readable. Byte 36 of the
        // file gives 32, so it takes byte 0 of block 1.
        const qsizetype at = i - 4;
        QByteArray seed(password.data(), static_cast<qsizetype>(password.size()));
        const auto block = static_cast<uint32_t>(at / 32);
        for (int b = 0; b < 4; ++b) seed.append(static_cast<char>((block >> (8 * b)) & 0xFF));
        const QByteArray key = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
        // XOR, so the same keystream applied again restores the plain bytes.
        out[i] = static_cast<char>(out[i] ^ key[at % 32]);
    }
    return out;
}

QByteArray oldFileBytes(const OldFileFixture& fx, const std::string& password) {
    const bool later = fx.kind == 21 || fx.kind == 22;
    OldWriter w;
    w.int32(fx.kind);
    w.int16(static_cast<int16_t>(fx.forms.size()));
    for (const OldForm& f : fx.forms) w.form(f, later);
    w.int16(1);
    w.int16(2);
    w.int16(3);
    w.font(OldFont{"Arial", false, false, 10});
    // Both counts come before either list.
    w.int16(static_cast<int16_t>(fx.records.size()));
    w.int16(static_cast<int16_t>(fx.folders.size()));
    for (const OldRecord& r : fx.records) w.record(r, fx.forms);
    for (const OldFolder& f : fx.folders) w.folder(f);
    // For the other kinds a given password is ignored and the file stays plain.
    const bool protectedKind = fx.kind == 12 || fx.kind == 22;
    return w.bytes(protectedKind ? password : std::string());
}

bool oldWriteFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure.
    return file.write(bytes) == bytes.size();
}

OldFileFixture oldBookShelf(int32_t kind) {
    OldElement title;
    title.name = "Title";
    title.left = 300;
    title.top = 300;
    title.width = 3000;
    title.height = 330;
    title.border = 1;
    title.backColour = 0xFFFFFF;
    title.font = OldFont{"Arial", false, false, 10};
    OldElement author = title;
    author.name = "Author";
    author.top = 800;
    OldForm form;
    form.name = "Old books";
    form.width = 6000;
    form.height = 1500;
    form.backColour = 0xFFFFFF;
    form.groups[kOldText] = {title, author};
    OldFileFixture fx;
    fx.kind = kind;
    fx.forms = {form};
    fx.folders = {OldFolder{"Old shelf", -1, ""}};
    for (const char* book : {"Dune", "Emma"}) {
        OldRecord r;
        r.form = 0;
        r.folder = 0;
        // Matched by position to the form's text group: the book goes to Title, "someone" to
        // Author.
        r.values[kOldText] = {book, "someone"};
        fx.records.push_back(r);
    }
    return fx;
}
