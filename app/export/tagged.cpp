// Formatted text typed into a document (see tagged.h).
#include "export/tagged.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"

namespace {

// Changes only ASCII a to z, whatever the locale, so bytes of accented or multi-byte characters
// pass through as they are.
char tagUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the text is upper-cased, so the entries of the tag table must be in capitals to match; the
// typed tag may be in any case.
bool tagMatchesAt(const std::string& text, size_t pos, std::string_view tag) {
    if (pos + tag.size() > text.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i)
        if (tagUpper(text[pos + i]) != tag[i]) return false;
    return true;
}

// The earliest tag at or after from, and its index; nullopt when none.
std::optional<std::pair<size_t, size_t>> nextTaggedTag(const std::string& text, size_t from) {
    // At one position the first matching table entry wins. The index returned is the case number
    // in toWriteTagged's switch, so the table's order and the cases must change together.
    for (size_t pos = from; pos < text.size(); ++pos) {
        if (text[pos] != '<') continue;
        for (size_t t = 0; t < kTaggedTags.size(); ++t)
            if (tagMatchesAt(text, pos, kTaggedTags[t])) return std::make_pair(pos, t);
    }
    return std::nullopt;
}

// Writes the stored file of a file value to the temporary folder and
// inserts it; a value naming no stored file inserts nothing.
void insertTaggedPicture(DocSink& sink, const std::string& value) {
    const int32_t id = ParGetNum(value, "file_id");
    if (id <= 0 || !neIsFileElement(id)) return;
    QString name = neStoredFileName(ParGet(value, "file_addedfrom"));
    if (name == QLatin1String(".") || name == QLatin1String("..")) name.clear();
    // The id goes before the name, so a file 12 named a.png becomes word12a.png, and a value
    // without a usable name still gives a path.
    const QString path = suSessionTempFolder() + "word" + QString::number(id) + name;
    // The file has to be on disk before the sink is handed its path.
    fileValueHooks().writeStoredFile(id, path);
    sink.picture(path);
}

}  // namespace

void toWriteTagged(DocSink& sink, const std::string& text) {
    sink.setBold(false);
    sink.setItalic(false);
    sink.setStrike(false);
    sink.setUnderline(false);
    sink.setSize(12);
    sink.setFontName("Times New Roman");
    // These match the defaults just set, so an end tag without a start tag returns to them. One
    // earlier value is kept, not a stack: after sizes 14 and 18, the first end tag gives 14 and a
    // second leaves it at 14.
    double size = 12, savedSize = 12;
    std::string font = "Times New Roman", savedFont = font;

    size_t at = 0;
    while (true) {
        const auto found = nextTaggedTag(text, at);
        if (!found) break;
        const auto [pos, tag] = *found;
        // Typed before the tag is acted on, so this text keeps the formatting in force ahead of
        // it.
        if (pos > at) sink.typeText(text.substr(at, pos - at));
        const std::string_view name = kTaggedTags[tag];
        size_t after = pos + name.size();
        std::string value;
        // A tag ending in "=" runs to the next ">". With a 6-character tag at 10 and ">" at 20,
        // the value is characters 16 to 19 and reading goes on at 21.
        if (name.back() == '=') {
            const size_t close = text.find('>', after);
            if (close == std::string::npos) {
                // No end to the value: the rest is plain text.
                at = pos;
                break;
            }
            value = text.substr(after, close - after);
            after = close + 1;
        }
        switch (tag) {
            case 0: insertTaggedPicture(sink, value); break;
            case 1: sink.setBold(true); break;
            case 2: sink.setItalic(true); break;
            case 3: sink.setBold(false); break;
            case 4: sink.setItalic(false); break;
            case 5: sink.setUnderline(true); break;
            case 6: sink.setUnderline(false); break;
            case 7:
                savedSize = size;
                // Reads the leading number, so "14pt" gives 14; a value without one gives 0.
                size = std::atof(value.c_str());
                sink.setSize(size);
                break;
            case 8:
                size = savedSize;
                sink.setSize(size);
                break;
            case 9: sink.setStrike(true); break;
            case 10: sink.setStrike(false); break;
            case 11:
                savedFont = font;
                font = value;
                sink.setFontName(font);
                break;
            case 12:
                font = savedFont;
                sink.setFontName(font);
                break;
            case 13: sink.pageBreak(); break;
            case 14: sink.paragraph(); break;
            default: break;  // "</P>" and "</PAGEBREAK>" are dropped
        }
        at = after;
    }
    // Types what follows the last tag, or everything from a tag whose value has no end.
    if (at < text.size()) sink.typeText(text.substr(at));
}
