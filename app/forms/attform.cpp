// The attachment manager window.
#include "forms/attform.h"


#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "core/paths.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fonts.h"
#include "forms/attlinks.h"
#include "forms/recmenus.h"
#include "forms/shellfiles.h"
#include "core/sysnames.h"
#include "persist/filevalue.h"
#include "persist/textstore.h"
#include "records/attachments.h"
#include "records/recadd.h"
#include "ui/uitext.h"

namespace {

// Lets the user view, open, save and delete the files attached to a record, in one shared window
// made on first use. The files are described by the parameter string AttFileSS: "filen" holds
// their count and numbered keys hold the details. SetAttForm turns it into list rows whose keys
// carry the file numbers, and the buttons use those numbers to get back to the entries. The
// constructor lists nothing, so AttFileSS, AttRecID and AttCanEdit must be set before SetAttForm
// is called.
std::unique_ptr<AttForm>& instance() {
    static std::unique_ptr<AttForm> form;
    return form;
}

// Number 2 gives "file2", which is the row's key in the list and, with a suffix, a parameter name
// such as "file2size".
std::string key(int32_t i) { return "file" + std::to_string(i); }

// "Choose an entry of the list first": the tooltip of a list dialog's greyed button.
constexpr int16_t kChooseRowText = 8480;

}  // namespace

AttForm& attForm() {
    if (!instance()) instance() = std::make_unique<AttForm>();
    return *instance();
}

// References obtained from attForm() are invalid after this; the next call to it builds a new
// window.
void attFormUnload() { instance().reset(); }

AttForm::AttForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QLatin1String(kAttFormObjectName));
    setWindowTitle(uiToWidget(txtGet(1110, 0)));
    resize(560, 360);
    SaveButt.SetCaption(txtGet(1110, 1));
    DelButt.SetCaption(txtGet(1110, 2));
    OpenButt.SetCaption(txtGet(1110, 3));
    CancelButt.SetCaption(txtGet(8, 0));
    ViewOpt1.setText(uiToWidget(txtGet(1115, 0)));
    ViewOpt2.setText(uiToWidget(txtGet(1115, 1)));
    ViewOpt1.setChecked(true);
    AttList.SetView(ListViewCtl::lvwList);
    AttList.SetMultiSelect(true);
    suApplyCharSet(AttList);
    // In a QDialog, Enter presses an auto-default button, so without this a key press in the list
    // could trigger one of them.
    for (CommandButton* b : {&OpenButt, &SaveButt, &DelButt, &CancelButt}) b->setAutoDefault(false);

    auto* modes = new QHBoxLayout;
    modes->addWidget(&ViewOpt1);
    modes->addWidget(&ViewOpt2);
    modes->addStretch(1);
    modes->addWidget(&TotalLab);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&OpenButt);
    buttons->addWidget(&SaveButt);
    buttons->addWidget(&DelButt);
    buttons->addStretch(1);
    buttons->addWidget(&CancelButt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(&AttList, 1);
    layout->addLayout(buttons);

    connect(&ViewOpt1, &QRadioButton::clicked, this, [this] { ViewOpt1_Click(); });
    connect(&ViewOpt2, &QRadioButton::clicked, this, [this] { ViewOpt2_Click(); });
    connect(&OpenButt, &CommandButton::Click, this, [this] { OpenButt_Click(); });
    connect(&SaveButt, &CommandButton::Click, this, [this] { SaveButt_Click(); });
    connect(&DelButt, &CommandButton::Click, this, [this] { DelButt_Click(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelButt_Click(); });
    connect(&AttList, &ListViewCtl::DblClick, this, [this] { OpenButt_Click(); });
    connect(&AttList, &QTreeWidget::itemSelectionChanged, this, [this] { updateFileButtons(); });
    updateFileButtons();
}

void AttForm::updateFileButtons() {
    // As in every list dialog: the buttons that act on the chosen files stay
    // grey until a row is chosen, and their tooltip says so. The framed row
    // alone is not a choice (it may be a row the user never picked).
    const bool chosen = !SelectedAttachments().empty();
    const QString hint = chosen ? QString() : uiToWidget(txtGet(kChooseRowText, 0));
    for (CommandButton* b : {&OpenButt, &SaveButt, &DelButt}) {
        b->SetEnabled(chosen);
        b->setToolTip(hint);
    }
}

// Rebuilds the rows for the view now set, so the view has to be chosen before the call. The old
// selection goes with the old rows, hence the button update at the end.
void AttForm::SetAttForm() {
    const auto n = static_cast<int32_t>(std::lround(ccVal(ParGet(AttFileSS, "filen"))));
    AttList.ClearItems();
    int64_t total = 0;
    const bool table = AttList.View() == ListViewCtl::lvwReport;
    for (int32_t i = 0; i < n; ++i) {
        const std::string addedFrom = ParGet(AttFileSS, key(i) + "addedfrom");
        const double size = ccVal(ParGet(AttFileSS, key(i) + "size"));
        // A size that is negative, infinite or not a number is left out of the total, while its
        // file is still listed.
        if (std::isfinite(size) && size > 0) total += static_cast<int64_t>(size);
        // The list shows each name and folder with all its letters.
        const std::string name = neScreenFileName(addedFrom);
        adFileTypeIconKey(name, nullptr);
        const std::string icon = "ext:" + adFileExt(name);
        ListItem item = AttList.AddItem(0, key(i), name, icon, icon);
        // Only the report view has the columns these sub-items belong to; column 0 is the name
        // itself.
        if (table && item) {
            item.SetSubItem(1, glPathText(glFolderPart(nePathFromStored(addedFrom))));
            item.SetSubItem(2, frKbText(size));
            item.SetSubItem(3, ParGet(AttFileSS, key(i) + "modified"));
        }
    }
    // A column narrower than its entries (a date and time under Modified)
    // widens to show them whole; none becomes narrower than its set width.
    if (table) AttList.WidenColumnsToEntries();
    DelButt.SetVisible(AttCanEdit);
    updateFileButtons();
    TotalLab.SetCaption(txtGet(1116, 3) + frKbText(static_cast<double>(total)) + " Kb");
}

// List positions count from 1, but the numbers returned come from the row keys: "file0" gives 0.
// They follow the order of the list, which DelButt_Click relies on.
std::vector<int16_t> AttForm::SelectedAttachments() const {
    std::vector<int16_t> numbers;
    for (int i = 1; i <= AttList.ItemCount(); ++i) {
        const ListItem item = AttList.ItemAt(i);
        if (!item.Selected() || item.Key().rfind("file", 0) != 0) continue;
        numbers.push_back(static_cast<int16_t>(suKeyNumber(item.Key())));
    }
    return numbers;
}

void AttForm::ViewOpt1_Click() {
    // Setting the button here keeps it in step when the method is called directly; setChecked does
    // not emit clicked, so the handler is not entered again.
    ViewOpt1.setChecked(true);
    AttList.SetView(ListViewCtl::lvwList);
    SetAttForm();
}

void AttForm::ViewOpt2_Click() {
    ViewOpt2.setChecked(true);
    AttList.SetView(ListViewCtl::lvwReport);
    // Headers from an earlier switch to this view are dropped first, or each switch would add four
    // more.
    AttList.ClearColumnHeaders();
    AttList.AddColumnHeader(txtGet(1116, 0), kAttColumnWidths[0]);
    AttList.AddColumnHeader(txtGet(1116, 1), kAttColumnWidths[1]);
    AttList.AddColumnHeader(txtGet(1116, 2), kAttColumnWidths[2]);
    AttList.AddColumnHeader(txtGet(1116, 4), kAttColumnWidths[3], ListViewCtl::lvwColumnRight);
    // The rows must be rebuilt, because those made for the plain list carry no sub-items.
    SetAttForm();
}

void AttForm::OpenButt_Click() {
    const auto n = static_cast<int32_t>(std::lround(ccVal(ParGet(AttFileSS, "filen"))));
    for (int16_t number : SelectedAttachments()) {
        // The count is read afresh from AttFileSS, and a row number outside it is skipped.
        if (number < 0 || number >= n) continue;
        const QString path = neSaveFileValue(AttFileSS, number, QString(), kExtractTryOldName);
        // An empty path means there is no file to open; the remaining selected files are still
        // tried.
        if (path.isEmpty()) continue;
        adShellOpenFile(ParGetNum(AttFileSS, key(number) + "id"), path.toStdString(), AttRecID);
    }
}

void AttForm::SaveButt_Click() {
    const std::vector<int16_t> numbers = SelectedAttachments();
    if (numbers.empty()) return;
    // A folder is chosen (the files keep the names they were added with).
    const std::string answer = attLinkHooks().chooseFolder(txtGet(1111, 0));
    if (answer == "cancel" || answer.empty()) return;
    QString target = QString::fromStdString(answer);
    // "/home/docs" becomes "/home/docs/", while a path that already ends in a slash stays as it
    // is.
    if (!target.endsWith(QLatin1Char('/'))) target += QLatin1Char('/');
    for (int16_t number : numbers) neSaveFileValue(AttFileSS, number, target, kExtractTryOldName);
}

void AttForm::DelButt_Click() {
    // The right to edit is tested here too, since the button is hidden only once SetAttForm has
    // run.
    if (!AttCanEdit) return;
    const std::vector<int16_t> numbers = SelectedAttachments();
    if (numbers.empty()) return;
    if (suMsgBox(txtGet(1111, 1), vbYesNo | vbQuestion) == vbNo) return;
    // Deletion runs from the last selected entry back: with 1 and 3 selected, 3 goes first, so 1
    // still names the same file even if later entries move down.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) adDeleteAttachment(AttFileSS, *it);
    // The rows still show the deleted files and their old numbers until the list is rebuilt from
    // AttFileSS.
    SetAttForm();
}

// The window is only hidden; its rows remain until SetAttForm or attFormUnload.
void AttForm::CancelButt_Click() { hide(); }
