// The export run's wizard page (see runpage.h).
#include "export/runpage.h"

#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "actions/actionhooks.h"
#include "actions/recordsets.h"
#include "core/partext.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "dialogs/editors.h"
#include "dialogs/filedialogs.h"
#include "dialogs/launchers.h"
#include "export/newtemplatepage.h"
#include "export/run.h"
#include "export/templatelist.h"
#include "export/templates.h"
#include "persist/access.h"
#include "persist/dbopen.h"
#include "persist/filecheck.h"
#include "persist/lookups.h"
#include "records/attachments.h"
#include "ui/picklists.h"
#include "ui/storedbox.h"
#include "ui/separator.h"
#include "ui/uitext.h"

namespace {

constexpr int kPathShown = 30;  // characters of the output path the box shows


TextOutTemplate* templateAt(int32_t formIndex, int32_t templateIndex) {
    if (formIndex < 1 || static_cast<size_t>(formIndex) >= FormsTable.size()) return nullptr;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int32_t count = std::min<int32_t>(form.templateCount, static_cast<int32_t>(form.templates.size()));
    if (templateIndex < 0 || templateIndex >= count) return nullptr;
    return &form.templates[static_cast<size_t>(templateIndex)];
}

QString defaultOutputPath() {
    QString folder = sysSpecialFolder(kFolderDocuments);
    return txtFreeFileName(folder + QStringLiteral("out.txt"));
}

}  // namespace

ExportRunPage::ExportRunPage(QWidget& pageArea)
    : toFrame(&pageArea),
      toFrameIn(&toFrame),
      toCombo(&toFrame,
              [this](QWidget* parent, int index) {
                  // The template list sits on the inner panel.
                  auto* c = new ComboBox(index == 2 ? &toFrameIn : parent, false);
                  c->setObjectName(QStringLiteral("toCombo%1").arg(index));
                  connect(c, &ComboBox::Click, this, [this, index] {
                      if (quiet_ == 0) toComboClick(index);
                  });
                  return c;
              }),
      toLabel(&toFrame,
              [this](QWidget* parent, int index) {
                  auto* l = new Label(index >= 3 ? &toFrameIn : parent);
                  l->setObjectName(QStringLiteral("toLabel%1").arg(index));
                  return l;
              }),
      toButton(&toFrameIn,
               [this](QWidget* parent, int index) {
                   auto* b = new CommandButton(parent);
                   b->setObjectName(QStringLiteral("toButton%1").arg(index));
                   connect(b, &CommandButton::Click, this, [this, index] { toButtonClick(index); });
                   return b;
               }),
      toText(&toFrameIn) {
    toFrame.setObjectName(QStringLiteral("toFrame"));
    toFrame.SetBorderStyle(0);
    toFrame.Move(0, 0, 5295, 3735);
    SetSeparator(toFrame, "", false, true, true, "arsel", 0);
    toFrameIn.setObjectName(QStringLiteral("toFrameIn"));
    toFrameIn.SetBorderStyle(0);
    // Inside the outer frame's etched lines, which it would otherwise cover.
    toFrameIn.Move(45, 1800, 5205, 1875);
    SetSeparator(toFrameIn, "", true, true, false, "arsel", 0);

    // Captions: the sources, the record types with the count beside them,
    // then on the inner panel the templates and the output file.
    const struct {
        int index;
        int16_t text, line;
        int left, top, width;
    } labels[] = {{0, 2000, 0, 120, 480, 5040},  {1, 2000, 1, 120, 1140, 2880},
                  {3, 2000, 2, 120, 0, 5040},    {5, 2000, 3, 120, 1140, 5040},
                  {4, 1755, 2, 120, 1560, 5040}};
    for (const auto& l : labels) {
        Label& label = toLabel[l.index];
        label.SetCaption(txtGet(l.text, l.line));
        label.Move(l.left, l.top, l.width, 255);
        label.SetVisible(l.index != 4);  // the hint stays hidden
    }
    toLabel[2].Move(3120, 1140, 2040, 255);
    toLabel[2].SetAlignment(1);
    toLabel[2].SetVisible(true);
    toCombo[0].Move(120, 735, 5040, 315);
    toCombo[1].Move(120, 1395, 5040, 315);
    toCombo[2].Move(120, 255, 5040, 315);
    for (int i = 0; i < 3; ++i) toCombo[i].SetVisible(true);
    toButton[0].SetCaption(txtGet(2001, 1));
    toButton[1].SetCaption(txtGet(2001, 0));
    toButton[2].SetCaption("...");
    toButton[0].Move(120, 660, 2460, 375);
    toButton[1].Move(2700, 660, 2460, 375);
    toButton[2].Move(4740, 1395, 420, 315);
    // Editing and making templates are for users with full rights.
    const bool admin = neIsAdmin(false);
    toButton[0].SetVisible(admin);
    toButton[1].SetVisible(admin);
    toButton[2].SetVisible(true);
    toText.setObjectName(QStringLiteral("toText"));
    toText.Move(120, 1395, 4560, 315);
    toText.SetVisible(true);
    uiMarkNotStored(toText);  // the output file's name
    toText.Tag = defaultOutputPath().toStdString();
    showPath();
    toFrameIn.SetVisible(false);
    toFrame.hide();
}

int32_t ExportRunPage::ChosenFormId() const {
    const ComboBox* types = toCombo.find(1);
    if (types == nullptr || types->ListIndex() < 0) return 0;
    return types->ItemData(types->ListIndex());
}

void ExportRunPage::setFinish(bool enabled) {
    if (finishEnabled) finishEnabled(enabled);
}

void ExportRunPage::showPath() {
    toText.setText(glShortPathText(QString::fromStdString(toText.Tag), kPathShown));
}

void ExportRunPage::SetUp() {
    ComboBox& templates = toCombo[2];
    templates.Tag.clear();
    ++quiet_;
    templates.Clear();
    ComboBox& sources = toCombo[0];
    glFillRecordSetList(sources, actionHooks().recordNow().id, "", "");
    sources.SetListIndex(0);
    --quiet_;
    toComboClick(0);
    // The path kept from an earlier run belongs to the database it was
    // chosen in, and holds only while its folder is there.
    const QString kept = QString::fromStdString(toText.Tag);
    if (pathDatabase_ != DbPath || !QFileInfo(kept).absoluteDir().exists()) {
        toText.Tag = defaultOutputPath().toStdString();
        toComboClick(2);  // the template's extension
    }
    pathDatabase_ = DbPath;
    toText.Tag = txtFreeFileName(QString::fromStdString(toText.Tag)).toStdString();
    showPath();
}

void ExportRunPage::toComboClick(int index) {
    const int32_t formId = ChosenFormId();
    const int32_t formIndex = frFormIndex(formId);
    ComboBox& types = toCombo[1];
    ComboBox& templates = toCombo[2];
    if (index == 0) {
        setFinish(false);
        const ComboBox& sources = toCombo[0];
        const int at = sources.ListIndex();
        const std::string setText = at < 0 ? std::string("1") : std::to_string(sources.ItemData(at));
        bbLoadRecordSetHere(setText, SourceRecords, SourceCount);
        ++quiet_;
        types.Clear();
        for (const auto& [name, id] : bbListFormsOfRecords(SourceRecords, SourceCount)) {
            types.AddItem(name);
            types.SetItemData(types.NewIndex(), id);
        }
        types.SetListIndex(0);
        --quiet_;
        toComboClick(1);
        return;
    }
    if (index == 1) {
        setFinish(false);
        if (formId == -1) {
            toLabel[2].SetCaption("");
            TypeRecords.clear();
            TypeCount = 0;
        } else {
            bbFilterRecordsByForm(formId, SourceRecords, SourceCount, TypeRecords, TypeCount);
            toLabel[2].SetCaption(txtGet(340, 5) + " " + std::to_string(TypeCount));
            // Refilled only for another form, so that another source of the
            // same record type keeps the chosen template.
            if (std::lround(ccVal(templates.Tag)) != formId) {
                ++quiet_;
                templates.Clear();
                toFillTemplateCombo(templates, formIndex, toGroupNowI, formIndex, -1);
                if (templates.ListCount() > 0) {
                    templates.SetListIndex(0);
                    templates.Tag = std::to_string(formId);
                }
                --quiet_;
                const bool any = templates.ListCount() > 0;
                templates.SetVisible(any);
                toLabel[3].SetVisible(any);
            }
            toComboClick(2);
        }
        toFrameIn.SetVisible(formId != -1);
        return;
    }
    // The template.
    setFinish(templates.ListCount() > 0);
    toLabel[4].SetVisible(false);
    bool fileOutput = false;
    int32_t fi = -1, ti = -1;
    toDecodeTemplateChoice(templates, fi, ti);
    if (const TextOutTemplate* t = templateAt(fi, ti); t != nullptr && toWritesFile(t->kind)) {
        // Documents are written as OpenDocument text.
        OutputExt = toOutputExtension(*t);
        const std::string path = toText.Tag;
        if (adFileExt(path) != OutputExt) {
            const std::string renamed = glFolderPart(path) + glFileBaseName(path) + "." + OutputExt;
            toText.Tag = txtFreeFileName(QString::fromStdString(renamed)).toStdString();
        }
        showPath();
        fileOutput = true;
    }
    toText.SetVisible(fileOutput);
    toLabel[5].SetVisible(fileOutput);
    toButton[2].SetVisible(fileOutput);
}

void ExportRunPage::toButtonClick(int index) {
    const int32_t formId = ChosenFormId();
    int32_t fi = frFormIndex(formId);
    int32_t ti = 0;
    ComboBox& templates = toCombo[2];
    if (templates.ListIndex() >= 0) toDecodeTemplateChoice(templates, fi, ti);
    if (index == 0) {
        const int kept = templates.ListIndex();
        suOpenTextOutEditor(toGroupNowI, static_cast<int16_t>(fi), static_cast<int16_t>(ti));
        templates.Tag.clear();
        toComboClick(1);
        if (kept != -1 && kept < templates.ListCount()) templates.SetListIndex(kept);
        return;
    }
    if (index == 1) {
        const int32_t id = fi >= 1 && static_cast<size_t>(fi) < FormsTable.size()
                               ? FormsTable[static_cast<size_t>(fi)].id
                               : formId;
        suShowWizard(kNewTemplateWizard, std::to_string(id), std::to_string(toGroupNowI));
        templates.Tag.clear();
        toComboClick(1);
        if (templates.ListCount() > 0) templates.SetListIndex(templates.ListCount() - 1);
        return;
    }
    const std::string filter = "*." + OutputExt + "|" + " *." + OutputExt;
    // The dialog starts in the folder of a path typed into the box.
    takeTypedPath();
    const std::string path = toText.Tag;
    // The proposed name carries the extension: the dialog adds none of its
    // own, so that Save on the proposal keeps the template's file type.
    const std::string proposal = glFolderPart(path) + glFileBaseName(path) + "." + OutputExt;
    const std::string chosen = suSaveFileDialog(filter, "", proposal, false);
    if (chosen == "cancel") return;
    toText.Tag = chosen;
    showPath();
}

void ExportRunPage::toTextKeyPress() { toButtonClick(2); }

bool ExportRunPage::eventFilter(QObject* watched, QEvent* event) { return QObject::eventFilter(watched, event); }

void ExportRunPage::takeTypedPath() {
    const QString shown = toText.text().trimmed();
    // Unchanged since it was shown: the path it stands for.
    if (shown.isEmpty() || shown == glShortPathText(QString::fromStdString(toText.Tag), kPathShown)) return;
    // Typed: an absolute path as it is, one from the home folder ("~/"), a
    // path that starts with the Documents folder's name as the path shows
    // it, or else a path inside the Documents folder.
    const QString documents = sysSpecialFolder(kFolderDocuments);
    const QString documentsShown = codecToQString(txtGet(3200, 0));
    QString path = shown;
    if (path.startsWith(QLatin1String("~/"))) {
        path = QDir::home().filePath(path.mid(2));
    } else if (QDir::isRelativePath(path)) {
        if (!documentsShown.isEmpty() &&
            (path.startsWith(documentsShown + '/') || path.startsWith(documentsShown + '\\')))
            path = path.mid(documentsShown.size() + 1);
        path = QDir(documents).filePath(path);
    }
    toText.Tag = QDir::cleanPath(path).toStdString();
    showPath();
}

void ExportRunPage::Finish() {
    // The path typed into the box is the one written.
    takeTypedPath();
    const std::string path = toText.Tag;
    if (neFileExists(QString::fromStdString(path))) {
        const int answer = suMsgBox(glMsgArg(txtGet(515, 0), path), vbYesNoCancel | vbQuestion);
        if (answer == vbCancel) return;
        if (answer == vbNo) {
            toButtonClick(2);
            if (SaveDialogCancelled) return;
        }
    }
    int32_t fi = -1, ti = -1;
    toDecodeTemplateChoice(toCombo[2], fi, ti);
    TextOutTemplate* t = templateAt(fi, ti);
    if (t == nullptr) return;
    const VarFrame vars;
    toRunTemplate(toText.Tag, TypeRecords, TypeCount, *t, vars, false);
}

ExportRunWizard::ExportRunWizard(WizardHost& host) : page(host.pageArea()), host_(host) {
    page.finishEnabled = [this](bool enabled) { host_.setFinishEnabled(enabled); };
}

void ExportRunWizard::setUp() {
    page.toGroupNowI = host_.request().toGroupNowI;
    page.SetUp();
    host_.pageArea().window()->setWindowTitle(uiToWidget(txtGet(3650, page.toGroupNowI)));
    // A record type without a template of the group: the window is not
    // shown; the launcher offers to make one. Without any record there is
    // no record type to make one for, and the page shows why.
    const int32_t formId = page.ChosenFormId();
    if (page.toCombo[2].ListCount() == 0 && formId > 0) host_.setNoTemplates(formId);
}

bool ExportRunWizard::finish() {
    page.Finish();
    return false;  // the window stays open for another run
}

std::unique_ptr<WizardPage> toExportRunWizardPage(WizardHost& host) {
    return std::make_unique<ExportRunWizard>(host);
}
