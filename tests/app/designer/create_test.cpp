// Making elements, the designer's clipboard, deleting elements, the form
// commands that need no database file, and the tool bars' placing mode,
// with scripted dialogs on the designer window.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "designer/clipboard.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formcmds.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "designer/placing.h"
#include "designer/selection.h"
#include "designer_fixture.h"
#include "fake_services.h"
#include "forms/elsetup.h"
#include "persist/model.h"
#include "records/formlookups.h"
#include "testpaths.h"
#include "ui/timers.h"
#include "views/elementdeps.h"

namespace {

using kzmtest::element;

class CreateTest : public kzmtest::DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
        edInstallKindPages();
    }
    void TearDown() override {
        edClipboard() = {};
        edResetKindDialogs();
        edResetPanelBranches();
        DesignerTest::TearDown();
    }
    // A form on the canvas: id, elements.
    DesignerForm& onCanvas(std::vector<ElementRec> els, int32_t formId = 21) {
        form = kzmtest::addSizedForm(formId, "Clients", 6000, 9000, std::move(els));
        FormsTable[static_cast<size_t>(form)].nextElementId = 50;
        DesignerForm& d = designer(true);
        clickFormNode(d, form);
        return d;
    }
    FormRec& theForm() { return FormsTable[static_cast<size_t>(form)]; }
    const ElementRec* byId(int32_t id) {
        const int16_t i = frElIndex(id, theForm());
        return i < 0 ? nullptr : &theForm().elements[static_cast<size_t>(i)];
    }
    const ElementRec& last() { return theForm().elements[static_cast<size_t>(theForm().elementCount - 1)]; }
    void select(DesignerForm& d, int32_t id) {
        const int16_t index = frElIndex(id, theForm());
        const ElementRec& e = theForm().elements[static_cast<size_t>(index)];
        edSelectElement(e.kind, frCtlIndex(d.FormFormI, e.kind, index));
    }
    int32_t form = 0;
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
};

TEST_F(CreateTest, ElementsAreMadeWithTheirKindsPrompts) {
    kzmtest::addSizedForm(4, "Orders", 6000, 4000, {element(9, 2, "Number", 0, 0, 1000, 300)});
    FormsTable[1].titleElementId = 9;
    ParSet(FormsTable[1].props, "root_default_use", "1");
    ParSet(FormsTable[1].props, "root_default_id", "777");
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300)});
    KindDialogs& dialogs = edKindDialogs();
    const int16_t before = theForm().elementCount;

    // Two abandoned attempts use up their ids; the third takes the next.
    input.cancel();
    edCreateElement(2, 100, 100, false, 0);
    input.cancel();
    edCreateElement(2, 100, 100, false, 0);
    EXPECT_EQ(theForm().elementCount, before);
    input.answer("Fax");
    edCreateElement(2, 1200.5, 700.5, false, 0);
    ASSERT_EQ(theForm().elementCount, before + 1);
    EXPECT_EQ(last().id, 52);
    EXPECT_EQ(last().name, "Fax");
    EXPECT_EQ(last().left, 1200) << "halves to the even neighbour";
    EXPECT_EQ(last().top, 700);
    EXPECT_EQ(last().alignment, 0) << "a plain text keeps the factory's alignment";
    EXPECT_EQ(DesState.SelKind, 2);
    EXPECT_EQ(d.NameTxt.Text(), "Fax");

    // A number is right-aligned; an empty name gives "Field " and the id.
    input.answer("");
    edCreateElement(2, 100, 100, false, 5);
    EXPECT_EQ(last().alignment, 1);
    EXPECT_EQ(last().name, "Field 53");

    // A relational link to a form whose default folder is no folder.
    dialogs.pickForm = [](int32_t, const std::string& caption) {
        // The choice lists forms: its caption asks for a form (it used to
        // ask for a folder, text 190/4, which the folder choices keep).
        EXPECT_EQ(caption, txtGet(kPickRelatedFormText, 0));
        return 4;
    };
    input.answer("Order");
    edCreateElement(3, 100, 100, false, 3);
    EXPECT_EQ(ParGet(last().props, "rel_root"), "3");
    EXPECT_EQ(ParGet(last().props, "rel_rectype"), "4");
    EXPECT_EQ(ParGet(last().props, "rel_recfield"), "9");
    EXPECT_EQ(ParGet(last().props, "onevent_use1"), "2");
    EXPECT_EQ(ParGet(last().props, "doing"), "3");
    // A link shows a value: as wide as a new text field, not its name alone.
    EXPECT_EQ(last().width, 3000);

    // A static image keeps the factory's name; a quiet shape asks nothing.
    dialogs.pickPicture = [](const std::string&) { return std::string("logo"); };
    edCreateElement(12, 100, 100, false, -1);
    EXPECT_EQ(last().name, "image" + std::to_string(last().id));
    EXPECT_EQ(ParGet(last().props, "stim_pic"), "logo");
    dialogs.pickPicture = [](const std::string&) { return std::string(); };
    const int16_t n = theForm().elementCount;
    edCreateElement(12, 100, 100, false, -1);
    EXPECT_EQ(theForm().elementCount, n) << "no picture, no image";
    edCreateElement(11, 100, 100, true, -1);
    EXPECT_EQ(last().name, "shape" + std::to_string(last().id));

    // A button whose action is cancelled is not made; an action text gets
    // its type.
    dialogs.editActionScript = [](const std::string& a, const std::string&, bool& cancelled) {
        cancelled = true;
        return a;
    };
    const int16_t m = theForm().elementCount;
    edCreateElement(8, 100, 100, false, -1);
    EXPECT_EQ(theForm().elementCount, m);
    input.answer("Status");
    edCreateElement(10, 100, 100, false, -1);
    EXPECT_EQ(ParGet(last().props, "at_type"), "1");

    // A label takes the contrast colour of the form: black on white.
    input.answer("Caption");
    edCreateElement(1, 100, 100, false, -1);
    EXPECT_EQ(last().foreColour, 0);
    input.verifyAllConsumed();
}

TEST_F(CreateTest, ADoubleClickOnAComboEditsItsList) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300),
                                element(2, 4, "Country", 300, 700, 1500, 300, {{"liststr", "a"}})});
    std::string edited;
    edKindDialogs().editListText = [&](const std::string& text, const std::string&) {
        edited = text;
        return text + "\r\nb";
    };
    ASSERT_TRUE(d.ComboPic.Exists(0));
    QWidget& pic = d.ComboPic[0].widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), pic.mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pic, &press);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(4, 4), pic.mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pic, &twice);
    EXPECT_EQ(edited, "a");
    EXPECT_EQ(ParGet(byId(2)->props, "liststr"), "a\r\nb");
}

TEST_F(CreateTest, TheAddLabelCommandPutsAQuietLabelBesideTheElement) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 1000, 300, 1500, 300), element(2, 2, "City", 2500, 700, 1500, 300)});
    struct Case {
        int32_t id, left;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1000}}) {
        select(d, c.id);
        const std::string name = byId(c.id)->name;
        d.mnuAddLabel->Item(1).trigger();
        EXPECT_EQ(last().kind, 1);
        EXPECT_EQ(last().left, c.left);
        EXPECT_EQ(last().top, byId(c.id)->top);
        EXPECT_EQ(last().name, name + ":");
        EXPECT_NE(last().foreColour, 0) << "a quiet label keeps the factory's colour";
    }
}

TEST_F(CreateTest, ALookupOnAFormWithoutRelationsIsNotMade) {
    onCanvas({element(1, 2, "Name", 300, 300, 1500, 300)});
    KindDialogs& dialogs = edKindDialogs();
    dialogs.pickField = [](int32_t, int32_t cur, const std::string&, const std::string& filter, bool& c, bool& e) {
        EXPECT_EQ(filter, "onlyrel");
        c = false;
        e = true;
        return cur;
    };
    box.expect(txtGet(191, 1), vbOK);
    edCreateElement(3, 100, 100, false, 4);
    box.verifyAllConsumed();
    EXPECT_EQ(theForm().elementCount, 1);
}

TEST_F(CreateTest, SheetsComboSourceAndFormulaOfNewElements) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300), element(2, 4, "Base", 300, 700, 1500, 300,
                                                                                       {{"liststr", "a"}})});
    KindDialogs& dialogs = edKindDialogs();
    // On sheet 2 of three the element takes that sheet's id.
    kzmtest::addPages(form, 3);
    d.FormFormPart = 1;
    input.answer("On two");
    edCreateElement(6, 100, 100, false, -1);
    EXPECT_EQ(last().sheetId, 2);
    d.FormFormPart = 0;

    // The combo chosen as its own source is refused and asked again; then
    // its list is asked for at once.
    dialogs.askThreeOptions = [](const std::string&, const std::string&, const std::string&, const std::string&) {
        return 1;
    };
    std::vector<int32_t> answers = {51, 2};
    size_t asked = 0;
    dialogs.pickField = [&](int32_t, int32_t, const std::string&, const std::string&, bool& c, bool& e) {
        c = e = false;
        return answers[asked++];
    };
    bool listAsked = false;
    dialogs.pickLine = [&](const std::string&, const std::string&, bool& cancelled) {
        listAsked = true;
        cancelled = true;
        return std::string();
    };
    box.expect(txtGet(2652, 2), vbOK);
    input.answer("Second");
    edCreateElement(4, 100, 100, false, -1);
    box.verifyAllConsumed();
    EXPECT_EQ(last().id, 51);
    EXPECT_EQ(ParGet(last().props, "base_on"), "2");
    EXPECT_TRUE(listAsked);

    // A formula: its formula from the editor as default and "mathformula".
    dialogs.editCode = [](const std::string& v, int16_t kind, int32_t, int32_t, bool& cancelled) {
        EXPECT_EQ(v, "");
        EXPECT_EQ(kind, 2);
        cancelled = false;
        return std::string("[1]&\"!\"");
    };
    input.answer("Sum");
    edCreateElement(2, 100, 100, false, 2);
    EXPECT_EQ(ParGet(last().props, "mathstatic"), "1");
    EXPECT_EQ(last().alignment, 1);
    EXPECT_EQ(ieFieldValueText(theForm(), last().id), "[1]&\"!\"");
    EXPECT_EQ(txtDecode(ParGet(last().props, "mathformula")), "[1]&\"!\"");
    input.verifyAllConsumed();
}

TEST_F(CreateTest, TheLimitIsAskedAlsoForAQuietShape) {
    onCanvas({element(1, 2, "Name", 300, 300, 1500, 300)});
    FormRec& f = theForm();
    for (int i = 0; i < 10000; ++i) f.elements.push_back(element(100 + i, 11, "s", 0, 0, 10, 10));
    f.elementCount = static_cast<int16_t>(f.elements.size());
    box.expect(txtGet(530, 0).substr(0, 10), vbOK);
    edCreateElement(11, 100, 100, true, -1);
    box.verifyAllConsumed();
    EXPECT_EQ(f.elementCount, 10001);
}

TEST_F(CreateTest, CopyPasteAndDeleteKeepIdsPlacesAndRefusals) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300),
                                element(2, 2, "City", 300, 700, 1500, 300),
                                element(3, 3, "Order", 300, 1100, 1500, 300, {{"doing", "3"}}),
                                element(4, 3, "Order date", 300, 1500, 1500, 300, {{"doing", "4"}, {"rel2_rel", "3"}}),
                                element(5, 1, "Label", 300, 1900, 1500, 300)});
    theForm().titleElementId = 1;
    frSetElDefault(theForm(), 2, "Berlin");

    // The same form: a fresh id, 200 twips right and down, the default.
    select(d, 2);
    edCopy();
    EXPECT_TRUE(d.EditorBar[4].ButtonEnabled("paste"));
    edPaste();
    EXPECT_EQ(last().id, 50);
    EXPECT_EQ(last().left, 500);
    EXPECT_EQ(last().top, 900);
    EXPECT_EQ(ieFieldValueText(theForm(), 50), "Berlin");
    EXPECT_EQ(DesState.SelKind, 2) << "the pasted element is selected";

    // Deleting between copy and paste changes nothing pasted.
    select(d, 5);
    edCopy();
    edDelete();
    EXPECT_EQ(byId(5), nullptr);
    edPaste();
    ASSERT_NE(byId(5), nullptr) << "its id is free again";
    EXPECT_EQ(byId(5)->name, "Label");

    // The refusals: the lookup follows 3; the check of data asks.
    kzmtest::FakeMessageBox strict;
    strict.expect(glReplaceAll(txtGet(554, 2), "[*]", "Order date"), vbOK);
    edDeleteElement(form, frElIndex(3, theForm()));
    EXPECT_NE(byId(3), nullptr);
    strict.expect(txtGet(670, 0).substr(0, 5), vbCancel);
    edDeleteElement(form, frElIndex(2, theForm()));
    EXPECT_NE(byId(2), nullptr);
    // The title passes to the remaining text field; the last text field is
    // kept.
    strict.expect(txtGet(670, 0).substr(0, 5), vbOK);
    edDeleteElement(form, frElIndex(1, theForm()));
    EXPECT_EQ(byId(1), nullptr);
    EXPECT_TRUE(theForm().titleElementId == 2 || theForm().titleElementId == 50);
    strict.expect(txtGet(670, 0).substr(0, 5), vbOK);
    edDeleteElement(form, frElIndex(50, theForm()));
    EXPECT_EQ(theForm().titleElementId, 2);
    strict.expect(txtGet(640, 0), vbOK);
    edDeleteElement(form, frElIndex(2, theForm()));
    EXPECT_NE(byId(2), nullptr);
    strict.verifyAllConsumed();

    // With the form selected, delete deletes nothing.
    const int16_t count = theForm().elementCount;
    edSelectElement(-1, 0);
    edDelete();
    EXPECT_EQ(theForm().elementCount, count);
    EXPECT_EQ(DesState.SelKind, -1);
}

TEST_F(CreateTest, APastedFieldGetsAFreeNameAmongTheFields) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300),
                                element(2, 2, "Phone", 300, 700, 1500, 300),
                                element(3, 1, "Phone", 0, 700, 300, 300),
                                element(4, 8, "Call", 300, 1100, 1000, 300)});
    // The field pasted twice: "Phone 2", then "Phone 3"; its label and the
    // button keep their names (they are captions, no field is found by
    // them).
    select(d, 2);
    edCopy();
    edPaste();
    EXPECT_EQ(last().name, "Phone 2");
    edPaste();
    EXPECT_EQ(last().name, "Phone 3");
    edSelectElementList({*byId(3), *byId(4)});
    edCopy();
    edPaste();
    EXPECT_EQ(theForm().elements[static_cast<size_t>(theForm().elementCount - 2)].name, "Call");
    EXPECT_EQ(last().name, "Phone");

    // The rule itself, on the element last in a form of fields.
    struct Case {
        const char* what;
        std::vector<std::string> others;  // the names of the other fields
        int16_t kind;                     // of the named element
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"a free name stays", {"Name", "City"}, 2, "Phone", "Phone"},
        {"a taken name gets 2", {"Name", "Phone"}, 2, "Phone", "Phone 2"},
        {"letter case does not make it free", {"phone"}, 2, "Phone", "Phone 2"},
        {"the first free number", {"Phone", "Phone 2", "Phone 4"}, 2, "Phone", "Phone 3"},
        {"a trailing number is counted on", {"Phone", "Phone 2"}, 2, "Phone 2", "Phone 3"},
        {"a number alone is a name", {"2024"}, 2, "2024", "2024 2"},
        {"a number glued to the name stays in it", {"Line2"}, 2, "Line2", "Line2 2"},
        {"other kinds of fields count", {"Paid"}, 5, "Paid", "Paid 2"},
        {"a label keeps its caption", {"Phone"}, 1, "Phone", "Phone"},
        {"a shape keeps its name", {"Frame"}, 11, "Frame", "Frame"},
    };
    for (const Case& c : cases) {
        FormRec f;
        for (size_t i = 0; i < c.others.size(); ++i)
            f.elements.push_back(element(static_cast<int32_t>(i + 1), 2, c.others[i], 0, 0, 100, 100));
        f.elements.push_back(element(99, c.kind, c.name, 0, 0, 100, 100));
        f.elementCount = static_cast<int16_t>(f.elements.size());
        EXPECT_EQ(edFreeElementName(f, static_cast<int16_t>(f.elementCount - 1)), c.expected) << c.what;
    }
}

TEST_F(CreateTest, APasteStoppedByTheLimitStillShowsWhatWasPasted) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300), element(2, 11, "s1", 300, 700, 500, 300),
                                element(3, 11, "s2", 300, 1100, 500, 300)});
    edSelectElementList({theForm().elements[1], theForm().elements[2]});
    edCopy();
    ASSERT_EQ(edClipboard().count(), 2);
    // One more shape fits; the others lie on another sheet.
    FormRec& f = theForm();
    kzmtest::addPages(form, 2);
    for (int i = 0; i < 9997; ++i) {
        f.elements.push_back(element(100 + i, 11, "s", 0, 0, 10, 10));
        f.elements.back().sheetId = 2;
    }
    f.elementCount = static_cast<int16_t>(f.elements.size());
    box.expect(txtGet(530, 0).substr(0, 10), vbOK);
    edPaste();
    box.verifyAllConsumed();
    ASSERT_EQ(f.elementCount, 10001);
    const ElementRec& pasted = last();
    EXPECT_EQ(pasted.name, "s2");
    Control* c = frElObj(d, f.elementCount - 1);
    ASSERT_NE(c, nullptr) << "the pasted shape has its control";
    EXPECT_EQ(c->Left(), kzmtest::shown(pasted.left));
    EXPECT_EQ(DesState.SelKind, 11) << "and is selected";
}

TEST_F(CreateTest, PasteIntoAnotherFormKeepsIdsAndDropsALookupWithoutItsLink) {
    const int32_t other = kzmtest::addSizedForm(30, "Other", 6000, 4000, {element(1, 2, "Only", 0, 0, 1000, 300)});
    FormsTable[static_cast<size_t>(other)].nextElementId = 12;
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300),
                                element(3, 3, "Order", 300, 1100, 1500, 300, {{"doing", "3"}}),
                                element(7, 1, "Seven", 300, 1500, 1500, 300),
                                element(9, 1, "Nine", 300, 1900, 1500, 300),
                                element(40, 3, "Order date", 300, 2300, 1500, 300, {{"doing", "4"}, {"rel2_rel", "3"}})});
    // A multi-selection of indexes 1, 2 and 3 is held last first.
    std::vector<ElementRec> chosen = {theForm().elements[1], theForm().elements[2], theForm().elements[3]};
    edSelectElementList(chosen);
    edCopy();
    ASSERT_EQ(edClipboard().count(), 3);
    EXPECT_EQ(edClipboard().elements[0].id, 9);
    EXPECT_EQ(edClipboard().elements[1].id, 7);
    EXPECT_EQ(edClipboard().elements[2].id, 3);

    // The lookup alone into a form without its link: a message, nothing.
    select(d, 40);
    edCopy();
    clickFormNode(d, other);
    FormRec& o = FormsTable[static_cast<size_t>(other)];
    box.expect(txtGet(195, 0), vbOK);
    edPaste();
    box.verifyAllConsumed();
    EXPECT_EQ(o.elementCount, 1);
    EXPECT_EQ(DesState.SelKind, -1);
    // A free id is kept: 40 on a form whose next id is 12 makes it 45.
    ParSet(edClipboard().elements[0].props, "doing", "0");
    o.nextElementId = 12;
    edPaste();
    ASSERT_EQ(o.elementCount, 2);
    EXPECT_EQ(o.elements[1].id, 40);
    EXPECT_EQ(o.nextElementId, 45);
}

TEST_F(CreateTest, FormsAreAddedClonedMovedAndTheirLayoutStored) {
    for (int i = 0; i < 254; ++i) kzmtest::addSizedForm(100 + i, "F" + std::to_string(i), 6000, 4000, {});
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300), element(2, 2, "Two", 300, 700, 1500, 300)});
    ASSERT_EQ(Head.formCount, 255);
    theForm().props = "x";
    // One more is made; at 256 new and clone are refused alike.
    EXPECT_TRUE(edNewForm(true, "Extra"));
    EXPECT_EQ(FormsTable[256].name, "Extra");
    box.expect(txtGet(810, 0), vbOK);
    EXPECT_FALSE(edNewForm(true, ""));
    box.expect(txtGet(810, 0), vbOK);
    edCloneForm();
    box.verifyAllConsumed();
    EXPECT_EQ(Head.formCount, 256);
    --Head.formCount;

    // A clone: the whole record under a new id with " (copy)".
    const int32_t nextId = Head.nextFormId;
    edCloneForm();
    ASSERT_EQ(Head.formCount, 256);
    const FormRec& copy = FormsTable[256];
    EXPECT_EQ(copy.name, "Clients (copy)");
    EXPECT_EQ(copy.id, nextId);
    EXPECT_EQ(copy.props, "x");
    EXPECT_EQ(copy.elementCount, 2);
    EXPECT_EQ(copy.elements[1].id, 2);
    EXPECT_EQ(d.FormFormI, 256);
}

TEST_F(CreateTest, FormsMoveUpAndDownAndTheLayoutOfTheShownSheetIsStored) {
    kzmtest::addSizedForm(40, "A", 6000, 4000, {element(1, 2, "a", 0, 0, 1000, 300)});
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300), element(2, 2, "Two", 300, 700, 1500, 300)});
    kzmtest::addSizedForm(42, "C", 6000, 4000, {element(1, 2, "c", 0, 0, 1000, 300)});
    d.SetFormsList();
    ASSERT_EQ(d.FormFormI, 2);
    DesState.PanelFormIndex = 2;
    edToolbarClick(3, "fup");
    EXPECT_EQ(FormsTable[1].id, 21);
    EXPECT_EQ(FormsTable[2].id, 40);
    EXPECT_EQ(d.FormFormI, 1);
    EXPECT_EQ(DesState.PanelFormIndex, 1);
    EXPECT_EQ(d.FormsList.SelectedItem().Key(), "form0");
    edToolbarClick(3, "fup");  // a beep, nothing moves
    EXPECT_EQ(FormsTable[1].id, 21);
    edToolbarClick(3, "fdown");
    edToolbarClick(3, "fdown");
    EXPECT_EQ(FormsTable[3].id, 21);
    edToolbarClick(3, "fdown");
    EXPECT_EQ(FormsTable[3].id, 21);
    EXPECT_EQ(Head.formCount, 3);

    // The layout of sheet 2: its elements and those on every sheet.
    form = 3;
    kzmtest::addPages(form, 2);
    theForm().elements[0].sheetId = 1;
    theForm().elements[1].sheetId = 2;
    d.FormFormPart = 1;
    clickFormNode(d, form);
    d.FormFormPart = 1;
    Control* two = frElObj(d, 1);
    ASSERT_NE(two, nullptr);
    two->Move(3000, 1500, two->Width(), two->Height());
    edStoreLayout();
    EXPECT_EQ(theForm().elements[1].left, 3000);
    EXPECT_EQ(theForm().elements[1].top, 1500);
    EXPECT_EQ(theForm().elements[0].left, 300) << "sheet 1 keeps its geometry";
}

TEST_F(CreateTest, ToolsArmPlacingModeAndACanvasPressCreates) {
    DesignerForm& d = onCanvas({element(1, 2, "Name", 300, 300, 1500, 300), element(2, 1, "Lab", 300, 700, 1500, 300)});
    PicBox& banner = d.designer->PlaceHerePic;
    // The new-form command opens the new-form wizard: enabled, no note.
    EXPECT_EQ(d.EditorBar[3].ToolTip("fnew"), txtGet(75, 1));
    EXPECT_TRUE(d.EditorBar[3].ButtonEnabled("fnew"));
    EXPECT_TRUE(d.EditorBar[3].ButtonEnabled("fclone"));
    // "elma0", then "elmb0": only the second stays pressed.
    d.EditorBar[0].Press("elma0");
    EXPECT_TRUE(banner.Visible());
    d.EditorBar[5].Press("elmb0");
    EXPECT_EQ(d.EditorBar[0].Value("elma0"), 0);
    EXPECT_EQ(d.EditorBar[5].Value("elmb0"), 1);
    EXPECT_TRUE(banner.Visible());
    EXPECT_EQ(d.MainPic.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(d.SomeLabel[0].widget().cursor().shape(), Qt::CrossCursor);
    // Pressing it again leaves placing mode.
    d.EditorBar[5].Press("elmb0");
    EXPECT_FALSE(banner.Visible());
    EXPECT_EQ(d.MainPic.cursor().shape(), Qt::ArrowCursor);
    // Leaving placing mode with the banner hidden changes nothing.
    d.EditorBar[5].SetValue("elmb6", 1);
    edMakeNoElPrepared();
    EXPECT_EQ(d.EditorBar[5].Value("elmb6"), 1);
    d.EditorBar[5].SetValue("elmb6", 0);

    // Escape leaves placing mode too.
    d.EditorBar[6].Press("elmb3");
    ASSERT_TRUE(banner.Visible());
    d.activateWindow();
    QApplication::processEvents();
    QTest::keyClick(&d, Qt::Key_Escape);
    uiTimersAdvance(20);
    EXPECT_FALSE(banner.Visible());
    EXPECT_EQ(d.EditorBar[6].Value("elmb3"), 0);
    EXPECT_TRUE(d.isVisible());
    // Without a tool armed, Escape closes the window with its closing
    // steps: the panel is unbound.
    select(d, 1);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(DesState.PanelObjectId, 0);
    d.show();
    clickFormNode(d, form);

    // A press on the canvas with a label tool armed makes a label there.
    d.EditorBar[5].Press("elmb0");
    input.answer("Phone:");
    edCanvasPress(1, 2500.5, 3000);
    input.verifyAllConsumed();
    EXPECT_FALSE(banner.Visible());
    EXPECT_EQ(last().kind, 1);
    EXPECT_EQ(last().name, "Phone:");
    EXPECT_EQ(last().left, 2500);
    EXPECT_EQ(last().top, 3000);
    // Without a tool a press only selects the form.
    const int16_t n = theForm().elementCount;
    edCanvasPress(1, 100, 100);
    EXPECT_EQ(theForm().elementCount, n);
    EXPECT_EQ(DesState.SelKind, -1);
}

}  // namespace
