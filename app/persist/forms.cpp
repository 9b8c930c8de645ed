// The forms element's two-way serializer, the conversions of older layouts,
// the database password checks, and its loader and writer.
#include "forms.h"

#include <optional>

#include "core/boxgate.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/pwhash.h"
#include "core/services.h"
#include "core/textable.h"
#include "access.h"
#include "dbdamage.h"
#include "dbpassword.h"
#include "f2dll.h"
#include "formsupgrade.h"
#include "head.h"
#include "headhooks.h"
#include "linesecrets.h"
#include "nethooks.h"
#include "smtpcreds.h"
#include "sortkeys.h"
#include "storelib.h"
#include "userpass.h"

bool FormsDamaged = false;
bool FormsPasswordFailed = false;
std::string FormsPasswordText;
int32_t FormsReadResult = 0;

namespace {

// The forms' content (as clients receive it) as the file holds it, kept
// from the designer's opening on; none while no such note is kept.
// neSaveAll moves it; other saves of the forms leave it (one inside a batch
// of the store is known to have reached the disk only at the batch's end),
// so that forms it holds as changed may be stored already, never the other
// way round.
std::optional<std::string> gStoredForms;

// Twips of one pixel (conversion of old framed forms).
constexpr int32_t kTwipsPerPixel = 15;

bool formsReading() { return StreamDirection == kStreamRead; }
bool formsSince(int32_t version) { return !formsReading() || HeadVersion >= version; }

template <typename T>
T& at(std::vector<T>& v, int i) {
    return v[static_cast<size_t>(i)];
}

// Keeps count + 1 slots when reading (old contents stay).
template <typename T>
void growSlots(std::vector<T>& v, int count) {
    if (formsReading() && v.size() < static_cast<size_t>(count) + 1) v.resize(static_cast<size_t>(count) + 1);
}

bool protectedDb() { return Head.passwordProtected != 0; }

// Whether reading checks the database password. A network client is never
// asked: the server checked its login, and the forms it receives hold
// neither the password's hash nor its check values.
bool checksPassword() { return protectedDb() && neNetMode() != kNetClient; }

// Asks for the password when none is entered and it is checked. False when
// the question is cancelled or answered empty; the answer itself is checked
// against the forms element's password field once that is read.
bool askWhenNeeded() {
    if (!checksPassword() || !Head.enteredPassword.empty()) return true;
    const std::optional<std::string> answer = neAskDbPassword(txtGet(680, 0));
    if (!answer || answer->empty()) return false;
    Head.enteredPassword = *answer;
    return true;
}

// The password text to store: the one read while it still matches, else a
// fresh hash of the entered password ("" for none).
std::string passwordTextToWrite() {
    const std::string& entered = Head.enteredPassword;
    if (entered.empty()) return {};
    if (neIsPasswordHash(FormsPasswordText) && nePasswordMatches(FormsPasswordText, entered))
        return FormsPasswordText;
    return neHashPassword(entered);
}

// The stored password text against the entered password. A hash decides
// alone: the 32-bit check values, which let a guess be discarded without
// running argon2, are never consulted beside it. A legacy plain text must
// match exactly, and so must the check values an older file still holds
// (0: none stored; the head's is written 0 once the password is hashed).
bool passwordMatches(const std::string& stored, int32_t storedCheck2) {
    const std::string& entered = Head.enteredPassword;
    if (neIsPasswordHash(stored)) return nePasswordMatches(stored, entered);
    if (Head.passwordCheck != 0 && !glStrHashMatches(entered, 0, Head.passwordCheck)) return false;
    if (storedCheck2 != 0 && !glStrHashMatches(entered, 1, storedCheck2)) return false;
    return stored == entered;
}

void serializeSheet(SheetRec& s) {
    f2DoStr(s.props);
    f2Do4(s.id);
    f2DoStr(s.name);
}

// The template element stores parts 0..4 only; non-empty parts 5..8 (a
// mail template's body footer) travel in the stored settings under the keys
// to_part5 .. to_part8 and are moved back into the parts when read.
constexpr int kStoredTemplateParts = 5;
constexpr int kTemplateParts = 9;

std::string templatePartKey(int i) { return "to_part" + std::to_string(i); }

bool storableInSettings(const std::string& value) {
    return value.find('\x07') == std::string::npos && (value.empty() || value[0] != '\x06');
}

std::string settingsToWrite(const TextOutTemplate& t) {
    std::string settings = t.settings;
    for (int i = kStoredTemplateParts; i < kTemplateParts; ++i) {
        const std::string& part = t.parts[static_cast<size_t>(i)];
        if (!part.empty() && storableInSettings(part)) ParSet(settings, templatePartKey(i), part);
    }
    return settings;
}

// Moves the to_part keys of the settings read back into parts 5..8.
void takePartsFromSettings(TextOutTemplate& t) {
    for (int i = kStoredTemplateParts; i < kTemplateParts; ++i) t.parts[static_cast<size_t>(i)].clear();
    if (t.settings.find("to_part") == std::string::npos) return;
    std::vector<std::string> names, values;
    const int n = ParParse(t.settings, names, values);
    std::string rest;
    bool moved = false;
    for (int k = 0; k < n; ++k) {
        const std::string& name = names[static_cast<size_t>(k)];
        int part = -1;
        for (int i = kStoredTemplateParts; i < kTemplateParts; ++i)
            if (name == templatePartKey(i)) part = i;
        if (part >= 0) {
            t.parts[static_cast<size_t>(part)] = values[static_cast<size_t>(k)];
            moved = true;
        } else {
            ParSet(rest, name, values[static_cast<size_t>(k)]);
        }
    }
    if (moved) t.settings = rest;
}

void serializeFormsTemplate(TextOutTemplate& t) {
    f2Do4(t.number);
    f2DoStr(t.name);
    if (formsReading()) {
        f2DoStr(t.settings);
    } else {
        std::string settings = settingsToWrite(t);
        f2DoStr(settings);
    }
    f2Do2(t.kind);
    for (int i = 0; i < kStoredTemplateParts; ++i) f2DoStr(t.parts[static_cast<size_t>(i)]);
    if (formsReading()) takePartsFromSettings(t);
}

// Kind fields of an old element, read into its property string.
void readOldKindFields(ElementRec& e) {
    auto num = [&](const char* key) {
        int16_t v = 0;
        f2Do2(v);
        if (key) ParSet(e.props, key, std::to_string(v));
    };
    auto text = [&](const char* key) {
        std::string v;
        f2DoStr(v);
        ParSet(e.props, key, v);
    };
    switch (e.kind) {
        case 0: num("imsize"); num(nullptr); break;
        case 1: text("tip"); break;
        case 2: num("ttype"); break;
        case 3: num("doing"); break;
        case 4: text("liststr"); num("canedit"); break;
        case 5: num("boxalign"); num("fstyle"); break;
        case 6: num("tlimit"); break;
        default: break;
    }
}

// One element, E1..E17; old layouts have no kind field and kind fields in
// place of E17.
void serializeElement(ElementRec& e, bool oldLayout) {
    int16_t dir = StreamDirection;
    if (!oldLayout) f2Do2(e.kind);                        // E1
    f2DoBool(e.option2);                                  // E2
    f2Do2(e.alignment);                                   // E3
    f2Do4(e.backColour);                                  // E4
    f2Do2(e.borderStyle);                                 // E5
    neSerializeFont(dir, e.font);                         // E6
    f2Do4(e.foreColour);                                  // E7
    f2Do4(e.height);                                      // E8
    f2Do4(e.id);                                          // E9
    f2DoStr(e.name);                                      // E10
    int16_t spareFlagA = 0, spareShort = 0, spareFlagB = 0, spareFlagC = 0;
    int32_t spareLong = 0;
    f2DoBool(spareFlagA);                                 // E11
    f2Do2(spareShort);
    f2Do4(spareLong);
    f2DoBool(spareFlagB);
    f2DoBool(spareFlagC);
    f2Do2(e.hScaling);                                    // E12
    f2Do2(e.vScaling);
    f2DoBool(e.option1);                                  // E13
    f2DoBool(e.transparent);                              // E14
    f2Do4(e.width);                                       // E15
    f2Do4(e.left);
    f2Do4(e.top);
    neSerializeFont(dir, e.font);                         // E16
    if (!oldLayout) {
        f2DoStr(e.props);                                 // E17
        f2Do4(e.sheetId);
    } else {
        e.props.clear();
        readOldKindFields(e);
        e.sheetId = 0;
    }
    if (formsReading()) {
        e.compiled.clear();
        if (HeadVersion < 0x10000014 && ParGet(e.props, "matheldisable") == "1")
            ParSet(e.props, "edit_i", "1");
        if (e.kind == ekRelGrid)
            neSortKeyOption(e.props, "ts_sort", std::atoi(ParGet(e.props, "ts_form_id").c_str()),
                            std::atoi(ParGet(e.props, "ts_sort_id").c_str()),
                            ParGet(e.props, "ts_sort_za"));
    }
}

// Smallest stored size of an element, to check counts against bytes left.
constexpr int32_t kElementMinBytes = 88;
constexpr int32_t kOldElementMinBytes = 78;
// Smallest stored size of a form (the oldest layout, empty texts, no
// elements: fields 5 to 37 and the seven empty kind groups).
constexpr int32_t kFormMinBytes = 176;

void readOldElementGroups(FormRec& f) {
    f.elementCount = 0;
    for (int16_t kind = 0; kind <= 6; ++kind) {
        int16_t n = 0;
        f2Do2(n);
        int32_t room = kMaxOldElements - f.elementCount;
        if (!f2CheckCount(n, room, kOldElementMinBytes)) break;
        growSlots(f.elements, f.elementCount + n);
        for (int i = 0; i < n; ++i) {
            ElementRec& e = at(f.elements, f.elementCount + i);
            e.kind = kind;
            serializeElement(e, true);
        }
        f.elementCount = static_cast<int16_t>(f.elementCount + n);
    }
    int16_t ignored = 0;
    f2Do2(ignored);
    growSlots(f.elements, f.elementCount);
}

void serializeForm(FormRec& f) {
    const bool rd = formsReading();
    // The sheet editor's copy buffer lives only until the forms are next
    // read or written.
    f.sheetBuffer.clear();
    f2Do4(f.backColour);                                  // 5
    f2DoStr(f.backPicture);                               // 6
    f2Do4(f.oldDefaultListEl);                            // 7
    if (formsSince(0x10000004)) {                              // 8
        f2Do2(f.defaultCount);
        f2CheckCount(f.defaultCount, kMaxDefaults, 8);
        growSlots(f.defaultIds, f.defaultCount);
        growSlots(f.defaultTexts, f.defaultCount);
        for (int i = 0; i < f.defaultCount; ++i) {
            f2Do4(at(f.defaultIds, i));
            f2DoStr(at(f.defaultTexts, i));
        }
    } else {
        f.defaultCount = 0;
        f.defaultIds.assign(1, 0);
        f.defaultTexts.assign(1, std::string());
    }
    f2Do4(f.nextElementId);                               // 9
    f2Do2(f.positionMode);                                // 10
    f2Do2(f.border);                                      // 11
    f2DoBool(f.pictureOff);                               // 12
    f2Do4(f.designHeight);                                // 13
    f2DoStr(f.icon);                                      // 14
    f2Do4(f.id);                                          // 15
    f2Do2(f.legacyColCount);                              // 16
    f2CheckCount(f.legacyColCount, kLegacyColumnSlots, 8);
    if (f.legacyColWidths.size() < kLegacyColumnSlots) f.legacyColWidths.resize(kLegacyColumnSlots);
    if (f.legacyColTexts.size() < kLegacyColumnSlots) f.legacyColTexts.resize(kLegacyColumnSlots);
    for (int i = 0; i < f.legacyColCount; ++i) {
        f2DoStr(at(f.legacyColTexts, i));
        f2Do4(at(f.legacyColWidths, i));
    }
    f2Do4(f.titleElementId);                              // 17
    f2DoStr(f.name);                                      // 18
    f2Do4(f.hidden);                                      // 19
    int16_t dir = StreamDirection;
    f2Do4(f.legacyColourA);                               // 20
    f2Do4(f.legacyColourB);
    neSerializeFont(dir, f.legacyFontB);                  // 21
    f2Do4(f.legacyNumE);                                  // 22
    f2DoStr(f.legacyTextD);                               // 23
    neSerializeFont(dir, f.legacyFontC);                  // 24
    f2Do4(f.legacyNumH);                                  // 25
    f2Do4(f.legacyNumF);
    f2Do4(f.legacyNumG);
    f2DoBool(f.legacyFlagE);                              // 26
    f2DoBool(f.legacyFlagF);
    f2DoBool(f.legacyFlagB);
    f2DoBool(f.legacyFlagD);
    f2DoBool(f.legacyFlagC);
    f2Do4(f.legacyNumC);                                  // 27
    f2Do4(f.legacyNumD);
    f2DoBool(f.legacyFlagA);                              // 28
    f2DoStr(f.legacyTextC);                               // 29
    neSerializeFont(dir, f.legacyFontA);                  // 30
    f2Do4(f.legacyNumA);                                  // 31
    f2Do4(f.legacyNumB);
    f2Do2(f.frameStyle);                                  // 32
    f2DoStr(f.legacyTextA);                               // 33
    f2DoStr(f.legacyTextB);
    f2Do2(f.frameStyle);                                  // 34: the same member again
    f2DoBool(f.chooserFlagA);                             // 35
    f2DoBool(f.chooserFlagB);
    f2Do2(f.legacyShort);                                 // 36
    f2Do4(f.designWidth);                                 // 37
    if (rd && HeadVersion < 0x10000003 && f.frameStyle == 1) {
        f.designWidth += 5 * kTwipsPerPixel;
        f.designHeight += 5 * kTwipsPerPixel;
    }
    if (formsSince(0x10000003)) {                              // 38
        f2Do2(f.sheetCount);
        f2Do4(f.nextSheetId);
        f2CheckCount(f.sheetCount, kMaxSheets, 12);
        growSlots(f.sheets, f.sheetCount);
        for (int i = 0; i < f.sheetCount; ++i) serializeSheet(at(f.sheets, i));
    } else {
        f.sheets.assign(2, SheetRec{});
        f.sheetCount = 0;
        f.nextSheetId = 5;
    }
    if (formsSince(0x10000005)) {                              // 39
        f2Do2(f.templateCount);
        f2Do4(f.nextTemplateNumber);
        f2CheckCount(f.templateCount, kMaxTemplates, 34);
        growSlots(f.templates, f.templateCount);
        for (int i = 0; i < f.templateCount; ++i) serializeFormsTemplate(at(f.templates, i));
    } else {
        f.templateCount = 0;
        f.nextTemplateNumber = 1;
        f.templates.assign(1, TextOutTemplate{});
    }
    if (formsSince(0x10000006)) {                              // 40
        f2DoStr(f.props);
    } else {
        f.props.clear();
    }
    if (formsSince(0x10000003)) {                              // 41
        f2Do2(f.elementCount);
        f2CheckCount(f.elementCount, kMaxElements, kElementMinBytes);
        growSlots(f.elements, f.elementCount);
        for (int i = 0; i < f.elementCount; ++i) serializeElement(at(f.elements, i), false);
    } else {
        readOldElementGroups(f);
    }
}

// Counter, count, then count + 1 texts (the spare slot kept as read).
void serializeTextList(TextList& list) {
    f2Do4(list.counter);
    f2Do2(list.count);
    f2CheckCount(list.count, kMaxListTexts, 4);
    growSlots(list.texts, list.count);
    for (int i = 0; i <= list.count; ++i) f2DoStr(at(list.texts, i));
}

// Sheet "Sheet A" for every form without a sheet (layouts before 0x1000000b).
void addFirstSheets(int32_t formCount) {
    for (int32_t i = 1; i <= formCount; ++i) {
        FormRec& f = at(FormsTable, static_cast<int>(i));
        if (f.sheetCount > 0) continue;
        if (f.sheets.size() < 2) f.sheets.resize(2);
        f.sheets[0] = SheetRec{f.nextSheetId, "Sheet A", {}};
        f.sheetCount = 1;
        ++f.nextSheetId;
    }
}

// Streams the element after its type word in the direction set. A write
// stores passwordText in field 44 and 0 as check value 2; publicImage leaves
// FormsPasswordText as it was.
int16_t streamForms(const std::string& passwordText, bool publicImage) {
    const bool rd = formsReading();
    if (rd) FormsPasswordFailed = false;
    auto fail = [] {
        FormsPasswordFailed = true;
        return int16_t{0};
    };
    if (rd && !askWhenNeeded()) return fail();

    std::string spare;
    f2DoStr(spare);                                       // 1
    int32_t formCount = Head.formCount;                   // 2
    f2Do4(formCount);
    if (!f2CheckCount(formCount, kMaxForms, kFormMinBytes)) formCount = 0;
    if (rd && formCount != Head.formCount) {
        // Said in a user's words. While a damaged file is looked into or
        // rescued (a head made anew counts no forms) it is no news for the
        // user: the debug log keeps it.
        const std::string said = "The database's settings counted " + std::to_string(Head.formCount) +
                                 " forms, but " + std::to_string(formCount) +
                                 " were found; the program uses the forms found.";
        if (neDamageQuietActive()) txtDebugLog(said);
        else txtDbLog(said, "warning");
        Head.formCount = formCount;
    }
    // Written 0: the password is kept as its hash alone. An older file's
    // value is read for the check of a legacy plain text.
    int32_t check2 = 0;                                   // 3
    f2Do4(check2);
    if (formsSince(0x1000000d)) {                              // 4
        f2DoBool(FormsReservedFlag);
        f2Do4(FormsReservedA);
        f2Do4(FormsReservedB);
    } else {
        FormsReservedFlag = 0;
    }

    if (FormsTable.size() < static_cast<size_t>(kFormSlots)) FormsTable.resize(kFormSlots);
    // Reading fills only the elements, sheets and templates the file holds:
    // every slot starts empty, so nothing of the forms read before (another
    // database's, beyond a form's counts or past the form count) stays
    // behind to be shown or copied as part of these forms. Each slot is set
    // from one empty form by copying, which keeps its lists' storage (every
    // form holds two lists of 129 legacy columns): a fresh form per slot
    // would allocate them again for all 257 slots at every read.
    if (rd) {
        const FormRec empty;
        for (FormRec& slot : FormsTable) slot = empty;
    }
    for (int32_t i = 1; i <= formCount; ++i) serializeForm(at(FormsTable, static_cast<int>(i)));

    if (formsSince(0x10000009)) {                              // 42
        serializeTextList(TableSheetList);
    } else if (!f2ReadDamaged()) {
        neUpgradeTableSheets(formCount);
    }
    if (formsSince(0x1000000b)) {                              // 43
        serializeTextList(ParserList);
    } else {
        ParserList = TextList{};
    }
    if (rd && HeadVersion < 0x10000014)
        for (int i = 0; i <= ParserList.count; ++i) {
            std::string& p = at(ParserList.texts, i);
            if (ParGet(p, "no_records") == "2") ParSet(p, "new_rec", "2");
        }
    if (rd && HeadVersion < 0x1000000b) {
        addFirstSheets(formCount);
        ParSet(Head.props, "net_backup", "1");
    }

    std::string password = rd ? std::string() : passwordText;
    f2DoStr(password);                                    // 44
    if (rd && !f2ReadDamaged() && checksPassword() && !passwordMatches(password, check2)) return fail();
    if (!publicImage) FormsPasswordText = password;
    return -1;
}

}  // namespace

int16_t neSerializeForms(int16_t& direction, int16_t& quiet) {
    (void)quiet;
    f2SetDirection(direction);
    return streamForms(formsReading() ? std::string() : passwordTextToWrite(), false);
}

bool neDbPasswordHashed() {
    return protectedDb() && (neIsPasswordHash(FormsPasswordText) || !Head.enteredPassword.empty());
}

std::string nePublicFormsImage() {
    std::string image;
    {
        F2Capture capture;
        int32_t type = kFormsTypeWord;
        f2Do4(type);
        streamForms(std::string(), true);
        image = std::move(capture.bytes());
    }
    return image;
}

void nePublishForms() {
    if (const auto& publish = netHooks().setPublicForms) publish(nePublicFormsImage());
}

void neFormsPasswordFailed(bool quiet) {
    Head.enteredPassword.clear();
    // The forms of a database whose password was refused are not kept.
    neClearFormsModel();
    FormsPasswordFailed = true;
    f2CloseDB();
    if (!quiet) neShowNoDatabase();
    suMsgBox(txtGet(730, 0), vbOKOnly | vbCritical, "", false);
}

void neSaveForms() {
    // A client's forms are the server's public image, without the password.
    if (headHooks().isNetworkClient() || neNetMode() == kNetClient) return;
    if (FormsDamaged) {
        txtDbLog("The forms element was read damaged; it is not written back.", "error");
        return;
    }
    if (Head.passwordProtected != 0 && Head.enteredPassword.empty()) {
        txtDbLog("The database password has not been entered; the forms are not written.", "error");
        return;
    }
    if (Head.formCount < 0 || Head.formCount > kMaxForms) {
        txtDbLog("The form count is out of range; the forms are not written.", "error");
        return;
    }
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    // Made before the write begins: a password that cannot be hashed leaves
    // the element as it was rather than unprotected or unopenable.
    const std::string passwordText = passwordTextToWrite();
    if (Head.passwordProtected != 0 && passwordText.empty()) {
        txtDbLog("The database password could not be hashed; the forms are not written.", "error");
        return;
    }
    // Clear SMTP passwords of templates and FTP passwords of stored action
    // lines of older databases leave the shared elements once a user who
    // may change templates saves the forms: the head is written again when
    // its lines changed, and one message tells of both.
    int32_t passwordsMoved = 0;
    if (neIsAdmin(false)) {
        passwordsMoved = neMoveTemplatePasswords() + neMoveFormsLineSecrets();
        if (!HeadDamaged) {
            const bool foldersWalked = ParGet(Head.props, kFolderSecretsMovedKey) == "1";
            const int32_t headMoved = neMoveHeadLineSecrets() + neMoveFolderLineSecrets();
            const bool walkDone = !foldersWalked && ParGet(Head.props, kFolderSecretsMovedKey) == "1";
            if (headMoved > 0 || walkDone) neSaveHead(Head);
            passwordsMoved += headMoved;
        }
    }
    a->ffUpdateElBegin();
    int32_t type = kFormsTypeWord;
    a->ffOut4(&type);
    f2SetDirection(kStreamWrite);
    streamForms(passwordText, false);
    int32_t id = 2;
    a->ffUpdateElEnd(&id);
    boxGateShowHeld();
    neTellPasswordsMoved(passwordsMoved);
    if (neNetMode() == kNetServer) nePublishForms();
}

int16_t neLoadAllFR(int16_t& quiet, int16_t& keepDependencies) {
    txtDebugLog("neLoadAllFR - begin");
    gStoredForms.reset();
    FormsPasswordFailed = false;
    // Asked before the read begins: no dialog while the library's lock is held.
    if (!askWhenNeeded()) {
        neFormsPasswordFailed(quiet != 0);
        FormsPasswordFailed = true;
        return 0;
    }
    FormsReadResult = f2ReadElBegin(2);
    txtDebugLog("neLoadAllFR - Read Ok: " + std::to_string(FormsReadResult));
    if (FormsReadResult == 0) {
        f2ReadElEnd();
        FormsDamaged = true;
        neDamagedPartMessage("the list of forms", "Database Forms is damaged.");
        return 0;
    }
    f2SetDirection(kStreamRead);
    int32_t type = 0;
    f2Do4(type);
    ReadTypeWord = type;
    // Any other type word is not a forms element: reading it as one would
    // take foreign bytes for forms, and the close would write the forms
    // type back over it.
    if (type != kFormsTypeWord) {
        f2ReadElEnd();
        FormsDamaged = true;
        neDamagedPartMessage("the list of forms", "Database Forms is damaged.");
        return 0;
    }
    txtDebugLog("Somever readed");
    int16_t dir = kStreamRead;
    const int16_t result = neSerializeForms(dir, quiet);
    txtDebugLog("All forms readed");
    f2ReadElEnd();
    if (FormsPasswordFailed) {
        neFormsPasswordFailed(quiet != 0);
        return 0;
    }
    FormsDamaged = f2ReadDamaged();
    if (FormsDamaged) {
        neDamagedPartMessage("the list of forms", "Database Forms is damaged.");
        return 0;
    }
    if (!keepDependencies) neRebuildDependencies();
    txtDebugLog("neLoadAllFR - done");
    return result;
}

void neNoteFormsEditing() {
    if (!gStoredForms) gStoredForms = nePublicFormsImage();
}

bool neFormsChanged() { return gStoredForms && *gStoredForms != nePublicFormsImage(); }

void neFormsStored() {
    if (gStoredForms) gStoredForms = nePublicFormsImage();
}

void neClearFormsModel() {
    gStoredForms.reset();
    FormsTable.assign(kFormSlots, FormRec{});
    TableSheetList = {};
    ParserList = {};
    FormsReservedFlag = 0;
    FormsReservedA = 0;
    FormsReservedB = 0;
    FormsDamaged = false;
    FormsPasswordFailed = false;
    FormsPasswordText.clear();
    FormsReadResult = 0;
}
