// The bracket-expression expander (see expander.h): the scan over the
// text, the two reference forms, the value of each kind of reference, the
// samples of test mode, the extraction of stored files and the one
// program-wide expansion depth.
#include "export/expander.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <cmath>
#include <unordered_map>
#include <utility>

#include "actions/variables.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "formula/compiler.h"
#include "formula/formatstring.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/textexpand.h"

namespace {

// The expander's own kinds of reference, beside the field value kinds.
constexpr int16_t kRefVariable = 150;
constexpr int16_t kRefSystemVariable = 155;
// These numbers share one switch with the kValue constants, so they must differ from them.
constexpr int16_t kRefNumberedText = 199;

// Number of expandAtDepth calls now running: 0 when idle, 1 in the outermost text, 2 or more
// inside nested brackets. A toExpandText call made while another runs counts on from there.
int gDepth = 0;
// Set once the depth limit has been logged, so that one outermost expansion writes the message a
// single time.
bool gDepthReported = false;

// Raises the depth for the lifetime of one expansion; lowered on every
// exit, a failing service included.
class DepthGuard {
public:
    DepthGuard() { ++gDepth; }
    ~DepthGuard() {
        // Back at 0 the outermost expansion is over, and the next one may report the limit again.
        if (--gDepth == 0) gDepthReported = false;
    }
    // A copy would lower the depth a second time.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

struct Reference {
    int16_t kind = 0;
    // Stays -1 for references that are not fields and for names that were not found.
    int32_t fieldId = -1;
    bool named = false;  // the named form of a field reference
    std::string name;    // variable name, formula text or text reference
    std::string format;  // "" when none is given
};

struct CompiledEntry {
    CompiledFormula formula;
    // A code of -1 means the formula compiled; otherwise the message tells what is wrong with it.
    CompileResult result;
};

// Compiled formulas by their text: an export applies the same few formulas
// to every record.
std::unordered_map<std::string, CompiledEntry>& formulaCache() {
    static std::unordered_map<std::string, CompiledEntry> cache;
    return cache;
}

// Limit for the formula cache and the field cache alike. A full cache is emptied as a whole, and
// the entries still needed come back on their next use.
constexpr size_t kFormulaCacheLimit = 1000;

// Returns the cached entry for text, compiling it on first use. A formula that fails is kept too,
// so its message is repeated without compiling again. The reference holds until the cache is
// cleared.
const CompiledEntry& compiledFormula(const std::string& text) {
    auto& cache = formulaCache();
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kFormulaCacheLimit) cache.clear();
    CompiledEntry entry;
    entry.result = ccCompile(text, entry.formula);
    return cache.emplace(text, std::move(entry)).first->second;
}

// Field ids by form and name: an export reads the same few names for every
// record. An entry is used only while the element it found is still at its
// place under the same name in an unchanged count of elements.
struct FieldEntry {
    int32_t formId = 0;
    int16_t elementCount = 0;
    int32_t position = -1;  // -1: a special field that needs no element
    int32_t fieldId = -1;
    std::string elementName;
};

std::unordered_map<std::string, FieldEntry>& fieldCache() {
    static std::unordered_map<std::string, FieldEntry> cache;
    return cache;
}

// Tells whether a cached id may still be used after the form was edited. Comparing the element
// count, the id and the name at the remembered position catches added, moved and renamed elements
// without searching the form.
bool entryValid(const FieldEntry& e, const FormRec& form) {
    if (e.position < 0) return true;
    if (form.id != e.formId || form.elementCount != e.elementCount) return false;
    if (static_cast<size_t>(e.position) >= form.elements.size()) return false;
    const ElementRec& el = form.elements[static_cast<size_t>(e.position)];
    return el.id == e.fieldId && el.name == e.elementName;
}

int32_t fieldIdByName(int32_t formIndex, const FormRec* form, const std::string& name) {
    // Without the form a cached entry could not be checked, so the name is looked up afresh.
    if (!form) return suFieldIdByName(formIndex, name);
    std::string key = std::to_string(formIndex);
    // The separator keeps keys apart: form 1 with name "2x" and form 12 with name "x" would
    // otherwise share "12x".
    key += '\x01';
    key += name;
    auto& cache = fieldCache();
    if (auto it = cache.find(key); it != cache.end() && entryValid(it->second, *form)) return it->second.fieldId;
    const int32_t id = suFieldIdByName(formIndex, name);
    // A miss is not cached, so a field that gets this name later is found.
    if (id == -1) return id;
    FieldEntry e;
    e.fieldId = id;
    // Ids that are not positive have no element to remember; their entry keeps position -1, which
    // entryValid accepts as it is.
    if (id > 0) {
        e.formId = form->id;
        e.elementCount = form->elementCount;
        for (size_t p = 0; p < neFormElements(*form).size(); ++p)
            if (form->elements[p].id == id) {
                e.position = static_cast<int32_t>(p);
                e.elementName = form->elements[p].name;
                break;
            }
        // The id has no element in this form, so there is nothing to check it by later and it is
        // not cached.
        if (e.position < 0) return id;
    }
    if (cache.size() >= kFormulaCacheLimit) cache.clear();
    cache[key] = std::move(e);
    return id;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimLeft(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

int32_t wholeNumber(double v) {
    // Checked before the cast, which is undefined for values outside the range. Fractions are cut
    // toward zero: 2.9 gives 2.
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return -1;
    return static_cast<int32_t>(v);
}

// The field kind with relations followed; 0 for no form.
int16_t fieldKind(const FormRec* form, int32_t fieldId) {
    return form ? adFieldValueKind(*form, fieldId, 1) : kValueNone;
}

// Splits the text between two brackets into kind, name or id, and format. "12##0.00" is field 12
// with format "0.00", "f#1+2#0.00" is a formula, "Price^0.00" is a field by name. No value is read
// here; normalValue and sampleValue do that from the result.
Reference readReference(const std::string& inner, const FormRec* form, int32_t formIndex) {
    Reference ref;
    const size_t hash = inner.find('#');
    const size_t caret = inner.find('^');
    // A caret before the first "#" makes it the named form, so "Price^#,##0" keeps its "#" signs
    // as part of the format.
    if (hash != std::string::npos && (caret == std::string::npos || caret > hash)) {
        // Numbered form: head # middle # format.
        const std::string head = txtTrimBlanks(inner.substr(0, hash));
        const std::string rest = inner.substr(hash + 1);
        const size_t second = rest.find('#');
        const std::string middle = second == std::string::npos ? rest : rest.substr(0, second);
        if (second != std::string::npos) ref.format = txtTrimBlanks(rest.substr(second + 1));
        ref.fieldId = wholeNumber(ccVal(head));
        ref.kind = fieldKind(form, ref.fieldId);
        const std::string h = lowerAscii(head);
        // The letters f, v and s in either case override the field kind set just above from the
        // head read as a number.
        if (h == "f") {
            ref.kind = kValueFormula;
            ref.name = middle;
        } else if (h == "v") {
            ref.kind = kRefVariable;
            ref.name = middle;
        } else if (h == "s") {
            ref.kind = kRefSystemVariable;
            ref.name = middle;
        } else if (ref.kind == kValueFormula) {
            // A formula field named by its id reads its computed value.
            ref.kind = kValueNumber;
        }
        return ref;
    }
    // Named form: body ^ format.
    const std::string s = trimLeft(inner);
    const size_t c = s.find('^');
    if (c != std::string::npos) ref.format = trimLeft(s.substr(c + 1));
    // Without a caret c is npos, and substr then takes the whole text.
    const std::string body = txtTrimBlanks(s.substr(0, c));
    const char lead = body.empty() ? '\0' : body[0];
    if (lead == '$' || lead == '%' || lead == '&') {
        // "$total" names a variable, "%1+2" is a formula written in place, and "&12.3" refers to a
        // numbered text.
        ref.kind = lead == '$' ? kRefVariable : lead == '%' ? kValueFormula : kRefNumberedText;
        ref.name = txtTrimBlanks(body.substr(1));
        return ref;
    }
    ref.fieldId = fieldIdByName(formIndex, form, body);
    ref.named = true;
    ref.name = body;
    ref.kind = fieldKind(form, ref.fieldId);
    // kValueFormula makes formulaValue compile ref.name as a formula, but here the name is a
    // field's. As a number kind the field's own value is read instead.
    if (ref.kind == kValueFormula) ref.kind = kValueNumber;
    return ref;
}

// Whether a named reference names no field: not one of the record's form
// and no field of any other form either (a field of another form is only
// empty for this record).
bool namesNoField(const Reference& ref) {
    // Field references by id and the $, % and & forms leave named false, so they do not count as
    // unresolved.
    if (!ref.named || ref.fieldId != -1) return false;
    // Starts at 1, as expandAtDepth also accepts form indexes above 0 only.
    for (size_t i = 1; i < FormsTable.size(); ++i)
        if (suFieldIdByName(static_cast<int32_t>(i), ref.name) != -1) return false;
    return true;
}

std::string withFormat(const std::string& value, const std::string& format) {
    return format.empty() ? value : tfApplyFormat(value, format);
}

// Line L of numbered text -floor(N) for the reference "N" or "N.L".
std::string numberedText(const std::string& reference) {
    const double n = ccVal(reference);
    int32_t line = 0;
    const size_t dot = reference.find('.');
    if (dot != std::string::npos) line = wholeNumber(std::floor(ccVal(reference.substr(dot + 1))));
    const double number = -std::floor(n);
    // Both values must fit 16 bits for the casts below; otherwise the reference comes out empty.
    if (number < -32768 || number > 32767 || line < 0 || line > 32767) return {};
    return txtGet(static_cast<int16_t>(number), static_cast<int16_t>(line));
}

std::string formulaValue(const Reference& ref, const RecordRec& record, const VarFrame& vars) {
    const CompiledEntry& c = compiledFormula(ref.name);
    // The compiler's message goes into the output in place of the value, so a wrong formula shows
    // where it stands.
    if (c.result.code != -1) return "Formula Incorrect (" + c.result.message + ")";
    return withFormat(ccCalcField(record, -1, c.formula, vars), ref.format);
}

// Only the letters and digits of the extension of the file-name part, so
// that the written name stays inside the output folder.
std::string safeExtension(const std::string& addedFrom) {
    // Cut at the last separator of either kind, so that a dot in a folder name is not taken for
    // the extension: "a.b/c" has none, "a/b.tar.gz" gives "gz".
    const size_t sep = addedFrom.find_last_of("\\/");
    const std::string name = sep == std::string::npos ? addedFrom : addedFrom.substr(sep + 1);
    const size_t dot = name.rfind('.');
    std::string ext;
    if (dot == std::string::npos) return ext;
    for (char ch : name.substr(dot + 1))
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) ext += ch;
    return ext;
}

void logExtractFailure(const QString& path) {
    txtDbLog("The stored file could not be written to " + glPathText(path), "error");
}

// A file field of a record during an export: the extracted file's relative
// name, the file tag, or "".
std::string fileFieldValue(const Reference& ref, const RecordRec& record, const ExpandOptions& options) {
    const std::string stored = adGetData(record, ref.fieldId);
    if (stored.empty()) return {};
    const int32_t fileId = ParGetNum(stored, "file_id");
    if (!neIsFileElement(fileId)) return {};
    // Without extraction the whole stored reference is passed on inside a tag.
    if (!options.extractFiles) return "<FILE=" + stored + ">";
    const QString folder = QString::fromStdString(options.outputFolder);  // the system's (UTF-8)
    // Named by file id, so two stored files with the same original name do not overwrite each
    // other: id 12 from "a.pdf" becomes "f12.pdf".
    const std::string name = "f" + std::to_string(fileId) + "." + safeExtension(ParGet(stored, "file_addedfrom"));
    const QString path = QDir(folder).filePath(codecToQString(name));
    // With an empty folder the path would be relative to the working directory, so that counts as
    // a failure as well.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        logExtractFailure(path);
        return {};
    }
    std::string failure;
    if (!neWriteStoredFile(fileId, path, &failure)) {
        txtDbLog(failure, "error");
        // The reason is logged and the reference left empty; the expansion itself goes on.
        return {};
    }
    return options.relativeFolder + "/" + name;
}

// Gives the real value of a reference, with its format applied. A record id of -1 means there is
// no record: ordinary fields are then empty, while variables, formulas and numbered texts are
// still worked out.
std::string normalValue(const Reference& ref, const RecordRec& record, const VarFrame& vars,
                        const ExpandOptions& options) {
    switch (ref.kind) {
        case kValueFile:
            if (options.fileValues || record.id == -1)
                return withFormat(adGetFieldValue(record, ref.fieldId, 0, -1, std::string()), ref.format);
            return fileFieldValue(ref, record, options);
        case kValueFormula:
            return formulaValue(ref, record, vars);
        case kRefVariable:
            return withFormat(bbGetVar(vars, ref.name), ref.format);
        case kRefSystemVariable:
            // System variables are looked up among the others under a leading underscore in lower
            // case: "[s#Today]" reads "_today".
            return withFormat(bbGetVar(vars, "_" + lowerAscii(ref.name)), ref.format);
        case kRefNumberedText:
            return withFormat(numberedText(ref.name), ref.format);
        default:
            if (record.id == -1) return {};
            if (ref.format.empty()) return adGetFieldValue(record, ref.fieldId, 0, 0, std::string());
            return tfApplyFormat(adGetFieldValue(record, ref.fieldId, 0, -1, std::string()), ref.format);
    }
}

std::string sampleValue(const Reference& ref, const RecordRec& record) {
    std::string v;
    switch (ref.kind) {
        case kValueText: v = "Test Text"; break;
        case kValueDate: v = glShortDateText(QDate::currentDate()); break;
        case kValueTime: v = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString(); break;
        case kValueNumber: v = std::to_string(record.id); break;
        case kValueFormula: {
            const CompiledEntry& c = compiledFormula(ref.name);
            v = c.result.code == -1 ? "Formula OK" : "Formula Incorrect (" + c.result.message + ")";
            break;
        }
        case kRefVariable: return ref.name.empty() ? "???" : withFormat(ref.name, ref.format);
        case kRefSystemVariable: v = "Test"; break;
        case kRefNumberedText: return withFormat(numberedText(ref.name), ref.format);
        default: break;
    }
    if (!v.empty()) return withFormat(v, ref.format);
    return frElName(ref.fieldId, record.formId);
}

// Whether text may hold "[BR]" in some letter case (a quick test before the
// case-blind replacement).
bool mayHoldLineBreakTag(const std::string& text) {
    for (size_t i = text.find('['); i != std::string::npos; i = text.find('[', i + 1))
        if (i + 1 < text.size() && (text[i + 1] == 'B' || text[i + 1] == 'b')) return true;
    return false;
}

// Replaces the bracket expressions of text from left to right and calls itself for nested ones,
// innermost first. The text is edited in place, so open, close and pos must be set anew after each
// change of length.
std::string expandAtDepth(std::string text, const RecordRec& record, const VarFrame& vars,
                          const ExpandOptions& options) {
    DepthGuard guard;
    // The guard has already counted this call, so the text at exactly kMaxExpandDepth is still
    // expanded and the next level is not.
    if (gDepth > kMaxExpandDepth) {
        if (!gDepthReported) {
            gDepthReported = true;
            txtDbLog("Bracket expressions nested more than " + std::to_string(kMaxExpandDepth) +
                         " deep: the innermost were left empty",
                     "error");
        }
        return {};
    }
    const bool haveSettings = !options.settings.empty();
    const bool brReturn = haveSettings && ParGet(options.settings, "brreturn") == "1";
    const std::string brText = haveSettings ? ParGet(options.settings, "brtext") : std::string();
    const bool htmlEscape = haveSettings && ParGet(options.settings, "htmlrep") == "1";
    // A spreadsheet line quotes each whole value, never a nested part of it.
    const bool csvQuote = haveSettings && gDepth == 1 && ParGet(options.settings, "csv") == "1";

    // Done before the scan, which would otherwise take "[BR]" for a field named BR.
    if (mayHoldLineBreakTag(text)) glReplace(text, "[BR]", "\r\n");
    const int32_t formIndex = frFormIndex(record.formId);
    const FormRec* form = formIndex > 0 && static_cast<size_t>(formIndex) < FormsTable.size()
                              ? &FormsTable[static_cast<size_t>(formIndex)]
                              : nullptr;

    // Everything before pos is finished. It moves past each inserted value, so brackets that come
    // from a value are not expanded at this depth.
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('[', pos);
        if (open == std::string::npos) break;
        const size_t length = text.size();
        size_t close = std::string::npos;
        bool nested = false;
        int count = 1;
        // Counts brackets to find the partner of the opening one: in "[a[b]c]" the count goes 1,
        // 2, 1, 0 and stops at the last character.
        for (size_t i = open + 1; i < length; ++i) {
            if (text[i] == '[') {
                ++count;
                nested = true;
            } else if (text[i] == ']' && --count == 0) {
                close = i;
                break;
            }
        }
        // An opening bracket without a partner ends the scan, and the rest stays as written,
        // closed pairs included: "[a [b]" is left unchanged.
        if (close == std::string::npos) break;
        if (nested) {
            const std::string inner = text.substr(open + 1, close - open - 1);
            const std::string expanded = expandAtDepth(inner, record, vars, options);
            if (expanded != inner) {
                // Every occurrence of the inner text takes its value.
                std::string before = text.substr(0, open + 1);
                std::string after = text.substr(close);
                glReplace(before, inner, expanded);
                glReplace(after, inner, expanded);
                text = before + expanded + after;
                // The replacement may have changed the length of before, so both positions are
                // worked out again. With f holding "0.00", "A [Price^[$f]]" becomes "A
                // [Price^0.00]" with open 2 and close 2 + 1 + 10 = 13.
                open = before.size() - 1;
                close = open + 1 + expanded.size();
            }
        }
        const Reference ref = readReference(text.substr(open + 1, close - open - 1), form, formIndex);
        std::string value;
        // Test mode is asked first, so samples are shown even when unresolved names are being
        // collected.
        if (options.testMode) {
            value = sampleValue(ref, record);
        } else if (options.unresolved && namesNoField(ref)) {
            options.unresolved->push_back(ref.name);
            // The name is escaped before it goes into the mark, which itself is inserted as given
            // and skips the steps for ordinary values below.
            value = glReplaceAll(options.unresolvedMark, "[*]", toHtmlEscape(ref.name, 1, true));
        } else {
            value = normalValue(ref, record, vars, options);
            // Escaping comes before the line breaks are replaced, so markup in brText survives:
            // with "<br>", "a<b\nc" becomes "a&lt;b<br>c".
            if (htmlEscape) value = toHtmlEscape(value, 1, true);
            // Quoted while the line breaks are still there, since they are one of the reasons to
            // quote.
            if (csvQuote) value = toCsvField(value);
            if (brReturn && value.find('\n') != std::string::npos) {
                // Pairs go first; replacing "\n" alone would leave the "\r" behind.
                glReplace(value, "\r\n", brText);
                glReplace(value, "\n", brText);
            }
        }
        // The list is a set of single characters, so one of them is enough, a lone "-" included.
        // This applies to nested values; the outermost text is decoded once, after the loop.
        if (gDepth >= 2 && value.find_first_of(";[]->^") != std::string::npos) tfDecodeEscapes(value, true);
        text.replace(open, close - open + 1, value);
        pos = open + value.size();
    }
    if (gDepth == 1 && text.find(':') != std::string::npos) tfDecodeEscapes(text, false);
    return text;
}

}  // namespace

std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars,
                         const ExpandOptions& options) {
    return expandAtDepth(text, record, vars, options);
}

// Returns 0 when no expansion is running.
int toExpandDepth() { return gDepth; }

std::string toCsvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string out = "\"";
    for (const char c : value) {
        // A quote inside the value is doubled: a"b is written as "a""b". Values without a comma,
        // quote or line end are returned unchanged.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// Ampersands are left alone, so with noPictureTag set a text escaped twice is the same as escaped
// once.
std::string toHtmlEscape(const std::string& text, int16_t elementKind, bool noPictureTag) {
    std::string s = glReplaceAll(text, "<", "&lt;");
    s = glReplaceAll(std::move(s), ">", "&gt;");
    s = glReplaceAll(std::move(s), "\"", "&quot;");
    if (elementKind == 0 && !noPictureTag) return "<img src='" + s + "'>";
    return s;
}

// Compiled formulas and field ids are built again on next use. Call it between expansions, as
// formulaValue holds a reference into the formula cache while it calculates.
void toClearExpandCache() {
    formulaCache().clear();
    fieldCache().clear();
}

// Makes this expander available through the text expansion hooks. Both hooks leave the settings
// empty, so HTML escaping, CSV quoting and line break replacement stay off for their callers.
void exInstallExpander() {
    textExpandHooks().expand = [](const std::string& text, const RecordRec& record, const VarFrame& vars,
                                  bool fileValues) {
        ExpandOptions options;
        options.fileValues = fileValues;
        return toExpandText(text, record, vars, options);
    };
    textExpandHooks().expandMarked = [](const std::string& text, const RecordRec& record, const VarFrame& vars,
                                        const std::string& mark, std::vector<std::string>& unresolved) {
        ExpandOptions options;
        // Points at the caller's vector, to which the names are appended in the order they are
        // met, repeats included.
        options.unresolved = &unresolved;
        options.unresolvedMark = mark;
        return toExpandText(text, record, vars, options);
    };
}
