// The properties dialog's three interchangeable instances and the launchers
// of its pages: colour rules, input-record settings, value format, rule
// set, reconnection, access rights and file set. The dialog belongs to a
// later library; it is reached through OptionsDialogApi, made by
// dialogTargets().createOptionsDialog.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "persist/model.h"

// The page data exchanged with the dialog (its properties).
struct OptionsPageData {
    std::string crParSS;           // colour rules (page 18)
    std::string crID;
    int32_t CRFormI = 0;
    bool CROnlyOneColor = false;
    std::string InputRecParSS;     // input-record settings (page 11)
    std::string InputRecComboTag;
    std::string FormatFrameTag;    // value format (page 5)
    int16_t FormatType = 0;
    std::string RuleSetNowSS;      // rule set (page 7)
    std::string AccessParSS;       // access rights (page 16): InitAccess
    std::string accessParent, accessTitle, accessExtra;
    std::string files;             // file set (page 12): FilesSetList / FilesGetFromList
    std::string cancelTag;         // CancelButt.Tag: "1" after Cancel
    // The folder page (4) opens on its calendar tab (set by the main
    // window's popup command "root_propc").
    bool SetFocusOnCalendarTab = false;
    // The user-function page (13): name, whether the function returns a
    // value (ufRetCheck 0/1) and its description, and the three parameter
    // rows (name, description).
    std::string ufNameText;
    int16_t ufRetCheck = 0;
    std::string ufRetText;
    std::array<std::string, 3> ufParText;
    std::array<std::string, 3> ufParDescText;
    // The tab to open on (1-based; 0 or less the first); the dialog sets it
    // back to 0 when it has laid a page out.
    int16_t MainTabSelectedInd = 0;
    // The image-field page (6): JPEG and scaling codes (0 ask, 1 never,
    // 2 always) and the largest side in pixels, in and out.
    int16_t imJpegCode = 0;
    int16_t imSizeCode = 0;
    std::string imSizeText;
    // The sheet page (20): the designed form's FormsTable position and the
    // edited sheet's number (0-based).
    int32_t designFormSlot = 0;
    int32_t sheetNumber = -1;
    // The update-package page (17): in, the list of the recorded steps
    // (updContent); read after OK: the title, the two version flags (0/1)
    // and the two version texts.
    std::string updContent;
    std::string updTitle;
    int16_t updFromVerCheck = 0;
    std::string updFromVer;
    int16_t updToVerCheck = 0;
    std::string updToVer;
    // The report print settings page (3). In: the dialog caption, the
    // style's name, its parameter string and its form's id (the tab to open
    // is MainTabSelectedInd). Out after OK: the name and the parameter
    // string with the margins in twips and "sort_on",
    // "each_group_on_new_page" and "group_by" (box x field id) written.
    std::string rsCaption;
    std::string rsName;
    std::string prnTmpSS;
    int32_t rsFormId = 0;
};

class OptionsDialogApi {
public:
    virtual ~OptionsDialogApi() = default;
    virtual bool Visible() const = 0;
    // The set-up trigger: actText.Tag := page, a fresh actText text.
    virtual void Setup(int16_t page) = 0;
    // Shows the dialog modally; it reads and writes data.
    virtual void ShowModal() = 0;
    OptionsPageData data;
};

// The working copy of the export template the properties dialog's export
// template page edits; the template editor copies a template in and, unless
// the dialog was cancelled, back.
extern TextOutTemplate TextOutTmpNow;

// The three instances, each made on first use.
extern std::array<std::unique_ptr<OptionsDialogApi>, 3> OptionsDialogs;

// Instance index (0..2), made on first use.
OptionsDialogApi& suOptionsDialog(std::size_t index);
// The first instance not shown, then the second, the third; nullptr when
// all three are shown.
OptionsDialogApi* suFreeOptionsDialog();
// Sets the dialog up for page and shows it modally; when it is shown
// already: a beep and "12 Options form already showed.".
void suShowOptionsDialog(OptionsDialogApi& dialog, int16_t page);
// Unloads the first instance.
void suUnloadOptionsDialog();

// Page 18; true when confirmed (rules replaced).
bool suEditColorRules(std::string& rules, const std::string& ruleId, int32_t formId, bool oneColour);
// Page 11 on the first instance (unloaded after); the settings the page
// left, read without the cancel test.
std::string suEditInputRecordSettings(const std::string& settings, int16_t comboTag);
// Page 5; type 100: 1596/0 and the format unchanged. The format the page
// left, read without the cancel test.
std::string suEditFormat(const std::string& format, int16_t type);
// Page 7; true when confirmed (the rule set replaced).
bool suEditRuleSet(RuleSet& set);
// Page 19.
void suShowReconnectDialog();
// Page 16 after "!o" = "1" is put into an access text without an owner
// (also when then cancelled); true when confirmed (access replaced).
bool suEditAccessRights(std::string& access, const std::string& parent, const std::string& title,
                        std::string& extra);
// Page 12: the edited file list, the given one when cancelled.
// Shown in the first free instance (over page 10 the second).
std::string suEditFileSet(const std::string& files);
