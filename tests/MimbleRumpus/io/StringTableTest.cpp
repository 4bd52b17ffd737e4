#include "io/StringTable.h"

#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StringTables : ::testing::Test {
    StringTables() { engine.setUsePlainFiles(true); }

    testsupport::TestEngine engine;
    RefPtr<StringTable> table = new StringTable;
};

TEST_F(StringTables, FirstTextWinsAndTextsStayAsWritten)
{
    engine.addFile("s.xml",
        "<strings>"
        "<string name='title' string='Wobbadoo!'/>"
        "<string name='title' string='Second'/>"
        "<string name='Title' string='Other case'/>"
        "<string name='fmt' string='Level %d\\n100%% &amp; more'/>"
        "<string string='no name'/>"
        "<string name='empty'/>"
        "<other name='ignored' string='x'/>"
        "<deep><string name='nested' string='found'/></deep>"
        "</strings>");
    table->load("s.xml");
    EXPECT_EQ(table->getString("title"), "Wobbadoo!");
    EXPECT_EQ(table->getString("Title"), "Other case");
    EXPECT_EQ(table->getString("fmt"), "Level %d\\n100%% & more");
    EXPECT_EQ(table->getString(""), "no name");
    EXPECT_EQ(table->getString("empty"), "");
    EXPECT_EQ(table->getString("nested"), "found");
    EXPECT_EQ(table->getString("ignored"), "!!!MISSING STRING RESOURCE!!!");
    EXPECT_EQ(table->getString("TITLE"), "!!!MISSING STRING RESOURCE!!!");
}

TEST_F(StringTables, ParentAnswersMissingKeysUntilTheNextLoad)
{
    RefPtr<StringTable> parent = new StringTable;
    parent->setString("shared", "from parent");
    parent->setString("own", "hidden");
    engine.addFile("a.xml", "<s><string name='own' string='mine'/><string name='first' string='1'/></s>");
    engine.addFile("b.xml", "<s><string name='second' string='2'/></s>");
    table->load("a.xml");
    table->setParent(parent);
    EXPECT_EQ(table->getString("own"), "mine");
    EXPECT_EQ(table->getString("shared"), "from parent");
    EXPECT_EQ(table->getString("none"), StringTable::MISSING_TEXT);

    table->load("b.xml");
    EXPECT_EQ(table->getString("second"), "2");
    EXPECT_EQ(table->getString("first"), StringTable::MISSING_TEXT);
    EXPECT_EQ(table->getString("shared"), StringTable::MISSING_TEXT);
}

TEST_F(StringTables, AFileThatDoesNotParseIsReportedAndLeavesNothing)
{
    engine.addFile("bad.xml", "<s><string name='a' string='x'/><string name='b");
    for (const char* path : { "bad.xml", "missing.xml" }) {
        engine.clearOutput();
        table->setString("old", "stale");
        try {
            table->load(path);
            ADD_FAILURE() << path;
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Error parsing string table\n");
        }
        EXPECT_NE(engine.errors().find(std::string("String table ") + path), std::string::npos)
            << engine.errors();
        EXPECT_EQ(table->getString("a"), StringTable::MISSING_TEXT);
        EXPECT_EQ(table->getString("old"), StringTable::MISSING_TEXT);
    }
}

} // namespace
