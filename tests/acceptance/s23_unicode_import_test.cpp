// Acceptance check of an import into an older database (the demo stores
// single bytes in code page 1252) of text with letters it cannot hold: a
// UTF-8 CSV file read through File > Import > Parse records from > Text
// file makes a client of every row; a value with a letter the database
// lacks ("Łódź Textiles") is not stored, never stored with "?", and the run
// ends with one message counting the values not stored and naming the
// letters; the other values of the file are stored as written, also after
// the database is opened again. See docs/acceptance.md.
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "parsers/parserdefs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"

namespace {

using acc::settle;
using acc::shot;

}  // namespace

TEST(Accept, S23UnicodeCsvImportRefusesLettersTheDatabaseLacks) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    MainForm& m = acc::mainWindow();
    acc::ClientsFolder shown;
    ASSERT_TRUE(acc::selectClients(shown)) << "Clients is not shown with its Name and Contact person";
    const auto [clients, before, name, contact] = shown;
    // A CSV file as a spreadsheet writes it in UTF-8, with its byte-order
    // mark and a header row.
    const QString file = acc::writeHomeFile("clients-pl.csv",
                                            "\xEF\xBB\xBF" "Name;Contact\r\n"
                                            "\xC5\x81\xC3\xB3" "d\xC5\xBA Textiles;Ewa Nowak\r\n"   // Łódź Textiles
                                            "Krak\xC3\xB3w Tours;Zo\xC3\xAB Brant\r\n");           // Kraków Tours;Zoë
    acc::ParserKeys keys = acc::clientALineKeys();
    keys.emplace_back("skip_first", "1");
    ASSERT_NE(acc::addClientsParser("Clients CSV", 2, {{name, "", ";"}, {contact, ";", ""}}, keys), 0);

    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    {
        acc::PathResponder path;
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            ASSERT_TRUE(ACC_EVENTUALLY(f.lv1.topLevelItemCount() > 0));
            QTreeWidgetItem* row = nullptr;
            for (int i = 0; i < f.lv1.topLevelItemCount() && !row; ++i)
                if (f.lv1.topLevelItem(i)->text(0) == QLatin1String("Clients CSV")) row = f.lv1.topLevelItem(i);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file, "s23-unicode-csv-file");
        item->trigger();
        ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients && RootNow.recordCount >= before + 2));
        // The path's own windows; the run's message went on to the run's
        // responder.
        std::istringstream lines(path.problems());
        std::string problems;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find("kzmMessageBox") == std::string::npos) problems += line + "\n";
        EXPECT_EQ(problems, "");
    }
    shot("s23-unicode-csv-records");
    EXPECT_EQ(RootNow.recordCount, before + 2) << "each row of the file makes one client";

    // One message: the count of values not stored and the letters.
    std::string message;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) message += s.text + "\n";
    EXPECT_NE(message.find("Values not stored: 1."), std::string::npos) << message;
    for (const char* letter : {"\xC5\x81", "\xC5\xBA"})
        EXPECT_NE(message.find(letter), std::string::npos) << "the message does not name " << letter << ": " << message;

    // The refused name is empty, the rest as written; no "?" anywhere.
    const std::string krakow = "Krak\xF3w Tours";
    const std::string zoe = "Zo\xEB Brant";
    const auto check = [&](const char* when) {
        const auto rows = acc::shownClients(m, name, contact);
        EXPECT_TRUE(acc::holdsClient(rows, "", "Ewa Nowak")) << when << ": the client of the refused name is missing";
        EXPECT_TRUE(acc::holdsClient(rows, krakow, zoe)) << when << ": the client of Krakow is missing";
        for (const auto& [n, c] : rows) {
            EXPECT_EQ(n.find('?'), std::string::npos) << when << ": " << n;
            EXPECT_EQ(c.find('?'), std::string::npos) << when << ": " << c;
        }
    };
    acc::checkAcrossReopening(shown, before + 2, "after the import", check);
}
