// Acceptance checks of the main window's finish as a user meets it: a form
// shows only its own elements after another database was made or opened;
// the record bar stays inside the window whichever record is shown; small
// and usual window sizes keep every folder's panes and form inside the
// window; the sheet appearance dialog names every column it lists; the list
// dialogs show their plain entries with a picture of their own; the
// demo's client list shows its names and addresses whole. See
// docs/acceptance.md.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "sheets/tseditor.h"
#include "startup/welcome.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

// Answers the modal windows of one step with a routine of the check; the
// run's own responder takes every other window.
class Answer final : public ModalResponder {
public:
    explicit Answer(std::function<bool(QWidget&)> answer)
        : answer_(std::move(answer)), previous_(uiModalResponder()) {
        uiSetModalResponder(this);
    }
    ~Answer() override { uiSetModalResponder(previous_); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    void modalOpened(QWidget& window) override {
        if (!answer_(window) && previous_) previous_->modalOpened(window);
    }

private:
    std::function<bool(QWidget&)> answer_;
    ModalResponder* previous_;
};

// The new-database page of the welcome window finished as it stands.
bool finishNewDatabase(QWidget& window) {
    auto* welcome = dynamic_cast<WelcomeForm*>(&window);
    if (!welcome) return false;
    idle();
    welcome->NewDBOkButt.Press();
    if (welcome->isVisible()) welcome->hide();
    return true;
}

QAction* item(const std::vector<QString>& path) {
    QAction* action = acc::menuItem(path);
    if (!action) ADD_FAILURE() << "no menu item " << path.back().toStdString();
    return action;
}

// Opens a record of Clients in the form, so that its controls are shown.
void showAClient() {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
}

// The controls of the form on the page that are shown but are no element
// of the form the window shows (named by their text where they have one).
std::string foreignControls(const std::string& where) {
    MainForm& m = mainWindow();
    std::set<const QWidget*> own;
    if (const FormRec* form = frHostForm(m)) {
        for (size_t i = 0; i < form->elements.size(); ++i) {
            if (Control* c = frElObj(m, static_cast<int>(i))) own.insert(&c->widget());
            if (form->elements[i].kind == kElCombo) {
                int rank = 0;
                for (size_t j = 0; j < i; ++j) rank += form->elements[j].kind == kElCombo ? 1 : 0;
                if (m.ComboPic.Exists(rank)) own.insert(&m.ComboPic[rank]);
            }
        }
    }
    std::string out;
    for (QWidget* w : m.MainPic.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || !w->property("kzm_el_kind").isValid() || own.count(w)) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        out += "\n" + where + ": a control of another form shows (" + w->metaObject()->className() +
               (text.isEmpty() ? std::string() : " \"" + text.toStdString() + "\"") + ")";
    }
    return out;
}

// Add > <the one form of the database>, then the form's controls checked.
std::string addRecordOfTheForm(const std::string& where) {
    MainForm& m = mainWindow();
    QAction* add = nullptr;
    for (int i = 0; m.mnuAddRec2.Exists(i) && !add; ++i)
        if (m.mnuAddRec2.Item(i).isVisible()) add = &m.mnuAddRec2.Item(i);
    if (!add) return "\n" + where + ": the Add menu offers no form";
    add->trigger();
    idle();
    shot("polish-" + where);
    std::string out = foreignControls(where);
    if (!m.MainPic.isVisible()) out += "\n" + where + ": no form is shown for the new record";
    return out;
}

}  // namespace

// ---- A form shows only its own elements, after a new database is made and
// after another database is opened in place of the one closed.

TEST(Accept, PolishFormsOfAnotherDatabase) {
    MainForm& m = mainWindow();
    const QString demo = acc::runPaths().db;
    std::string failures;

    // The demo's Clients form shown, then File > New database... finished.
    showAClient();
    ASSERT_TRUE(foreignControls("demo").empty()) << foreignControls("demo");
    QString made;
    {
        Answer answer(finishNewDatabase);
        QAction* newDb = item({QStringLiteral("File"), QStringLiteral("New database...")});
        ASSERT_NE(newDb, nullptr);
        newDb->trigger();
        idle();
    }
    made = DbPath;
    ASSERT_NE(made, demo) << "the new database was not opened";
    failures += addRecordOfTheForm("new-database");

    // The demo again with Clients shown; File > Close the database; the
    // database made above opened.
    ASSERT_TRUE(neOpenDB(demo, 0, std::string(), std::string()));
    idle();
    showAClient();
    m.mnuQuit.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "File > Close the database left it open";
    ASSERT_TRUE(neOpenDB(made, 0, std::string(), std::string()));
    idle();
    failures += addRecordOfTheForm("closed-and-opened");
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The record bar lies inside the window for every record shown.

TEST(Accept, PolishRecordBar) {
    MainForm& m = mainWindow();
    std::string failures;
    for (const QString& folder : {QStringLiteral("Clients"), QStringLiteral("Translators"), QStringLiteral("Orders")}) {
        ASSERT_TRUE(acc::selectFolder(folder));
        idle();
        Grid& grid = m.MainGrid;
        const GridStore& model = std::as_const(grid.Model());
        for (int32_t row = model.HeaderRows(); row < model.RowIndexCount(); ++row) {
            grid.setFocus();
            grid.SetRowIndex(row);
            idle();
            QTest::keyClick(&grid, Qt::Key_Return);
            idle();
            const std::string where = folder.toStdString() + " row " + std::to_string(row);
            if (!m.RecordBarPic.isVisible()) continue;
            const int right = m.RecordBarPic.mapTo(&m, QPoint(m.RecordBarPic.width() - 1, 0)).x();
            if (right >= m.width() || m.RecordBarPic.geometry().right() >= m.BackPic.width())
                failures += "\n" + where + ": the record bar reaches to " + std::to_string(right) +
                            ", beyond its pane or the window";
            for (const std::string& f : acc::layoutFaults(mainWindow())) failures += "\n" + where + ": " + f;
        }
    }
    shot("polish-record-bar");
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Small and usual window sizes: every folder's panes and form inside the
// window, and nothing drawn below the status bar.

TEST(Accept, PolishWindowSizes) {
    MainForm& m = mainWindow();
    std::string failures;
    const std::vector<QString> folders = acc::folderNames();
    const struct { int w, h; } sizes[] = {{760, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        acc::resizeMain(size.w, size.h);
        for (const QString& folder : folders) {
            if (!acc::selectFolder(folder)) continue;
            idle();
            const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + " " + folder.toStdString();
            shot("polish-size-" + std::to_string(size.w) + "-" + std::to_string(&folder - folders.data()));
            for (const std::string& f : acc::layoutFaults(mainWindow())) failures += "\n" + where + ": " + f;
            // The status bar is the window's last strip: it ends at the
            // bottom of the client and nothing else shows below its top.
            QWidget* client = m.centralWidget();
            if (m.MainStatus.isVisible()) {
                const QRect status = m.MainStatus.geometry();
                if (status.bottom() != client->height() - 1)
                    failures += "\n" + where + ": the status bar ends at " + std::to_string(status.bottom()) +
                                ", the window's client at " + std::to_string(client->height() - 1);
                for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (w == &m.MainStatus || !w->isVisible() || w->objectName() == QLatin1String("PleaseWaitPic") ||
                        w->objectName() == QLatin1String("NotifyPic"))
                        continue;
                    const QRect g = w->geometry();
                    if (g.bottom() > status.top() && g.top() >= status.top() - 2 && g.height() > 0)
                        failures += "\n" + where + ": " + w->objectName().toStdString() +
                                    " shows below the status bar's top edge";
                }
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- The sheet appearance dialog names every column it lists.

TEST(Accept, PolishAppearanceColumnNames) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    std::vector<std::string> faults;
    int rows = 0;
    {
        Answer answer([&](QWidget& window) {
            auto* editor = dynamic_cast<tsForm*>(&window);
            if (!editor) return false;
            idle();
            shot("polish-appearance");
            GridStore& model = editor->ts_Cols.Model();
            const int titleCol = 2;
            for (int32_t r = 1; r <= model.DataRows(); ++r) {
                ++rows;

                if (std::as_const(model).CellText(r, titleCol).empty())
                    faults.push_back("row " + std::to_string(r) + " (key " +
                                     std::as_const(model).CellText(r, model.ColumnNumber("key")) + ") has no name");
            }
            for (const std::string& f : acc::layoutFaults(window)) faults.push_back(f);
            window.hide();
            return true;
        });
        QAction* appearance =
            item({QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Appearance...")});
        ASSERT_NE(appearance, nullptr);
        appearance->trigger();
        idle();
    }
    EXPECT_GT(rows, 3) << "the appearance dialog lists no columns";
    std::string all;
    for (const std::string& f : faults) all += "\n" + f;
    EXPECT_TRUE(faults.empty()) << all;
}

// ---- A list dialog's rows are alike: each with a picture of its own (never
// the missing-picture box), or, in a list whose order is its meaning (the
// kinds of record sets, the picture sizes), none at all.

TEST(Accept, PolishListDialogPictures) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const ImageList* images = uiMenuImages();
    ASSERT_NE(images, nullptr);
    const QImage noIcon = images->Image(std::string_view("<ico>noico"));
    auto shownAs = [](const QImage& image) {
        return QIcon(QPixmap::fromImage(image)).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    int listed = 0, withoutPicture = 0;
    std::vector<std::string> faults;
    {
        Answer answer([&](QWidget& window) {
            auto* list = dynamic_cast<SelectFieldForm*>(&window);
            if (!list) return false;
            idle();
            shot("polish-list-dialog");
            QTreeWidget& view = list->lv1;
            for (int i = 0; i < view.topLevelItemCount(); ++i) {
                ++listed;
                const QTreeWidgetItem* entry = view.topLevelItem(i);
                const QImage shown = entry->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
                if (entry->icon(0).isNull())
                    ++withoutPicture;
                else if (!noIcon.isNull() && shown == shownAs(noIcon))
                    faults.push_back("\"" + entry->text(0).toStdString() + "\" shows the missing-picture box");
            }
            window.hide();
            return true;
        });
        QAction* calendar =
            item({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Calendar")});
        ASSERT_NE(calendar, nullptr);
        calendar->trigger();
        idle();
    }
    EXPECT_GT(listed, 0) << "no list dialog was shown";
    if (withoutPicture > 0 && withoutPicture < listed)
        faults.push_back(std::to_string(withoutPicture) + " of " + std::to_string(listed) + " rows show no picture");
    std::string all;
    for (const std::string& f : faults) all += "\n" + f;
    EXPECT_TRUE(faults.empty()) << all;
}

// ---- The demo's client list shows its names, contacts and addresses whole.

TEST(Accept, PolishClientColumnsWhole) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("polish-client-columns");
    Grid& grid = mainWindow().MainGrid;
    const GridStore& model = std::as_const(grid.Model());
    std::string failures;
    for (const char* caption : {"Name", "Contact person", "E-mail"}) {
        int col = 0;
        for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
            if (!model.Column(c).hidden && model.Column(c).caption == caption) col = c;
        if (col == 0) {
            failures += std::string("\nno column \"") + caption + "\"";
            continue;
        }
        const GridColumn& column = model.Column(col);
        for (int32_t index = model.HeaderRows(); index < model.RowIndexCount(); ++index) {
            const QRect cell = grid.CellRect(index, col);
            const std::string text = model.CellText(model.RowNumberAt(index), col);
            const QFontMetrics fm(uiFont(column.style.font));
            const int inner = cell.width() - 2 * (std::max(0, uiTwipsToPx(column.style.spacing)) + 1);
            if (fm.horizontalAdvance(uiToWidget(text)) > inner)
                failures += std::string("\n") + caption + ": \"" + text + "\" is cut (" +
                            std::to_string(fm.horizontalAdvance(uiToWidget(text))) + " px in " +
                            std::to_string(inner) + ")";
            if (cell.right() > grid.viewport()->width())
                failures += std::string("\n") + caption + ": the column reaches beyond the list";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}
