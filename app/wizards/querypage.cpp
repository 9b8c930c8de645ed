// The new-query wizard's page (see querypage.h).
#include "wizards/querypage.h"

#include <QImage>

#include "actions/actionhooks.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/defaults.h"
#include "persist/model.h"
#include "sheets/gridlists.h"
#include "ui/picklists.h"
#include "ui/separator.h"
#include "views/names.h"
#include "dialogs/dlgutil.h"

namespace {

// The display choices of the second list.
constexpr int kDisplaySheet = 0;
constexpr int kDisplayNone = 2;

}  // namespace

// The constructor only builds and places the controls. Captions, the suggested name and the rows
// of both lists depend on loaded texts and the open database, so they wait for setUp().
QueryPage::QueryPage(WizardHost& host)
    : QueryFrame(&host.pageArea()),
      qLab(&QueryFrame),
      qText(&QueryFrame),
      qCombo(&QueryFrame,
             [this](QWidget* p, int i) {
                 auto* c = new ComboBox(p, false);
                 c->setObjectName(QStringLiteral("qCombo%1").arg(i));
                 // Only the display list drives the picture; choosing another record type changes
                 // nothing else on the page until finish() reads it.
                 if (i == 1) connect(c, &ComboBox::Click, this, [this] { displayChosen(); });
                 return c;
             }),
      qPic(&QueryFrame),
      host_(host) {
    QueryFrame.setObjectName(QStringLiteral("QueryFrame"));
    QueryFrame.SetBorderStyle(0);
    QueryFrame.Move(0, 0, 5295, 3735);
    SetSeparator(QueryFrame, "", false, true, true, "arsel", 0);
    qLab[3].Move(120, 360, 5040, 255);
    qLab[0].Move(120, 780, 1560, 255);
    qText.setObjectName(QStringLiteral("qText0"));
    qText.Move(1740, 750, 3420, 315);
    qLab[1].Move(120, 1200, 1560, 255);
    qCombo[0].Move(1740, 1170, 3420, 315);
    qLab[2].Move(120, 1620, 1560, 255);
    qCombo[1].Move(1740, 1590, 3420, 315);
    qPic.setObjectName(QStringLiteral("qPic0"));
    qPic.SetBorderStyle(0);
    // Inside the part of the frame the wizard's page shows.
    qPic.Move(1740, 2040, 3420, 1440);
    for (int i = 0; i < 4; ++i) qLab[i].SetVisible(true);
    qText.SetVisible(true);
    qCombo[0].SetVisible(true);
    qCombo[1].SetVisible(true);
    qPic.SetVisible(true);
    QueryFrame.hide();
}

void QueryPage::setUp() {
    // The suggested name ends in the present count, so with 3 queries it ends in 3. Whether the
    // name is taken is tested only in finish().
    qText.SetText(txtGet(12, 3) + " " + std::to_string(Head.queryCount));
    qLab[1].SetCaption(txtGet(3020, 0));
    qLab[0].SetCaption(txtGet(3020, 1));
    qLab[2].SetCaption(txtGet(3020, 2));
    qLab[3].SetCaption(txtGet(3030, 0));
    qCombo[0].Clear();
    glFillFormList(qCombo[0], actionHooks().recordNow().formId, false);
    // Without a record on show the first record type is offered.
    if (qCombo[0].ListIndex() < 0 && qCombo[0].ListCount() > 0) qCombo[0].SetListIndex(0);
    qCombo[1].Clear();
    // The order of these rows matters: finish() switches on the row number, with kDisplaySheet for
    // row 0 and kDisplayNone for row 2.
    for (int16_t i = 0; i < 3; ++i) qCombo[1].AddItem(txtGet(3025, i));
    qCombo[1].SetListIndex(0);
    displayChosen();
}

void QueryPage::displayChosen() {
    // With no row chosen the index is -1, and the picture of row 0 is used instead.
    const int at = qCombo[1].ListIndex();
    // A missing picture leaves the box empty; the page stays usable.
    qPic.SetPicture(QImage(suProgramFolder() + QStringLiteral("icons/q%1.gif").arg(at < 0 ? 0 : at)));
}

// All refusals come before the first write to Head, so a false return leaves the query table as it
// was and the user can correct the entry.
bool QueryPage::finish() {
    const int form = qCombo[0].ListIndex();
    if (form < 0) {
        suMsgBox(txtGet(3030, 1), vbExclamation);
        return false;
    }
    // The new query is written at index queryCount. Stopping at 1024 keeps the highest index used
    // at 1023.
    if (Head.queryCount >= kWizardMaxQueries) {
        suMsgBox(txtGet(1212, 0), vbExclamation);
        return false;
    }
    if (cmdRefuseTakenName(cmdQueryNameTaken(qText.Text(), -1), kNameTakenQuery)) {
        suSetFocus(&qText);
        return false;
    }
    const int32_t formId = qCombo[0].ItemData(form);
    int16_t at = Head.queryCount;
    // The defaults go in first, so that the name and the display keys set below are laid over them
    // and not the other way round.
    neInitNewQuery(Head, at, formId);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = qText.Text();
    switch (qCombo[1].ListIndex()) {
    case kDisplaySheet: {
        ParSet(query.props, "wndtype", "1");
        // The smaller of the stored count and the real vector size bounds the loop, so a count
        // larger than the list cannot index past its end.
        const int count = std::min<int>(TableSheetList.count, static_cast<int>(TableSheetList.texts.size()));
        for (int i = 0; i < count; ++i) {
            const std::string& sheet = TableSheetList.texts[static_cast<size_t>(i)];
            // The first sheet belonging to the chosen record type is copied and the search ends
            // there. When none belongs to it, the query keeps just the "wndtype" key from this
            // case.
            if (ParGetNum(sheet, "ts_form_id") != formId) continue;
            grCopySheet(query.props, sheet, true);
            break;
        }
        break;
    }
    case kDisplayNone:
        ParSet(query.props, "nownd", "1");
        ParSet(query.props, "nomenu", "1");
        ParSet(query.props, "norecwarn", "1");
        break;
    // Row 1, the middle display choice, adds no display key and leaves the defaults as they are.
    default:
        break;
    }
    ParSet(query.props, "refresh_show", "1");
    // The count goes up last, once the slot is completely filled, so the query only counts as
    // present when it is whole.
    ++Head.queryCount;
    return true;
}

std::unique_ptr<WizardPage> wzQueryPage(WizardHost& host) { return std::make_unique<QueryPage>(host); }
