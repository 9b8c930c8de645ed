// Acceptance check of the parser editor as a user meets it: Import > Parse
// records from > Text file with no file parser yet offers to make one; the
// new-parser wizard reads a sample file (a;b;c / d;e;f), the user chooses
// "several records" and gives two columns a field of Clients; the editor
// shows the new parser and OK is answered No. The same menu then picks the
// parser and reads a second file, whose rows become new Clients records.
// See docs/acceptance.md.
#include <QFile>

#include <gtest/gtest.h>

#include <string>

#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "parsers/newparserpage.h"
#include "parsers/parserform.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "steps.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::pressButton;
using acc::idle;
using acc::shot;
using acc::typeFileName;

QString writeSample(const char* name, const char* bytes) {
    const QString path = acc::runPaths().home + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

int32_t clientsField(const std::string& name) {
    for (size_t f = 1; f < FormsTable.size(); ++f) {
        if (FormsTable[f].name != "Clients") continue;
        for (int16_t i = 0; i < FormsTable[f].elementCount; ++i)
            if (FormsTable[f].elements[static_cast<size_t>(i)].name == name)
                return FormsTable[f].elements[static_cast<size_t>(i)].id;
    }
    return 0;
}

TEST(Accept, ParserEditorFileParser) {
    ASSERT_TRUE(acc::selectFolder("Clients"));
    idle();
    const QString first = writeSample("first.txt", "a;b;c\r\nd;e;f");
    const QString second = writeSample("second.txt", "Kai Berg;Ann;Oslo\r\nLis Dahl;Tor;Bergen");
    const int32_t name = clientsField("Name");
    const int32_t contact = clientsField("Contact person");
    ASSERT_GT(name, 0);
    ASSERT_GT(contact, 0);
    std::string failures;

    acc::PathResponder path({"WizardForm", "ParserForm"});
    pressButton(path, QStringLiteral("Yes"), "parser-offer");
    path.expect("WizardForm", [&](QWidget& window) {
        auto& wizard = static_cast<WizardForm&>(window);
        auto& page = *static_cast<NewParserPage*>(wizard.Page());
        idle();
        shot("parser-wizard-source");
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nwizard source: " + f;
        click(page.NewPsButt[1]);
        idle();
        if (page.NewPSText1.Text() != "a;b;c\r\nd;e;f") failures += "\nthe sample was not read";
        click(wizard.NextButt);
        click(page.newPSOpt[0]);
        shot("parser-wizard-behaviour");
        click(wizard.NextButt);
        ParSet(page.NewPsFieldsParSS, "0", std::to_string(name));
        ParSet(page.NewPsFieldsParSS, "1", std::to_string(contact));
        page.SetNewPSList();
        idle();
        shot("parser-wizard-columns");
        for (const std::string& f : acc::layoutFaults(wizard)) failures += "\nwizard columns: " + f;
        click(wizard.FinButt);
    });
    typeFileName(path, first, "parser-wizard-file");
    path.expect("ParserForm", [&](QWidget& window) {
        auto& editor = static_cast<ParserForm&>(window);
        idle();
        shot("parser-editor-main");
        for (const std::string& f : acc::layoutFaults(editor)) failures += "\neditor main: " + f;
        editor.MainTab.SetSelectedKey("fields");
        idle();
        shot("parser-editor-fields");
        for (const std::string& f : acc::layoutFaults(editor)) failures += "\neditor fields: " + f;
        if (editor.fieldsList.Model().DataRows() != 3) failures += "\nthe editor does not list three rules";
        click(editor.OkButt);
    });
    pressButton(path, QStringLiteral("No"));
    ASSERT_TRUE(acc::chooseTextParserItem()) << "Import > Parse records from > Text file is not offered";
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(failures.empty()) << failures;
    ASSERT_EQ(ParserList.count, 1);

    // The parser chosen from the list reads a second file into new records.
    ASSERT_NO_FATAL_FAILURE(acc::runFirstParser(second, "parser-choose", "parser-run-file"));
    shot("parser-new-records");
    EXPECT_EQ(adGetData(RecordNow, name), "Lis Dahl");
    EXPECT_EQ(adGetData(RecordNow, contact), "Tor");
}

}  // namespace
