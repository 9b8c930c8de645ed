// The expander in the real main window on a copy of the demo database: a
// form whose record title is a text of bracket expressions shows the
// expanded title for the record it shows (the record menu names it), and
// the demo's export templates load with the forms.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "demowin_fixture.h"
#include "export/templates.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "forms/formglobals.h"
#include "views/reccmds.h"

namespace {

class ExportDemoTest : public kzmtest::DemoWindowTest {};

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

TEST_F(ExportDemoTest, ARecordTitleOfBracketExpressionsIsExpanded) {
    copyDemo("export.zqd");
    MainForm& m = start();
    const int32_t clients = formNamed("Clients");
    ASSERT_GT(clients, 0);
    FormRec& form = FormsTable[static_cast<size_t>(clients)];
    // The demo ships an HTML table and a text list for the clients.
    ASSERT_EQ(form.templateCount, 2);
    EXPECT_EQ(form.templates[0].kind, 0);
    EXPECT_EQ(form.templates[1].kind, 2);
    EXPECT_NE(form.templates[1].parts[1].find("[Name]"), std::string::npos);

    form.titleElementId = 0;
    ParSet(form.props, "title_tf", "[Name] ([Country^text UCASE]) #[%[_id]*0+7]");
    ASSERT_TRUE(openFolder("Clients"));
    ASSERT_GT(RecordNow.id, 0);
    const std::string name = adGetData(RecordNow, suFieldIdByName(clients, "Name"));
    const std::string country = adGetData(RecordNow, suFieldIdByName(clients, "Country"));
    ASSERT_FALSE(name.empty());
    OnlyOneRecSelected(true);
    const std::string caption = m.mnuRecOp.Caption(0);
    std::string upper = country;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(caption.find(name + " (" + upper + ") #7"), std::string::npos) << caption;
}

}  // namespace
