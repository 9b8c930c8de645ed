// No text a user types, pastes, drops or chooses reaches the database's
// bytes by the lossy conversion, which writes "?" for a letter the
// database's character set lacks. The sources under app/ are scanned:
//
// - codecFromQString is never handed a widget's, the clipboard's or a
//   drop's text: such a text goes through codecStoredText (refused when a
//   letter does not fit) or, outside text on its way to be parsed,
//   codecFromQStringMarked;
// - every window whose OK, Apply, Next or Finish stores what its boxes hold
//   refuses such letters there (ui/storedbox.h), unless the table below
//   names it as a window that stores no typed text, with the reason;
// - the panels and boxes that store while the user types check before each
//   store;
// - the refusal's message is told in one place (core/storedtext.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "paths/testpaths.h"

namespace {

namespace fs = std::filesystem;

using kzmtest::SourceFile;

const std::vector<SourceFile>& appSources() {
    static const std::vector<SourceFile> files = kzmtest::sourceFiles("app", {".cpp", ".h"});
    return files;
}

const SourceFile* source(const std::string& path) {
    for (const SourceFile& f : appSources())
        if (f.path == path) return &f;
    return nullptr;
}

size_t lineOf(const std::string& text, size_t at) {
    return static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

// The places found, one a line.
std::string lines(const std::vector<std::string>& found) {
    std::string all;
    for (const std::string& line : found) all += line + "\n";
    return all;
}

// The argument text of the call whose "(" is at open (up to its ")").
std::string argumentAt(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return text.substr(open + 1);
}

// The routines through which a window refuses what it would store.
bool refuses(const std::string& text) {
    for (const char* routine : {"uiRefuseUnfitIn(", "uiRefuseUnfitTyped(", "uiStoredText("})
        if (text.find(routine) != std::string::npos) return true;
    return false;
}

// Windows with an OK (Apply, Next, Finish) button that store no text typed
// into them, or whose typed texts are refused elsewhere.
const std::map<std::string, std::string> kStoresNoTypedText = {
    {"app/startup/intro.cpp", "the start's notice: nothing typed"},
    {"app/startup/login.cpp", "a user name and password compared with the stored ones, never stored"},
    {"app/startup/welcome.cpp", "the new database's file name: a file name, kept in any letters"},
    {"app/scriptwin/selectact.cpp", "a choice from a list of actions"},
    {"app/ui/errreport.cpp", "a report of a fault, not stored"},
    {"app/dialogs/credask.cpp", "credentials of an outside server, kept in the keyring"},
    {"app/dialogs/datepick.cpp", "a date picked"},
    {"app/reports/pdfsetup.cpp", "a PDF file's name and settings of the program"},
    {"app/forms/recformevents.cpp", "a record window: each field refuses its own text (forms/valueels.cpp)"},
    {"app/forms/selectroot.cpp", "a folder chosen; its search box is not stored"},
};

}  // namespace

TEST(StoredTextCheck, NoUserTextTakesTheLossyConversion) {
    static const std::vector<std::string> userTexts = {"text()",      "Text()",        "toPlainText()",
                                                       "currentText()", "selectedText()", "displayText()",
                                                       "itemText(",   "clipboard",     "mimeData"};
    std::vector<std::string> found;
    for (const SourceFile& f : appSources()) {
        // The codec itself; a database server's error message, shown.
        if (f.path == "app/core/codec.cpp" || f.path == "app/actions/sqlsource.cpp") continue;
        for (size_t at = f.text.find("codecFromQString("); at != std::string::npos;
             at = f.text.find("codecFromQString(", at + 1)) {
            const std::string argument = argumentAt(f.text, at + std::string("codecFromQString").size());
            for (const std::string& user : userTexts)
                if (argument.find(user) != std::string::npos) {
                    found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": codecFromQString(" +
                                    argument + ")");
                    break;
                }
        }
    }
    EXPECT_TRUE(found.empty()) << "a user's text converted with \"?\" for the letters the database lacks "
                                  "(use codecStoredText or ui/storedbox.h):\n"
                               << lines(found);
}

TEST(StoredTextCheck, EveryWindowThatStoresRefusesUnfitLetters) {
    const std::regex okButton(R"((OkButt|OKButt|RealOkButt|NewDBOkButt|FinButt|NextButt|ApplyButt)\s*,\s*&CommandButton::Click)");
    std::set<std::string> windows;
    for (const SourceFile& f : appSources()) {
        if (!std::regex_search(f.text, okButton)) continue;
        windows.insert(f.path);
        if (kStoresNoTypedText.count(f.path)) continue;
        // A window whose handlers live in a file of their own (designer/
        // codeform.cpp: designer/codesave.cpp) refuses there.
        std::string handlers = f.text;
        if (const SourceFile* more = source(fs::path(f.path).replace_filename("codesave.cpp").generic_string());
            more && f.path == "app/designer/codeform.cpp")
            handlers += more->text;
        EXPECT_TRUE(refuses(handlers)) << f.path
                                       << ": a window with OK stores its boxes' texts without refusing the "
                                          "letters the database lacks (ui/storedbox.h), and is not in the table "
                                          "of windows that store no typed text";
    }
    EXPECT_GT(windows.size(), 15u) << "the scan found too few windows: is the source tree at KZM_SOURCE_DIR?";
    for (const auto& [path, reason] : kStoresNoTypedText)
        EXPECT_TRUE(windows.count(path)) << path << " is in the table but has no OK button any more (" << reason << ")";
}

namespace {

// The text of the balanced braces opening at or after from (before the
// statement's end); "" when the call has no lambda there.
std::string bracesAfter(const std::string& text, size_t from) {
    const size_t open = text.find('{', from);
    const size_t end = text.find(");", from);
    if (open == std::string::npos || (end != std::string::npos && end < open)) return {};
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return {};
}

// The bodies of the routines named name defined (as "X::name(...) {") in the
// files of folder.
std::string bodiesOf(const std::string& folder, const std::string& name) {
    const std::string head = "::" + name + "(";
    std::string all;
    for (const SourceFile& f : appSources()) {
        if (!f.path.starts_with(folder)) continue;
        // A member ("X::name(") or a free routine (a line "type name(").
        for (const std::string& start : {head, " " + name + "("})
            for (size_t at = f.text.find(start); at != std::string::npos; at = f.text.find(start, at + 1)) {
                const size_t line = f.text.rfind('\n', at) + 1;
                if (start[0] == ' ' && (f.text[line] == ' ' || f.text.compare(line, 6, "return") == 0)) continue;
                // A definition: its parameters, then "{" before any ";".
                const size_t open = f.text.find('{', at);
                const size_t semi = f.text.find(';', at);
                if (open != std::string::npos && (semi == std::string::npos || open < semi))
                    all += bracesAfter(f.text, open);
            }
    }
    return all;
}

// The class whose member holds the text at `at`: the last definition
// "Class::routine(" that starts a line before it ("" for a free routine).
std::string classAt(const std::string& text, size_t at) {
    size_t end = text.rfind('\n', at);
    while (end != std::string::npos && end > 0) {
        const size_t start = text.rfind('\n', end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = text.substr(from, end - from);
        const size_t colons = line.find("::");
        const size_t paren = line.find('(');
        if (!line.empty() && line[0] != ' ' && line[0] != '/' && line[0] != '#' && colons != std::string::npos &&
            paren != std::string::npos && colons < paren) {
            size_t b = colons;
            while (b > 0 && (std::isalnum(static_cast<unsigned char>(line[b - 1])) != 0 || line[b - 1] == '_')) --b;
            return line.substr(b, colons - b);
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return {};
}

// Whether the window of class refuses its boxes at OK (some file defining
// its members calls uiRefuseUnfitIn), or it is a wizard's page, whose Next
// and Finish refuse (wizards/wizform.cpp).
bool windowRefusesAtOk(const std::string& cls) {
    if (cls.empty()) return false;
    const std::regex page(R"(class\s+)" + cls + R"(\b[^{;]*\bWizardPage\b)");
    for (const SourceFile& f : appSources()) {
        if (f.text.find(cls + "::") != std::string::npos && f.text.find("uiRefuseUnfitIn(") != std::string::npos)
            return true;
        if (f.path.ends_with(".h") && std::regex_search(f.text, page)) return true;
    }
    return false;
}

// Boxes whose Change handler writes a text that is no name or text of the
// user's (checked as a number, or not stored).
const std::map<std::string, std::string> kBoxesOfNoStoredText = {
    {"app/dbadmin/dbprops.cpp BackupText0", "a number of days"},
    {"app/designer/kindpages.cpp k.BText0", "a whole number, filtered as typed"},
    {"app/props/pgreport.cpp marText[i]", "a margin, a number"},
    {"app/queries/queryprops.cpp LimitText", "a number of records"},
    {"app/reports/areaprops.cpp p.taLineSpace", "a line spacing, a number"},
    {"app/reports/areaprops.cpp p.taMarText[i]", "a margin, a number"},
    {"app/scriptwin/timerform.cpp tSecsText", "a number of seconds"},
    {"app/scriptwin/timerform.cpp tTimeText", "a time of day"},
};

}  // namespace

// The writers that store a box's text while the user types are found from
// the code, not listed by hand: each connection of a text box's Change (a
// TextBox, TextBoxM, ComboBox or RichTextBox) whose handler (the lambda,
// and the routines it calls, defined in the files of its folder) reads a
// box's text and writes it (ParSet, SetElPar, an assignment) must refuse
// the letters the database lacks before it stores (uiRefuseUnfitTyped,
// uiStoredText, codecStoredText), unless its window refuses its boxes at OK
// (it then writes the window's working copy) or the box holds no stored
// text (the table above, with the reason). A window without OK that stores
// as the user types (the report style editor's name and item texts, the
// print window's added texts) is found here whatever its name.
TEST(StoredTextCheck, EveryBoxStoredWhileTypingIsCheckedFirst) {
    const std::regex change(R"(connect\(\s*&?([^,]+?)\s*,\s*&(TextBox|TextBoxM|ComboBox|RichTextBox)::Change\s*,)");
    const std::regex called(R"(\b([A-Za-z_]\w*)\()");
    const std::regex write(R"(ParSet\(|SetElPar\(|\.name\s*=|=\s*[^=;]*Text\(\))");
    std::vector<std::string> found;
    std::set<std::string> seenBoxes;
    size_t writers = 0;
    for (const SourceFile& f : appSources()) {
        if (f.path.starts_with("app/ui/")) continue;
        const std::string folder = fs::path(f.path).parent_path().generic_string() + "/";
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), change); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position(0));
            const std::string lambda = bracesAfter(f.text, at + static_cast<size_t>(it->length(0)));
            std::string handler = lambda;
            for (auto c = std::sregex_iterator(lambda.begin(), lambda.end(), called); c != std::sregex_iterator(); ++c) {
                const std::string name = (*c)[1].str();
                if (name != "if" && name != "for" && name != "while" && name != "return" && name != "Text")
                    handler += bodiesOf(folder, name);
            }
            if (handler.find("Text()") == std::string::npos || !std::regex_search(handler, write)) continue;
            ++writers;
            const std::string box = f.path + " " + (*it)[1].str();
            seenBoxes.insert(box);
            if (refuses(handler) || handler.find("codecStoredText(") != std::string::npos) continue;
            if (windowRefusesAtOk(classAt(f.text, at)) || kBoxesOfNoStoredText.count(box)) continue;
            found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": " + (*it)[1].str());
        }
    }
    EXPECT_GT(writers, 20u) << "the scan found too few writers: is the source tree at KZM_SOURCE_DIR?";
    EXPECT_TRUE(found.empty()) << "a box whose text is stored as the user types, with \"?\" for the letters the "
                                  "database lacks (check first with uiRefuseUnfitTyped, ui/storedbox.h):\n"
                               << lines(found);
    for (const auto& [box, reason] : kBoxesOfNoStoredText)
        EXPECT_TRUE(seenBoxes.count(box)) << box << " is in the table but stores nothing as typed any more (" << reason
                                          << ")";
}

// A box left (editingFinished) whose handler sets a text back into it (the
// name taken, the name before) leaves a box holding letters the database
// lacks as typed: the refusal's message took the focus, which ends the
// edit, and the user is to correct what was typed (uiUnfitBox first).
TEST(StoredTextCheck, ARefusedBoxKeepsWhatWasTypedWhenLeft) {
    const std::regex left(R"(connect\(\s*&?([^,]+?)\s*,\s*&(QLineEdit|TextBox)::editingFinished\s*,)");
    const std::regex called(R"(\b([A-Za-z_]\w*)\()");
    std::vector<std::string> found;
    size_t resetting = 0;
    for (const SourceFile& f : appSources()) {
        if (f.path.starts_with("app/ui/")) continue;
        const std::string folder = fs::path(f.path).parent_path().generic_string() + "/";
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), left); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position(0));
            const std::string lambda = bracesAfter(f.text, at + static_cast<size_t>(it->length(0)));
            std::string handler = lambda;
            for (auto c = std::sregex_iterator(lambda.begin(), lambda.end(), called); c != std::sregex_iterator(); ++c)
                handler += bodiesOf(folder, (*c)[1].str());
            if (handler.find("SetText(") == std::string::npos) continue;
            ++resetting;
            static const std::set<std::string> numbers = {
                "app/dbadmin/dbprops.cpp BackupText0",  // a number of days, shown as kept
                "app/designer/kindpages.cpp k.TSizeText",  // a text size, shown as taken
            };
            if (handler.find("uiUnfitBox(") == std::string::npos && !numbers.count(f.path + " " + (*it)[1].str()))
                found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": " + (*it)[1].str());
        }
    }
    EXPECT_GE(resetting, 3u) << "the scan found too few boxes set back when left";
    EXPECT_TRUE(found.empty()) << "a box set back when left, losing a text refused for letters the database lacks "
                                  "(leave it alone while uiUnfitBox finds it):\n"
                               << lines(found);
}

TEST(StoredTextCheck, WritersThatStoreWhileTypingCheckFirst) {
    // The file and the check each makes before it stores.
    const std::vector<std::pair<std::string, std::string>> writers = {
        {"app/designer/panel.cpp", "uiRefuseUnfitTyped(d.ElPropPic)"},         // element names, label texts
        {"app/queries/queryprops.cpp", "uiRefuseUnfitTyped(NameText)"},        // a query's name
        {"app/export/textoutform.cpp", "uiRefuseUnfitTyped(ArEditText)"},      // an export template's part
        {"app/scriptwin/timerform.cpp", "uiRefuseUnfitTyped(tNameText)"},      // a timer's name
        {"app/dbadmin/dbusers.cpp", "uiRefuseUnfitTyped(*this)"},            // users' and groups' names
        {"app/dbadmin/dbtoolbar.cpp", "uiRefuseUnfitTyped(*this)"},          // tool-bar captions and tips
        {"app/reports/areapropedit.cpp", "uiRefuseUnfitTyped(Panel->taTextText)"},  // a report item's text
        {"app/reports/areaprops.cpp", "uiRefuseUnfitTyped(Panel->taSpecName)"},     // its name
        {"app/ui/treeview.cpp", "codecUnfit(typed, page)"},                    // a folder's name by F2
        {"app/dialogs/inputdlg.cpp", "uiStoredText(box)"},                     // Rename..., Add a folder...
        {"app/wizards/wizform.cpp", "uiRefuseUnfitIn(PageArea)"},              // every wizard's Next, Finish
        {"app/props/optionsform.cpp", "uiRefuseUnfitIn(*this)"},               // Properties... of each kind
    };
    for (const auto& [path, check] : writers) {
        const SourceFile* f = source(path);
        ASSERT_NE(f, nullptr) << path;
        EXPECT_NE(f->text.find(check), std::string::npos) << path << " no longer checks with " << check;
    }
}

TEST(StoredTextCheck, TheRefusalIsToldInOnePlace) {
    for (const SourceFile& f : appSources()) {
        if (f.path == "app/core/storedtext.cpp") continue;
        EXPECT_EQ(f.text.find("suMsgBoxText(QString::fromStdString(codecUnfitMessage("), std::string::npos)
            << f.path << " tells the refusal itself: use stTellUnfit (core/storedtext.h)";
    }
}

// File names are the system's (UTF-8) whatever the database's character
// set: a path a file dialog answers, or an import's source, never goes
// through the database's codec, which would turn "Łódź-biuro.zqd" into
// another name (or "?"). Each answer of a file dialog is followed in the
// lines after it; a path the database keeps goes through nePathToStored.
TEST(StoredTextCheck, FileDialogAnswersKeepTheirLetters) {
    const std::regex answer(
        R"((\w+)\s*=\s*(?:suSaveFileDialog|suOpenFileDialog|[\w.()]*saveFile|[\w.()]*openFiles?|[\w.()]*saveFileDialog)\()");
    std::vector<std::string> found;
    for (const SourceFile& f : appSources()) {
        if (f.path.starts_with("app/dialogs/filedialogs")) continue;
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), answer); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str();
            const size_t from = static_cast<size_t>(it->position(0));
            // The lines of the answer's use: up to the end of its block.
            const size_t to = std::min(f.text.size(), f.text.find("\n}", from));
            const std::string use = f.text.substr(from, to - from);
            for (const std::string& lossy : {"codecToQString(" + name + ")", "codecFromQString(" + name + ")",
                                             "uiToWidget(" + name + ")", "machinePath(" + name + ")"})
                if (use.find(lossy) != std::string::npos)
                    found.push_back(f.path + ":" + std::to_string(lineOf(f.text, from)) + ": " + lossy);
        }
        for (const char* lossy : {"ieOpenSource(codecToQString(", "codecFromQString(wzTemplatesPath()",
                                  "adAddFileToRecord(RecordNow, codecFromQString(",
                                  "adAddFileToRecord(call.record, codecFromQString("})
            if (const size_t at = f.text.find(lossy); at != std::string::npos)
                found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": " + lossy);
    }
    // Every answer is read as the system's text where it is taken
    // (QString::fromStdString), or handed on to a place that does so.
    static const std::map<std::string, std::string> handedOn = {
        {"app/startup/welcome.cpp", "the new database's name box, read with QString::fromStdString"},
        {"app/views/iconpicker.cpp", "returned to the picker's commands, which read it so"},
        {"app/export/runpage.cpp", "the output path's box, read so by showPath and the run"},
        {"app/export/run.cpp", "returned as the run's output path, the system's name"},
        {"app/forms/attlinks.cpp", "each name of the answer, read so"},
    };
    for (const SourceFile& f : appSources()) {
        if (f.path.starts_with("app/dialogs/filedialogs") || handedOn.count(f.path)) continue;
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), answer); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1].str();
            const size_t from = static_cast<size_t>(it->position(0));
            const std::string use = f.text.substr(from, std::min(f.text.size(), f.text.find("\n}", from)) - from);
            if (use.find("QString::fromStdString(" + name) == std::string::npos)
                found.push_back(f.path + ":" + std::to_string(lineOf(f.text, from)) + ": " + name +
                                " is never read as the system's text");
        }
    }
    EXPECT_TRUE(found.empty()) << "a file's name taken through the database's codec (use QString::fromStdString, "
                                  "toStdString, or nePathToStored for a path the database keeps):\n"
                               << lines(found);
}

// A file's name said in a message or a log line keeps the letters the code
// page lacks (glPathText; the screen shows them as themselves): a path taken
// into the database's text by the lossy conversion is found here. The table
// names the places where such a conversion is no message, with the reason.
TEST(StoredTextCheck, FileNamesInMessagesKeepTheirLetters) {
    const std::regex pathLike(
        R"((codecFromQString|uiFromWidget)\(([^;]*([pP]ath|[fF]ile|[fF]older|target|backup|\b[dD]ir\b|[uU]rl)))");
    const std::map<std::string, std::vector<std::string>> notMessages = {
        {"app/startup/sequence.cpp", {"DbPath) + \"\\r\\n\""}},  // a test run's result file, read by its harness
        {"app/actions/variables.cpp", {"codecFromQString(path);"}},  // a script variable's value
        {"app/actions/attachactions.cpp",
         {"QFileInfo(written).fileName()"}},  // returned as a script's value
        {"app/mainwin/debugconsole.cpp", {"QStringLiteral(\"newdb.zqd\")"}},   // a console command's text
        {"app/parsers/parsemail.cpp", {"QDir::cleanPath(path)"}},             // a list the parser reads
        {"app/persist/textstore.cpp", {"codecFromQString(path);"}},           // only when every letter fits
        {"app/persist/openfront.cpp", {"codecFromQString(target)"}},          // a server's host and port
        {"app/persist/filevalue.cpp", {"codecFromQString(neStoredFileName(addedFrom))"}},  // a file field's shown value
        {"app/export/fileset.cpp", {"codecFromQString(name)"}},               // matched with a stored mask
        {"app/export/run.cpp", {"QString::fromStdString(base)"}},             // an export option's text
        {"app/mail/vcard.cpp", {"suUserDataFolder()"}},                       // the program's own folder
        {"app/mail/mailsend.cpp", {"mlMailStoreRoot()", "suUserDataFolder()"}},
        {"app/mail/mailstore.cpp", {"msUniqueOf(info.fileName())"}},          // a mail's key, ASCII
        {"app/core/errtrace.cpp", {"suProgramFolder()"}},                     // cut from the report's paths
        {"app/core/fileopen.cpp", {"file.errorString()"}},                    // the system's reason
        {"app/core/paths.cpp", {"sysSpecialFolder(kFolderDocuments)"}},       // cut from a shortened path
        {"app/forms/imageels.cpp", {"codecFromQString(file);"}},              // a web address is a script's text
    };
    std::vector<std::string> found;
    for (const SourceFile& f : appSources()) {
        if (f.path.starts_with("app/core/codec")) continue;
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), pathLike); it != std::sregex_iterator();
             ++it) {
            const size_t at = static_cast<size_t>(it->position(0));
            const std::string line = f.text.substr(at, f.text.find('\n', at) - at);
            bool listed = false;
            if (const auto known = notMessages.find(f.path); known != notMessages.end())
                for (const std::string& snippet : known->second) listed = listed || line.find(snippet) != std::string::npos;
            if (!listed) found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": " + line);
        }
    }
    EXPECT_TRUE(found.empty()) << "a file's name taken into the database's text with \"?\" for the letters its code "
                                  "page lacks (use glPathText, core/sysnames.h):\n"
                               << lines(found);
}

// A stored file's name (the added-from path of a file field or an
// attachment, kept by nePathToStored) is read whole: never cut by the
// routines for the database's texts (glFileName, glFolderPart), which leave
// a name kept with letters the code page lacks as percent codes, nor read as
// the database's text. Files made and names proposed take
// neStoredFileName, lists and menus neScreenFileName; the name with "?"
// (neShownFileName of the stored text) is read only where a value is made
// from it, by the places the table names.
TEST(StoredTextCheck, StoredFileNamesAreReadWhole) {
    const std::regex reader(R"((glFileName|glFolderPart|glFileBaseName|codecToQString|neShownFileName)\()");
    const std::map<std::string, std::string> valueReaders = {
        {"app/records/fieldvalues.cpp", "a field's value, searched, sorted and exported"},
        {"app/export/fileset.cpp", "matched with a file set's mask"},
        {"app/actions/attachactions.cpp", "matched with a script's mask"},
    };
    std::vector<std::string> found;
    for (const SourceFile& f : appSources()) {
        for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), reader); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position(0));
            std::string argument = argumentAt(f.text, at + static_cast<size_t>(it->length(0)) - 1);
            std::transform(argument.begin(), argument.end(), argument.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (argument.find("addedfrom") == std::string::npos) continue;
            if (argument.find("nepathfromstored(") != std::string::npos ||
                argument.find("nestoredfilename(") != std::string::npos)
                continue;
            // The routines themselves read the stored forms.
            if (f.path.starts_with("app/persist/filevalue.")) continue;
            if ((*it)[1] == "neShownFileName" && valueReaders.contains(f.path)) continue;
            const std::string line = f.text.substr(at, f.text.find('\n', at) - at);
            found.push_back(f.path + ":" + std::to_string(lineOf(f.text, at)) + ": " + line);
        }
    }
    EXPECT_TRUE(found.empty()) << "a stored file's name read as the database's text (use neStoredFileName or "
                                  "neScreenFileName, persist/filevalue.h):\n"
                               << lines(found);
}
