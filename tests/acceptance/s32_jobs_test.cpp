// Acceptance checks of jobs whose effect a user met as something else:
// - Record > Change the form… of a translator into a client with the
//   mapping as it starts (Name onto Name, found by its name): only Name
//   carries over, the Clients form shows at once and "Saved"; a value the
//   new field does not take (a rate onto the e-mail) is refused in one
//   sentence and the field stays empty; the mapping window has no sort box;
// - Escape in a multi-line field (a client's Notes) puts back what it held
//   when the edit began and the record reads "Saved" again; typed again
//   and saved, the new text is kept.
// See docs/acceptance.md.
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "harness.h"
#include "xinput.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/mainsurface.h"
#include "steps.h"
#include "views/captions.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

const FormRec* formNamed(const std::string& name) {
    for (size_t f = 1; f < FormsTable.size(); ++f)
        if (FormsTable[f].name == name) return &FormsTable[f];
    return nullptr;
}

// The field (an element holding a value) of that name; labels may share it.
int32_t elementNamed(const FormRec& form, const std::string& name) {
    for (const ElementRec& e : form.elements)
        if (e.name == name && neElementHoldsData(e, true)) return e.id;
    return 0;
}

// The shown folder's row of the record titled title, -1 when none.
int32_t rowTitled(const std::string& title, int32_t& id) {
    for (int32_t k = 0; k < RootNow.recordCount; ++k) {
        RecordRec r;
        neLoadAdRec(RootNow.recordIds[static_cast<size_t>(k)], r, true, false);
        if (frRecordTitle(r) == title) {
            id = r.id;
            return k;
        }
    }
    return -1;
}

// Record > Change the form… on the shown record into form `to`; mapping
// runs on the mapping window once it shows its start (then OK is pressed);
// the answers queued by more follow.
std::string changeForm(const FormRec& to, const std::function<void(SelectFieldForm&)>& mapping,
                       const std::function<void(acc::PathResponder&)>& more = {}) {
    MainForm& m = mainWindow();
    acc::PathResponder path;
    acc::pickKey(path, "ffff" + std::to_string(to.id));
    path.expect("SelectFieldForm", [&mapping](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        idle();
        mapping(f);
        acc::click(f.OkButt);
    });
    if (more) more(path);
    acc::prepareMenu(*m.mnuRecord);
    m.mnuRecOp.Item(2).trigger();
    idle();
    return path.problems();
}

TEST(Accept, S32ChangeFormCarriesOnlyMappedFieldsAndShowsAtOnce) {
    const FormRec* translators = formNamed("Translators");
    const FormRec* clients = formNamed("Clients");
    ASSERT_TRUE(translators && clients);
    const FormRec from = *translators, to = *clients;
    ASSERT_TRUE(acc::selectFolder("Translators"));
    idle();
    int32_t lucia = 0;
    const std::string luciaName = codecFromQString(QStringLiteral("Lucía Gómez"));
    const int32_t row = rowTitled(luciaName, lucia);
    ASSERT_GE(row, 0) << "no translator Lucía Gómez";
    ASSERT_TRUE(acc::clickRow(std::as_const(mainWindow().MainGrid.Model()).HeaderRows() + row));
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == lucia));

    // The mapping starts with Name onto Name alone, and has no sort box.
    std::vector<int32_t> start;
    bool sortShown = true;
    const std::string problems = changeForm(to, [&](SelectFieldForm& f) {
        shot("s32-change-form-mapping");
        start.assign(MapFieldIds.begin(), MapFieldIds.begin() + static_cast<long>(from.elements.size()));
        sortShown = f.SortCheck.isVisible();
    });
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_FALSE(sortShown) << "the mapping window shows a sort box";
    for (size_t k = 0; k < start.size(); ++k)
        EXPECT_EQ(start[k], from.elements[k].id == elementNamed(from, "Name") ? elementNamed(to, "Name") : 0)
            << "field " << from.elements[k].name << " starts mapped onto " << start[k];

    // Only Name came over; the Clients form shows at once, saved.
    RecordRec stored;
    neLoadAdRec(lucia, stored, true, false);
    EXPECT_EQ(stored.formId, to.id);
    for (const ElementRec& e : to.elements)
        if (neElementHoldsData(e, true))
            EXPECT_EQ(adGetData(stored, e.id), e.id == elementNamed(to, "Name") ? luciaName : std::string())
                << "the field " << e.name;
    EXPECT_TRUE(ACC_EVENTUALLY(RecordNow.id == lucia && RecordNow.formId == to.id));
    MainForm& m = mainWindow();
    EXPECT_EQ(m.FormFormI, frFormIndex(to.id)) << "the pane shows another form";
    ASSERT_NE(mainSurface().RecInfoLab, nullptr);
    EXPECT_EQ(mainSurface().RecInfoLab->Caption(), txtGet(92, 1)) << "the pane does not say the record is saved";
    shot("s32-change-form-shown");

    // Peter Schulz's rate mapped onto the e-mail: refused in a sentence,
    // the e-mail left empty.
    int32_t peter = 0;
    const int32_t peterRow = rowTitled("Peter Schulz", peter);
    ASSERT_GE(peterRow, 0);
    ASSERT_TRUE(acc::clickRow(std::as_const(mainWindow().MainGrid.Model()).HeaderRows() + peterRow));
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == peter));
    std::string told;
    const std::string refused = changeForm(
        to,
        [&](SelectFieldForm&) {
            for (size_t k = 0; k < from.elements.size(); ++k)
                if (from.elements[k].id == elementNamed(from, "Rate per page")) MapFieldIds[k] = elementNamed(to, "E-mail");
        },
        [&](acc::PathResponder& path) {
            acc::pressButton(path, "Yes");  // values of different kinds: keep the mapping
            acc::readMessage(path, told, "s32-change-form-refused");
        });
    EXPECT_TRUE(refused.empty()) << refused;
    EXPECT_NE(told.find("The field \"E-mail\" of \"Peter Schulz\" was left empty: \"21"), std::string::npos) << told;
    EXPECT_NE(told.find("is not an e-mail address"), std::string::npos) << told;
    neLoadAdRec(peter, stored, true, false);
    EXPECT_EQ(stored.formId, to.id);
    EXPECT_EQ(adGetData(stored, elementNamed(to, "E-mail")), "");
}

TEST(Accept, S32EscapePutsBackAMultiLineField) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder("Clients"));
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const int32_t record = RecordNow.id;
    // The shown form's multi-line box.
    HostForm* host = frMainHost();
    ASSERT_NE(host, nullptr);
    const FormRec* form = frHostForm(*host);
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* box = nullptr;
    int32_t field = 0;
    for (size_t i = 0; i < form->elements.size() && !box; ++i) {
        if (form->elements[i].kind != kElMultiText) continue;
        Control* c = frElObj(*host, static_cast<int>(i));
        box = c ? qobject_cast<QPlainTextEdit*>(&c->widget()) : nullptr;
        field = form->elements[i].id;
    }
    ASSERT_NE(box, nullptr) << "no multi-line field on the client's form";
    const QString entered = box->toPlainText();
    acc::xClickAt(box->mapToGlobal(box->rect().center()), 1);
    ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
    acc::xKeys({"ctrl+End", "space", "x", "y"});
    ASSERT_TRUE(ACC_EVENTUALLY(box->toPlainText() != entered));
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 2)) << "the header while the notes differ";
    acc::xKeys({"Escape"});
    shot("s32-escape-multi-line");
    EXPECT_TRUE(ACC_EVENTUALLY(box->toPlainText() == entered)) << box->toPlainText().toStdString();
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 1)) << "the header after Escape";
    EXPECT_TRUE(box->hasFocus());
    // Typed again and saved: kept.
    acc::xKeys({"ctrl+End", "space", "z"});
    ASSERT_TRUE(ACC_EVENTUALLY(box->toPlainText() == entered + " z"));
    acc::xKeys({"ctrl+s"});
    idle();
    RecordRec stored;
    neLoadAdRec(record, stored, true, false);
    EXPECT_EQ(codecToQString(adGetData(stored, field)).replace("\r\n", "\n"), entered + " z");
}

}  // namespace
