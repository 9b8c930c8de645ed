// The designer tests' fixture (designer_fixture.h).
#include "designer_fixture.h"

#include <QApplication>
#include <QTest>

#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/install.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "scriptwin/selectact.h"
#include "ui/geometry.h"

namespace kzmtest {

// Brackets each designer test between the base fixture's steps: the base is set up first and torn
// down last, and the designer's state is reset on both sides, so no selection or option carries
// over to the next test.
void DesignerTest::SetUp() {
    FormsTest::SetUp();
    NoDatabaseOpen = false;
    ProgramOptions = {};
    edDesignerStateReset();
    edInstallDesigner();
}

void DesignerTest::TearDown() {
    edUnloadDesigner();
    edDesignerStateReset();
    selectActHooksReset();
    ProgramOptions = {};
    NoDatabaseOpen = true;
    FormsTest::TearDown();
}

DesignerForm& DesignerTest::designer(bool show) {
    DesignerForm& d = edDesignerForm();
    d.resize(1200, 800);
    if (show) {
        d.show();
        QApplication::processEvents();
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is run by
    // hand.
    d.FormResize();
    return d;
}

void DesignerTest::clickFormNode(DesignerForm& d, int32_t formIndex) {
    // Node keys count from 0 and form positions from 1: position 1 is node "form0".
    d.formsListNodeClick(d.FormsList.Node("form" + std::to_string(formIndex - 1)));
}

int shown(int twips) { return uiPxToTwips(uiTwipsToPx(twips)); }

std::vector<ElementRec> stackedTexts(int n, int32_t firstId) {
    std::vector<ElementRec> out;
    for (int i = 0; i < n; ++i)
        out.push_back(element(firstId + i, 2, "Field " + std::to_string(i + 1), 300, 200 + 400 * i, 1000, 300));
    return out;
}

}  // namespace kzmtest
