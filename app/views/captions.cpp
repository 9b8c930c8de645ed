// The caption, the record counter and record titles (see captions.h).
#include "views/captions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "records/textexpand.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "ui/uitext.h"
#include "views/panels.h"
#include "views/viewhooks.h"
#include "views/viewstate.h"

namespace {

// The application title start-up sets (text 375/0), so that the caption
// names the program as its message boxes do; the executable's name before.
std::string productTitle() {
    return AppTitle.empty() ? codecFromQString(QCoreApplication::applicationName()) : AppTitle;
}

// The text with its first character upper-cased in the code page in use.
QString upperFirst(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// The record bar's navigation: the shown record's place among the listed
// ones ("n/N") and which way there is another record.
void updateRecordNav() {
    const MainSurface& s = mainSurface();
    if (!s.RecNavLab) return;
    const Grid* grid = s.MainGrid;
    const int32_t total = grid ? grid->Model().DataRows() : 0;
    const int32_t n = grid && RecordNow.id > 0 ? grid->CurrentPosition() : 0;
    s.RecNavLab->SetCaption(n > 0 ? std::to_string(n) + "/" + std::to_string(total) : std::string("-/") + std::to_string(total));
    if (s.RecNavPrev) s.RecNavPrev->setEnabled(n > 1);
    if (s.RecNavNext) s.RecNavNext->setEnabled(n > 0 && n < total);
}

// The counter's text: it stands on the folder strip, whose name stops
// before it, so the strip is drawn again when the counter's new width
// moved it.
void setCounter(Label& label, const std::string& text) {
    label.SetCaption(text);
    if (frInfoPanelOutdated()) frDrawInfoPanel();
}

}  // namespace

void frUpdateRecordCount() {
    updateRecordNav();
    Label* label = mainSurface().RecNLab;
    if (!label) return;
    if (RootNow.hidden != 0) {
        // Red after the strip is drawn, which gives the counter its colour.
        setCounter(*label, txtGet(253, 0));
        label->SetForeColor(kCounterHiddenColour);
        return;
    }
    const std::string subfolders = txtGet(90, 0) + " " + std::to_string(RootNow.subfolderCount);
    if (RootNow.recordCount <= 0) {
        setCounter(*label, subfolders);
        return;
    }
    std::string text = txtGet(90, 1) + " ";
    if (RecordNow.id == -1) {
        text += std::to_string(RootNow.recordCount);
    } else {
        text += std::to_string(adFolderRecordIndex(RecordNow.id, RootNow) + 1) + "/" +
                std::to_string(RootNow.recordCount);
    }
    if (const Grid* grid = mainSurface().MainGrid) {
        const int32_t rows = grid->Model().DataRows();
        if (rows != RootNow.recordCount) text += "(" + std::to_string(rows) + ")";
    }
    if (RootNow.subfolderCount > 0) text += ", " + subfolders;
    setCounter(*label, text);
}

void frUpdateRecordCountFor(int32_t) { frUpdateRecordCount(); }

QString frCaptionText() {
    QString caption;
    if (NoDatabase != 0) {
        caption = codecToQString(productTitle());
    } else {
        // The file's name as the system keeps it (UTF-8), whatever the
        // database's character set.
        caption = QFileInfo(DbPath).fileName();
        const std::string version = ParGet(Head.props, "update_ver");
        if (!version.empty()) caption += QStringLiteral(" (") + codecToQString(version) + QLatin1Char(')');
        const FolderViewHooks& hooks = folderViewHooks();
        switch (neNetMode()) {
        case kNetServer:
            caption += codecToQString(" - Server(" + std::to_string(hooks.netClientCount()) +
                                      "):" + hooks.netServerReadyText());
            break;
        case kNetClient: {
            caption = codecToQString(hooks.netServerAddress());
            if (caption.isEmpty()) caption = QStringLiteral("Localhost");
            break;
        }
        default:
            break;
        }
        if (!caption.isEmpty()) caption += QStringLiteral(" - ");
        caption += codecToQString(productTitle());
    }
    return upperFirst(caption);
}

void frSetCaption() {
    MainSurface& s = mainSurface();
    if (s.mainWindow) s.mainWindow->setWindowTitle(frCaptionText());
    if (s.UpdateStatusLabs) s.UpdateStatusLabs();
}

std::string frRecordTitle(const RecordRec& record) {
    const int32_t fi = frFormIndex(record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return {};
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    if (neFormHasElement(form.id, form.titleElementId))
        return adGetFieldValue(record, form.titleElementId, 0, 0, std::string());
    return toExpandText(ParGet(form.props, "title_tf"), record, VarFrame{});
}

std::string frRecordTitleById(int32_t recordId) {
    RecordTitleFound = 0;
    if (recordId < 1 || !neIsRecordReadable(recordId)) return {};
    RecordRec record;
    neLoadAdRec(recordId, record, false, false);
    RecordTitleFound = -1;
    return frRecordTitle(record);
}
