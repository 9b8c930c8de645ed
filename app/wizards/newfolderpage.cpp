// The new-folder wizard's page (see newfolderpage.h).
#include "wizards/newfolderpage.h"

#include <QTimer>

#include <array>
#include <utility>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/inputdlg.h"
#include "dialogs/parampick.h"
#include "dialogs/pickers.h"
#include "dialogs/targets.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "records/folderops.h"
#include "ui/separator.h"
#include "views/rootopen.h"
#include "ui/helpkey.h"

namespace {

// The content types, by option index.
constexpr int kRecords = 0;
constexpr int kHtml = 1;
constexpr int kQuery = 2;
constexpr int kCalendar = 3;
constexpr int kChart = 4;

// Each option's caption, as a line of text 3155 (whose lines follow the
// special-folder menu: records, page, chart, calendar, query results), so
// that every option names the content type it makes.
constexpr std::array<int16_t, kFolderContentTypes> kOptionCaptionLine = {0, 1, 4, 3, 2};

// The record-set kind of the parameter picker.
constexpr int16_t kRecordSetParam = 126;
// The calendar keys of a new calendar folder besides its record source.
constexpr std::pair<const char*, const char*> kCalendarKeys[] = {
    {"xcal_defview", "1"},   {"xcal_dragmove", "1"},  {"xcal_dragresize", "1"},
    {"xcal_actdouble", "2"}, {"xcal_showdates", "1"},
};

// Asks for the content of type t; false when the user cancelled. keys gets
// the parameter string merged into the new folder's.
bool askContent(int t, std::string& keys) {
    switch (t) {
        case kHtml: {
            const std::string text = suEditTextFormula("", -1, "");
            if (LastDialogCancel == "1") return false;
            ParSet(keys, "html_text", text);
            return true;
        }
        case kQuery: {
            const int32_t queryId = suPickQuery(-1, "", "edit", -1, false);
            if (queryId == -1) return false;
            ParSet(keys, "root_query", std::to_string(queryId));
            return true;
        }
        case kCalendar: {
            std::string context, label = txtGet(3095, 0);
            // F1 in its choosers opens the page of calendar folders.
            const HelpTopicScope help(kCalendarHelpTopic);
            const std::string recs = paramPickHooks().pickParamValue(kRecordSetParam, "", "", context, label);
            if (recs.empty()) return false;
            ParSet(keys, "xcal_timescale", "60");
            ParSet(keys, "xcal_recs", recs);
            for (const auto& [key, value] : kCalendarKeys) ParSet(keys, key, value);
            return true;
        }
        case kChart: {
            const auto& designer = dialogTargets().chartDesigner;
            if (!designer) return false;
            const ChartDesignerAnswer answer = designer({"", false});
            if (answer.cancelTag == "1") return false;
            keys = answer.definition;
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

NewFolderHooks& wzNewFolderHooks() {
    static NewFolderHooks hooks;
    return hooks;
}

NewFolderPage::NewFolderPage(WizardHost& host)
    : RootFrame(&host.pageArea()),
      RootLab(&RootFrame),
      RootOpt(&RootFrame,
              [this](QWidget* p, int i) {
                  auto* o = new OptionButton(p);
                  o->setObjectName(QStringLiteral("RootOpt%1").arg(i));
                  // The last click counts: its index is kept in the first
                  // option's tag.
                  connect(o, &OptionButton::Click, this, [this, i] { RootOpt[0].Tag = std::to_string(i); });
                  return o;
              }),
      RootText(&RootFrame) {
    RootFrame.setObjectName(QStringLiteral("RootFrame"));
    RootFrame.SetBorderStyle(0);
    RootFrame.Move(0, 0, 5295, 3735);
    SetSeparator(RootFrame, "", false, true, true, "arsel", 0);
    Label& above = RootLab[1];
    above.SetCaption(txtGet(3150, 1));
    above.Move(240, 300, 4800, 255);
    above.SetVisible(true);
    for (int i = 0; i < kFolderContentTypes; ++i) {
        OptionButton& o = RootOpt[i];
        o.SetCaption(txtGet(3155, kOptionCaptionLine[static_cast<size_t>(i)]));
        o.Move(480, 660 + i * 360, 4320, 315);
        o.SetVisible(true);
    }
    RootOpt[0].SetValue(true);
    Label& nameLabel = RootLab[0];
    nameLabel.SetCaption(txtGet(3150, 0));
    nameLabel.Move(240, 2640, 4800, 255);
    nameLabel.SetVisible(true);
    TextBox& name = RootText[0];
    name.setObjectName(QStringLiteral("RootText0"));
    name.Move(240, 2940, 4800, 315);
    name.SetVisible(true);
    RootFrame.hide();
}

void NewFolderPage::setUp() {
    if (RootText[0].Text().empty()) RootText[0].SetText(txtGet(2630, 0));
}

int NewFolderPage::contentType() const {
    const OptionButton* first = RootOpt.find(0);
    const int t = first ? ccValLng(first->Tag) : 0;
    return t >= 0 && t < kFolderContentTypes ? t : kRecords;
}

bool NewFolderPage::finish() {
    // A nameless folder is refused before any content is asked for; the
    // name box gets the focus back.
    std::string name = RootText[0].Text();
    if (adRefuseEmptyFolderName(name)) {
        // The window is disabled while Finish runs: the box takes the focus
        // once it is enabled again.
        QTimer::singleShot(0, &RootText[0], [this] { RootText[0].setFocus(); });
        return false;
    }
    const int t = contentType();
    std::string keys;
    if (!askContent(t, keys)) return false;
    const int32_t id = adNewFolder(RootNow.parentId, CurrentUserIndex, -1, name, -1, "<ico>root");
    if (id <= 0) return false;
    FolderRec folder;
    neLoadFolder(id, folder, false, false);
    ParSet(folder.props, "root_content_type", std::to_string(t));
    ParMerge(keys, folder.props);
    neSaveFolder(id, folder, false);
    frSetRoot(id, 0, 0);
    if (t == kCalendar && wzNewFolderHooks().mainCommand) wzNewFolderHooks().mainCommand("root_prop");
    return true;
}

std::unique_ptr<WizardPage> wzNewFolderPage(WizardHost& host) { return std::make_unique<NewFolderPage>(host); }
