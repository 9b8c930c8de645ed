// The action "exportto" through the dispatcher on the test form: the
// template runs into the path given (its records kept to the template's
// form are the engine's, tested there; the run over a folder's records is
// the demo's export check), the file name it takes without one, and a
// template that does not exist leading to the group pick and the export
// wizard.
#include <QDir>
#include <QFile>

#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "export/install.h"
#include "export/runpage.h"
#include "export/toaction.h"
#include "export_fixture.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class ExportToActionTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        savedCatalog_ = ActionCatalog;
        ActionDef def;
        def.key = def.name = "exportto";
        ActionCatalog = {def};
        toInstallExportToAction();
        uiSetUrlOpener([](const QUrl&) { return true; });
        dialogTargets().showWizard = [this](const WizardRequest& r) {
            wizards_.push_back(std::to_string(r.type) + " [" + r.param + "] " + r.tag);
            return WizardAnswer{};
        };
    }
    void TearDown() override {
        bbUnregisterAction("exportto");
        ActionCatalog = savedCatalog_;
        uiSetUrlOpener({});
        dialogTargetsReset();
        suUnloadSelectFieldForm();
        ExportTest::TearDown();
    }
    // Template number 1 of the Goods form: a CSV line per record.
    std::string addCsvTemplate() {
        TextOutTemplate t;
        t.number = 1;
        t.kind = 2;
        t.parts[0] = "Name;Word\r\n";
        t.parts[1] = "[Name];[Word]\r\n";
        t.parts[2] = "end";
        ParSet(t.settings, "ext", "csv");
        FormRec& form = FormsTable[static_cast<size_t>(formIndex_)];
        form.templates = {t};
        form.templateCount = 1;
        return neTextOutKey(kForm, 1);
    }
    std::string run(const std::string& template_, const std::string& set, const std::string& path) {
        ActionParams p{template_, set, path, ""};
        RecordRec record = chair_;
        VarFrame vars;
        bbSetVar(vars, "nothing", "");
        return bbExecAction("exportto", p, record, nullptr, vars, 0, 0);
    }
    static std::string read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }
    std::vector<std::string> wizards_;
    FakeDbLog log_;
    std::vector<ActionDef> savedCatalog_;
};

TEST_F(ExportToActionTest, RunsTheTemplateIntoThePathGiven) {
    const std::string key = addCsvTemplate();
    // An empty record set: the header and the footer alone.
    const QString path = dir_.path() + "/out.csv";
    EXPECT_EQ(run(key, "5 - nothing", path.toStdString()), "0");
    EXPECT_EQ(read(path), "Name;Word\r\nend");
    EXPECT_EQ(ExportRecordCount, 0);
    EXPECT_TRUE(wizards_.empty());
}

TEST_F(ExportToActionTest, TheFileNameWithoutAPath) {
    struct Case {
        int16_t kind;
        const char* ext;
        const char* name;
    };
    const Case cases[] = {{kTextOutKindDoc, "csv", "out.odt"}, {2, "csv", "out.csv"}, {0, "", "out."}};
    for (const Case& c : cases) {
        TextOutTemplate t;
        t.kind = c.kind;
        ParSet(t.settings, "ext", c.ext);
        EXPECT_EQ(toTextOutDefaultName(t), c.name) << c.kind;
    }
}

TEST_F(ExportToActionTest, AMissingTemplateOffersTheExportWizard) {
    addCsvTemplate();
    ScriptedModals modals;
    const auto pickSecondGroup = [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(2);
        f.OkButt.Press();
    };
    // A number above 0 is logged as not found; the group picked opens the
    // export run's wizard on it.
    modals.expect("SelectFieldForm", pickSecondGroup);
    EXPECT_EQ(run("12", "1", ""), "0");
    EXPECT_EQ(wizards_, std::vector<std::string>{std::to_string(kExportRunWizard) + " [] 2"});
    int notFound = 0;
    for (const auto& line : log_.lines())
        notFound += line.text.find("Custom Export Template with ID=12 was not found") != std::string::npos;
    EXPECT_EQ(notFound, 1);

    // A name is not logged; a cancelled pick opens no wizard.
    wizards_.clear();
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_EQ(run("letters", "1", ""), "0");
    EXPECT_TRUE(wizards_.empty());
    modals.verifyAllConsumed();
    notFound = 0;
    for (const auto& line : log_.lines()) notFound += line.text.find("was not found") != std::string::npos;
    EXPECT_EQ(notFound, 1);
}

}  // namespace
}  // namespace kzmtest
