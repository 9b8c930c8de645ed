// The vCard reader of the mail pickers (see vcard.h).
#include "mail/vcard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "dialogs/options.h"

namespace {

// Turns vCard text into VCard records: vcUnfold joins folded lines, vcSplitLine cuts each into
// name, parameters and value, and mlParseVCards collects the values found between BEGIN and END.
// The splitting works on UTF-8 bytes, and only values that are kept are converted to the
// database's code page. mlReadContacts gathers the cards of the whole folder into one vector.
// mlFindCardByUid returns a pointer into the vector it is given, so that vector must outlive the
// pointer and not be changed meanwhile.
std::string vcUpper(std::string text) {
    // The lambda takes unsigned char because std::toupper is undefined for the negative values
    // that bytes above 0x7F have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string vcStored(const std::string& utf8) { return codecFromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))); }

// A value with its backslash escapes undone ("\n", "\,", "\;", "\\").
std::string vcUnescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash uses up the character after it, so two backslashes and an "n" give one
        // backslash and an "n", not a line break. A backslash at the very end has no partner and
        // is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The logical lines of a text: physical lines joined where the next begins
// with a blank or a tab (that one character dropped). False when one is too
// long.
bool vcUnfold(const std::string& text, std::vector<std::string>& lines) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = end + 1;
        // "FN:Jo" followed by " hn" becomes "FN:John". A blank at the start of the very first line
        // has nothing to join, so that line is kept whole.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(std::move(line));
        // Checked after the join, so the limit holds for the logical line however short its pieces
        // are: 65536 bytes pass, 65537 do not.
        if (lines.back().size() > kVCardMaxLineBytes) return false;
    }
    return true;
}

// Splits a content line into its property name (group prefix dropped,
// upper-cased), its parameters (upper-cased text) and its value. The name
// part ends at the first ":" outside a quoted parameter value.
bool vcSplitLine(const std::string& line, std::string& name, std::string& params, std::string& value) {
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    // For example, item1.EMAIL;TYPE="a:b":x gives the name EMAIL, the parameters TYPE="A:B" and
    // the value x; the colon inside the quotes does not split.
    std::string head = line.substr(0, colon);
    value = line.substr(colon + 1);
    const size_t semi = head.find(';');
    name = vcUpper(head.substr(0, semi));
    params = semi == std::string::npos ? std::string() : vcUpper(head.substr(semi + 1));
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    return true;
}

}  // namespace

bool mlParseVCards(const std::string& utf8, std::vector<VCard>& cards) {
    std::vector<std::string> lines;
    // A line that is too long rejects the text before cards is touched, so cards already gathered
    // from other files stay.
    if (!vcUnfold(utf8, lines)) return false;
    std::vector<VCard> found;
    bool inCard = false;
    VCard card;
    for (const std::string& line : lines) {
        std::string name, params, value;
        if (!vcSplitLine(line, name, params, value)) continue;
        if (name == "BEGIN" && vcUpper(value) == "VCARD") {
            inCard = true;
            // A BEGIN inside an open card starts afresh and drops the unfinished one. A card still
            // open when the text ends is dropped too.
            card = VCard{};
        } else if (!inCard) {
            continue;
        } else if (name == "END" && vcUpper(value) == "VCARD") {
            found.push_back(std::move(card));
            card = VCard{};
            inCard = false;
        } else if (name == "FN") {
            card.fn = vcStored(vcUnescape(value));
        } else if (name == "UID") {
            // UID and MEMBER values are both kept without unescaping, so a member's reference can
            // still equal the UID it names.
            card.uid = vcStored(value);
        } else if (name == "EMAIL") {
            card.emails.push_back(vcStored(vcUnescape(value)));
        } else if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
            card.group = vcUpper(value) == "GROUP";
        } else if (name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER") {
            card.members.push_back(vcStored(value));
        }
    }
    cards.insert(cards.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

std::string mlContactsFolder() {
    std::string folder = ParGet(OptionsText, "mail_contacts");
    if (folder.empty()) folder = codecFromQString(suUserDataFolder()) + "contacts";
    // back() needs a non-empty string, which the default above ensures.
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::vector<VCard> mlReadContacts() {
    std::vector<VCard> cards;
    const QDir dir(codecToQString(mlContactsFolder()));
    // Sorting by name fixes the order of the cards, and so which of two cards with the same UID is
    // found first.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const std::string shown = glPathText(info.absoluteFilePath());
        if (info.size() > kVCardMaxFileBytes) {
            txtDbLog("The contact file " + shown + " is larger than 1 MiB and was skipped.", "warning", true);
            continue;
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The read has its own bound, so a file that grows after the size check still cannot fill
        // the memory.
        const QByteArray bytes = file.read(kVCardMaxFileBytes + 1);
        if (!mlParseVCards(bytes.toStdString(), cards))
            txtDbLog("The contact file " + shown + " holds a line longer than 64 KiB and was skipped.", "warning", true);
    }
    return cards;
}

const VCard* mlFindCardByUid(const std::vector<VCard>& cards, const std::string& ref) {
    if (ref.empty()) return nullptr;
    static const std::string kUrn = "urn:uuid:";
    // The prefix is cut from both sides, so "urn:uuid:x" and "x" match either way round. Other
    // references, such as "mailto:" ones, are compared whole.
    const std::string bare = ref.compare(0, kUrn.size(), kUrn) == 0 ? ref.substr(kUrn.size()) : ref;
    for (const VCard& card : cards) {
        // Without this check a reference of just "urn:uuid:", which is cut to "", would match a
        // card that has no UID.
        if (card.uid.empty()) continue;
        const std::string uid = card.uid.compare(0, kUrn.size(), kUrn) == 0 ? card.uid.substr(kUrn.size()) : card.uid;
        if (uid == bare) return &card;
    }
    return nullptr;
}
