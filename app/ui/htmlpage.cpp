// A small HTML tag scanner that strips scripts, takes out the channel
// images and rewrites command links; and the link-script parser.
#include "ui/htmlpage.h"

#include <algorithm>

namespace {

// Only HTML's own white space counts; a no-break space does not separate attributes here, though
// QChar::isSpace would accept it.
bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u':'; }

// The value stays undecoded, so writeTag can put it back without escaping it again; code that
// needs the text calls htmlDecodeEntities itself.
struct Attribute {
    QString name;   // as written
    QString raw;    // value as written, without quotes
    QChar quote;    // '"', '\'' or 0 (unquoted)
    // Tells a bare name (checked) from an empty value (alt=""), since raw is empty for both.
    bool hasValue = false;
};

struct Tag {
    QString name;
    std::vector<Attribute> attributes;
    bool selfClosing = false;
    qsizetype end = 0;  // index after the '>'

    // With a repeated attribute the first one wins. The pointer goes into the attributes vector,
    // so it must not be kept across an insert or erase.
    const Attribute* find(QLatin1StringView attr) const {
        for (const Attribute& a : attributes)
            if (a.name.compare(attr, Qt::CaseInsensitive) == 0) return &a;
        return nullptr;
    }
};

// Reads the opening tag at src[at] == '<' followed by a letter.
Tag readTag(const QString& src, qsizetype at) {
    Tag tag;
    const qsizetype n = src.size();
    qsizetype i = at + 1;
    while (i < n && isNameChar(src[i])) tag.name += src[i++];
    // Each pass either moves i forward or leaves the loop, so a tag that is never closed ends at
    // the end of the source.
    while (i < n) {
        while (i < n && isSpace(src[i])) ++i;
        if (i >= n) break;
        if (src[i] == u'>') {
            ++i;
            break;
        }
        if (src[i] == u'/') {
            ++i;
            if (i < n && src[i] == u'>') {
                tag.selfClosing = true;
                ++i;
                break;
            }
            continue;
        }
        Attribute a;
        // A slash ends the name only directly before '>', so <br clear/> gives the name clear and
        // a self-closing tag.
        while (i < n && !isSpace(src[i]) && src[i] != u'=' && src[i] != u'>' &&
               !(src[i] == u'/' && i + 1 < n && src[i + 1] == u'>'))
            a.name += src[i++];
        // Only '=' can get here, as spaces, '>' and '/' were handled above; it is stepped over
        // because the loop would otherwise stay on it for good.
        if (a.name.isEmpty()) {  // a stray character
            ++i;
            continue;
        }
        // Looks ahead with a second index: spaces may stand before the '=', but after a bare name
        // i must stay where the next attribute is still to be read.
        qsizetype j = i;
        while (j < n && isSpace(src[j])) ++j;
        if (j < n && src[j] == u'=') {
            i = j + 1;
            while (i < n && isSpace(src[i])) ++i;
            a.hasValue = true;
            // An unquoted value ends only at a space or '>', so the slash in href=a/b.htm belongs
            // to it.
            if (i < n && (src[i] == u'"' || src[i] == u'\'')) {
                a.quote = src[i];
                const qsizetype close = src.indexOf(a.quote, i + 1);
                // Without a closing quote the value takes the rest of the source.
                const qsizetype stop = close < 0 ? n : close;
                a.raw = src.mid(i + 1, stop - i - 1);
                i = close < 0 ? n : close + 1;
            } else {
                while (i < n && !isSpace(src[i]) && src[i] != u'>') a.raw += src[i++];
            }
        }
        tag.attributes.push_back(std::move(a));
    }
    tag.end = i;
    return tag;
}

void writeTag(QString& out, const Tag& tag) {
    out += u'<';
    out += tag.name;
    for (const Attribute& a : tag.attributes) {
        out += u' ';
        out += a.name;
        if (!a.hasValue) continue;
        // An unquoted value is quoted with a quote it does not hold.
        QString raw = a.raw;
        QChar q = a.quote;
        // The value a"b is written as 'a"b'; one holding both kinds, a"b'c, becomes "a&quot;b'c".
        if (q.isNull()) {
            q = raw.contains(u'"') && !raw.contains(u'\'') ? QChar(u'\'') : QChar(u'"');
            if (q == u'"') raw.replace(QLatin1String("\""), QLatin1String("&quot;"));
        }
        out += u'=';
        out += q;
        out += raw;
        out += q;
    }
    if (tag.selfClosing) out += QLatin1String(" /");
    out += u'>';
}

bool isEventAttribute(const Attribute& a) { return a.name.startsWith(QLatin1String("on"), Qt::CaseInsensitive); }

}  // namespace

int htmlChannelSlot(QStringView name) {
    for (size_t i = 0; i < kHtmlChannelNames.size(); ++i)
        if (name == QLatin1StringView(kHtmlChannelNames[i])) return static_cast<int>(i);
    return -1;
}

// Decodes in one pass and never rereads a replacement, so &amp;lt; becomes the text &lt; and not a
// '<'.
QString htmlDecodeEntities(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        // The longest numeric reference without leading zeros, &#x10FFFF;, has its semicolon 9
        // places after the '&', so the limit leaves room for it while a lone '&' in running text
        // does not pair with a distant semicolon.
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        const QStringView ref = text.mid(i + 1, semi - i - 1);
        QString rep;
        if (ref == u"amp") rep = QStringLiteral("&");
        else if (ref == u"lt") rep = QStringLiteral("<");
        else if (ref == u"gt") rep = QStringLiteral(">");
        else if (ref == u"quot") rep = QStringLiteral("\"");
        else if (ref == u"apos") rep = QStringLiteral("'");
        else if (ref == u"nbsp") rep = QString(QChar(0xA0));
        else if (ref.startsWith(u'#')) {
            bool ok = false;
            const uint code = (ref.size() > 1 && (ref[1] == u'x' || ref[1] == u'X'))
                                  ? ref.mid(2).toUInt(&ok, 16)
                                  : ref.mid(1).toUInt(&ok, 10);
            const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
            // Zero, surrogate halves and numbers past the Unicode range are not characters; rep
            // then stays null and the reference is kept as written.
            if (ok && code > 0 && code <= 0x10FFFF && !surrogate) {
                const char32_t ch = code;
                rep = QString::fromUcs4(&ch, 1);
            }
        }
        // Only the '&' is copied here; the characters after it follow as ordinary text in the next
        // passes.
        if (rep.isNull()) {
            out += text[i];
            continue;
        }
        out += rep;
        i = semi;
    }
    return out;
}

std::optional<std::vector<HtmlChannelWrite>> htmlParseCommandScript(QStringView script) {
    std::vector<HtmlChannelWrite> writes;
    qsizetype i = 0;
    const qsizetype n = script.size();
    auto skipSpaces = [&] {
        while (i < n && isSpace(script[i])) ++i;
    };
    // Moves i past word only on a match; on a mismatch the position is unchanged.
    auto take = [&](QLatin1StringView word) {
        if (!script.mid(i).startsWith(word)) return false;
        i += word.size();
        return true;
    };
    // Each pass reads one assignment or the closing return. Any mismatch gives up the whole
    // script, so a caller never gets part of its writes. For example, txract.alt='open'; return
    // false; gives the single write (0, "open").
    for (;;) {
        skipSpaces();
        if (i >= n) return std::nullopt;  // no "return false;" at the end
        const qsizetype at = i;
        if (take(QLatin1StringView("return"))) {
            const qsizetype afterReturn = i;
            skipSpaces();
            // At least one space must follow return, so returnfalse is refused; the last semicolon
            // may be missing, but nothing may come after it.
            if (i > afterReturn && take(QLatin1StringView("false"))) {
                skipSpaces();
                if (i < n && script[i] == u';') ++i;
                skipSpaces();
                if (i == n) return writes;
            }
            return std::nullopt;
        }
        i = at;
        qsizetype nameEnd = i;
        while (nameEnd < n && (script[nameEnd].isLetterOrNumber() || script[nameEnd] == u'_')) ++nameEnd;
        const int slot = htmlChannelSlot(script.mid(i, nameEnd - i));
        if (slot < 0) return std::nullopt;
        i = nameEnd;
        skipSpaces();
        if (!take(QLatin1StringView("."))) return std::nullopt;
        skipSpaces();
        if (!take(QLatin1StringView("alt"))) return std::nullopt;
        skipSpaces();
        if (!take(QLatin1StringView("="))) return std::nullopt;
        skipSpaces();
        if (!take(QLatin1StringView("'"))) return std::nullopt;
        // The quote and semicolon must be adjacent to end the text: txrpar1.alt='it's'; writes
        // it's.
        const qsizetype close = script.indexOf(QLatin1StringView("';"), i);
        if (close < 0) return std::nullopt;
        writes.emplace_back(slot, script.mid(i, close - i).toString());
        i = close + 2;
    }
}

// Walks the source once from left to right; each branch moves i past what it has handled and
// either copies it to the output or drops it.
HtmlPage htmlPreparePage(const QString& src, const std::vector<HtmlKnownLink>& known) {
    HtmlPage page;
    QString& out = page.html;
    out.reserve(src.size());
    const qsizetype n = src.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src[i];
        if (c != u'<' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar next = src[i + 1];
        // An empty tag would match at every '<', hence the check. This comes before the tag is
        // parsed, so a known link's own attributes are never looked at; the first match in the
        // list wins.
        const auto knownHere = std::find_if(known.begin(), known.end(), [&](const HtmlKnownLink& k) {
            return !k.tag.isEmpty() && QStringView(src).mid(i).startsWith(k.tag);
        });
        if (knownHere != known.end()) {  // a link the program made: its writes are given
            // The address takes the size of commands before the push, which is the index the new
            // command gets; the two steps must keep this order.
            out += QLatin1String("<a href=\"") + QLatin1String(kHtmlCommandScheme) + u':' +
                   QString::number(page.commands.size()) + QLatin1String("\">");
            page.commands.push_back(knownHere->command);
            i += knownHere->tag.size();
            continue;
        }
        if (src.mid(i, 4) == QLatin1String("<!--")) {  // comments are dropped
            const qsizetype close = src.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (next == u'/') {  // a closing tag; a stray </script> is dropped
            const qsizetype close = src.indexOf(u'>', i);
            const qsizetype stop = close < 0 ? n : close + 1;
            const QString text = src.mid(i, stop - i);
            if (!text.startsWith(QLatin1String("</script"), Qt::CaseInsensitive)) out += text;
            i = stop;
            continue;
        }
        // Covers text such as "a < 5" and also <!DOCTYPE: the '<' is copied and the rest passes
        // through as plain characters.
        if (!next.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        Tag tag = readTag(src, i);
        i = tag.end;
        if (tag.name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0) {
            // The element and its content go; an unclosed one takes the rest.
            if (tag.selfClosing) continue;
            // Searches the raw text, so markup inside the script's strings is not taken for tags.
            const qsizetype close = src.indexOf(QLatin1String("</script"), i, Qt::CaseInsensitive);
            if (close < 0) {
                i = n;
            } else {
                const qsizetype gt = src.indexOf(u'>', close);
                i = gt < 0 ? n : gt + 1;
            }
            continue;
        }
        if (tag.name.compare(QLatin1String("img"), Qt::CaseInsensitive) == 0) {
            const Attribute* id = tag.find(QLatin1StringView("id"));
            // The name counts only when there is no id at all; an id that is not a channel name
            // leaves the image in the page.
            if (!id) id = tag.find(QLatin1StringView("name"));
            const int slot = id ? htmlChannelSlot(htmlDecodeEntities(id->raw)) : -1;
            if (slot >= 0) {
                // The first image of a slot gives its value; later ones are still removed. A
                // missing alt stores an empty string rather than nothing, so the view counts the
                // element as present.
                if (!page.seeds[slot]) {
                    const Attribute* alt = tag.find(QLatin1StringView("alt"));
                    page.seeds[slot] = alt ? htmlDecodeEntities(alt->raw) : QString();
                }
                continue;  // the channel image is not shown
            }
        }
        const bool anchor = tag.name.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
        std::optional<HtmlLinkCommand> command;
        if (anchor) {
            for (const Attribute& a : tag.attributes) {
                const bool click = a.name.compare(QLatin1String("onclick"), Qt::CaseInsensitive) == 0;
                const bool dbl = a.name.compare(QLatin1String("ondblclick"), Qt::CaseInsensitive) == 0;
                if (!click && !dbl) continue;
                // Set before the script is parsed: a link whose script is refused still becomes a
                // command link with no writes, and its old address is not followed.
                if (!command) command.emplace();
                // References are decoded first, since a page may write the script's quotes as
                // &#39;, which the parser would not recognise.
                if (auto writes = htmlParseCommandScript(htmlDecodeEntities(a.raw)))
                    (click ? command->click : command->dblclick) = std::move(*writes);
            }
        }
        // Must come after the loop above, which reads the onclick and ondblclick attributes
        // removed here. A link without a command keeps its href.
        std::erase_if(tag.attributes, [&](const Attribute& a) {
            return isEventAttribute(a) ||
                   (command && a.name.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0);
        });
        if (command) {
            Attribute href;
            href.name = QStringLiteral("href");
            // The first command of a page gets kzmcmd:0; HtmlView::commandOf turns the number back
            // into an index, so every address written needs exactly one push to commands.
            href.raw = QLatin1String(kHtmlCommandScheme) + u':' + QString::number(page.commands.size());
            href.quote = u'"';
            href.hasValue = true;
            tag.attributes.insert(tag.attributes.begin(), href);
            page.commands.push_back(std::move(*command));
        }
        writeTag(out, tag);
    }
    return page;
}
