// The access rights page (16): one access parameter string (a folder's or
// the one to give to selected records) edited in place: the owner ("!o"),
// custom levels ("!c") with a level per user group ("!g" + the group id:
// "" none, "1" read, "2" change), and for a folder the groups it is hidden
// from ("!hide") and its hiding in the compiled application
// ("root_hide_sdk"). Every change is written into AccessParSS at once; the
// launcher takes it back unless the page was cancelled.
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "persist/access.h"
#include "props/optionsform.h"
#include "props/pglists.h"
#include "sheets/presets.h"
#include "ui/events.h"
#include "ui/panels.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {


// Groups of this level have full rights whatever the string says.
constexpr int16_t kFullAccess = 3;

std::string groupKey(size_t index) { return "!g" + std::to_string(GroupList.items[index].id); }

int cellValue(const GridStore& m, int32_t number, int col) {
    return ccValLng(m.CellText(number, col)) == 1 ? 1 : 0;
}

}  // namespace

void OptionsForm::buildAccessPage() {
    aSepPic0.Move(120, 60, 6200, 300);
    for (size_t i = 0; i < aInfoLab.size(); ++i) aInfoLab[i] = new Label(i == 1 || i == 2 ? &AccessAddFrame : &AccessFrame);
    for (size_t i = 0; i < aButt.size(); ++i) aButt[i] = new CommandButton(i == 0 ? &AccessFrame : &AccessAddFrame);
    aInfoLab[0]->Move(120, 480, 4000, 300);
    aButt[0]->Move(4300, 420, 2000, 375);
    NoParentAccessCheck.Move(120, 900, 6200, 300);
    aGrid.Move(120, 1260, 6200, 1380);
    aInfoLab[3]->Move(120, 2700, 6200, 300);
    RootHideSDK.Move(120, 150, 6200, 300);
    aInfoLab[1]->Move(120, 600, 6200, 300);
    aInfoLab[2]->Move(120, 990, 4000, 300);
    aButt[1]->Move(4300, 930, 2000, 375);
    grSetupRightsGrid(aGrid);

    aButt[0]->SetCaption(txtGet(2512, 0));
    aButt[1]->SetCaption(txtGet(2512, 0));
    glSetCaption(&NoParentAccessCheck, txtGet(2520, 0));
    aInfoLab[1]->SetCaption(txtGet(2555, 0));
    aInfoLab[3]->SetCaption(txtGet(2517, 0));
    glSetCaption(&RootHideSDK, txtGet(2775, 0));
    SetSeparator(aSepPic0, txtGet(2510, 0), false, false, false, "arsel", -1);
    RootHideSDK.SetVisible(true);

    for (int i = 0; i < 2; ++i)
        connect(aButt[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { aButtClick(i); });
    connect(&NoParentAccessCheck, &CheckBox::Click, this, [this] { NoParentAccessCheckClick(); });
    connect(&RootHideSDK, &CheckBox::Click, this, [this] { RootHideSDKClick(); });
    connect(&aGrid, &Grid::MouseDown, this, [this](int, int, int, int) {
        aGridClick(aGrid.MouseRow(), aGrid.MouseCol());
    });
}

void OptionsForm::initAccess() {
    // 1.
    AccessPParSS = data.accessParent;
    // 2., 3. One row per group in table order; administrator rows hidden.
    GridStore& m = aGrid.Model();
    m.RemoveAllRows();
    const std::string sep(1, '\x08');
    for (int32_t i = 0; i < GroupList.count && i < static_cast<int32_t>(GroupList.items.size()); ++i) {
        const size_t at = static_cast<size_t>(i);
        const double level = ccVal(ParGet(data.AccessParSS, groupKey(at)));
        const int32_t row = m.AddRow(std::string(level >= 1 ? "1" : "0") + sep + (level >= 2 ? "1" : "0") + sep +
                                         GroupList.items[at].name,
                                     '\x08');
        if (GroupList.items[at].access == kFullAccess) m.SetRowHidden(row, true);
    }
    // Init branch: caption, tabs, Apply off.
    setWindowTitle(uiToWidget(txtGet(2500, 0)));
    MainTab.AddTab("access", txtGet(2500, 0));
    if (data.accessExtra.find("additional") != std::string::npos) MainTab.AddTab("accessadd", txtGet(2500, 1));
    ApplyButt.SetEnabled(false);
    // 4.
    UpdateAccess();
    // 5.
    setWindowTitle(uiToWidget(data.accessTitle));
    // 6. Only an administrator gives the object another owner.
    const bool admin = CurrentGroupIndex >= 0 && CurrentGroupIndex < static_cast<int32_t>(GroupList.items.size()) &&
                       GroupList.items[static_cast<size_t>(CurrentGroupIndex)].access == kFullAccess;
    aButt[0]->SetEnabled(admin);
}

void OptionsForm::UpdateAccess() {
    const int16_t muted = ControlEventsMuted;
    ControlEventsMuted = -1;
    const std::string& s = data.AccessParSS;
    // 1. An owner naming no user shows an empty label.
    const int32_t user = neUserIndexById(ParGetNum(s, "!o"));
    aInfoLab[0]->SetCaption(user >= 0 && user < static_cast<int32_t>(UserList.items.size())
                                ? UserList.items[static_cast<size_t>(user)].login
                                : std::string());
    // 2.-5.
    aInfoLab[2]->SetCaption(neGroupNamesText(ParGet(s, "!hide")));
    NoParentAccessCheck.SetValue(ParGetNum(s, "!c") == 1 ? 1 : 0);
    aGrid.SetVisible(NoParentAccessCheck.Value() == 1);
    RootHideSDK.SetValue(ParGetNum(s, "root_hide_sdk") == 1 ? 1 : 0);
    ControlEventsMuted = muted;
}

void OptionsForm::aButtClick(int index) {
    std::string& s = data.AccessParSS;
    if (index == 0) ParSet(s, "!o", std::to_string(suPickUser(ParGetNum(s, "!o"))));
    else ParSet(s, "!hide", suPickGroups(ParGet(s, "!hide")));
    UpdateAccess();
}

void OptionsForm::NoParentAccessCheckClick() {
    if (ControlEventsMuted) return;
    ParSet(data.AccessParSS, "!c", std::to_string(NoParentAccessCheck.Value()));
    UpdateAccess();
}

void OptionsForm::RootHideSDKClick() {
    if (ControlEventsMuted) return;
    ParSet(data.AccessParSS, "root_hide_sdk", std::to_string(RootHideSDK.Value()));
}

void OptionsForm::aGridClick(int32_t rowIndex, int col) {
    GridStore& m = aGrid.Model();
    // 1.
    if (rowIndex < m.HeaderRows() || rowIndex >= m.RowIndexCount() || col < 1 || col > m.Cols()) return;
    const std::string key = m.Column(col).key;
    if (key != "read" && key != "write") return;
    const int32_t number = m.RowNumberAt(rowIndex);
    if (number < 1) return;
    const int readCol = m.ColumnNumber("read");
    const int writeCol = m.ColumnNumber("write");
    // 2.-4. Change implies read; no read, no change.
    const int now = 1 - cellValue(m, number, col);
    m.SetCell(number, col, GridValue{static_cast<int32_t>(now)});
    if (key == "write" && now == 1) m.SetCell(number, readCol, GridValue{int32_t{1}});
    if (key == "read" && now == 0) m.SetCell(number, writeCol, GridValue{int32_t{0}});
    // 5., 6.
    const char* level = cellValue(m, number, writeCol) == 1 ? "2" : cellValue(m, number, readCol) == 1 ? "1" : "";
    const size_t group = static_cast<size_t>(number - 1);
    if (group < GroupList.items.size()) ParSet(data.AccessParSS, groupKey(group), level);
}
