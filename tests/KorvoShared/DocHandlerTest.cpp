#include "KorvoShared/MasterDocHandler.h"
#include "KorvoShared/SubDocHandler.h"

#include "Korvo/Exception.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/Params.h"
#include "Korvo/QDParser.h"
#include "Korvo/RefPtr.h"
#include "support/MemoryInputStream.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// "parentId/childTag" -> id of the reader that the parent pushes for that child.
using Rules = std::map<std::string, std::string>;

// Logs every event it receives as "id:event"; pushes child readers as the
// rules say and throws at a chosen start tag.
class LogReader : public SubDocHandler {
public:
    LogReader(std::string id, const std::string& tag, MasterDocHandler* master, Log& log, const Rules& rules)
        : SubDocHandler(tag, master)
        , m_id(std::move(id))
        , m_log(log)
        , m_rules(rules)
    {
        m_log.push_back(m_id + ":new");
    }
    ~LogReader() override { m_log.push_back(m_id + ":deleted"); }

    void startElement(const std::string& tag, engine::Params&) override
    {
        m_log.push_back(m_id + ":<" + tag + ">");
        const auto rule = m_rules.find(m_id + "/" + tag);
        if (rule == m_rules.end())
            return;
        if (rule->second == "throw")
            throw engine::Exception("bad " + tag);
        m_master->pushHandler(new LogReader(rule->second, tag, m_master, m_log, m_rules));
    }
    void endElement(const std::string& tag) override { m_log.push_back(m_id + ":</" + tag + ">"); }
    void startDocument() override { m_log.push_back(m_id + ":startDocument"); }
    void endDocument() override { m_log.push_back(m_id + ":endDocument"); }
    void text(const std::string& chars) override { m_log.push_back(m_id + ":[" + chars + "]"); }

private:
    std::string m_id;
    Log& m_log;
    const Rules& m_rules;
};

void parse(MasterDocHandler* master, const std::string& document)
{
    RefPtr<engine::Reader> reader
        = new engine::InputStreamReader(new testsupport::MemoryInputStream(document));
    engine::QDParser::parse(master, reader);
}

// Loads document as a resource with a root reader "root" for rootTag, the
// way a loader does, and answers the log once the master is gone.
Log load(
    const std::string& rootTag, const std::string& document, const Rules& rules, bool expectThrow = false)
{
    testsupport::TestEngine engine;
    engine.setUsePlainFiles(true);
    engine.addFile("data/doc.xml", document);
    Log log;
    {
        RefPtr<MasterDocHandler> master = new MasterDocHandler;
        master->pushHandler(new LogReader("root", rootTag, master, log, rules));
        try {
            engine.parseXml("data/doc.xml", master);
            EXPECT_FALSE(expectThrow);
        } catch (const engine::Exception& e) {
            EXPECT_TRUE(expectThrow) << e.what();
            log.push_back(std::string("caught:") + e.what());
        }
        log.push_back("master released");
    }
    return log;
}

TEST(MasterDocHandler, ChildReaderTakesItsSubtreeIncludingItsEndTag)
{
    const Log log
        = load("level", "<level><maze w='3'><row/></maze><x/></level>", { { "root/maze", "maze" } });
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:<level>", "root:<maze>", "maze:new", "maze:<row>",
            "maze:</row>", "maze:</maze>", "maze:deleted", "root:<x>", "root:</x>", "root:</level>",
            "root:endDocument", "root:deleted", "master released" }));
}

TEST(MasterDocHandler, NestedElementOfTheSameNamePopsTheReader)
{
    const Log log = load("a", "<a><group><group></group>t</group></a>", { { "root/group", "g" } });
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:<a>", "root:<group>", "g:new", "g:<group>",
            "g:</group>", "g:deleted", "root:[t]", "root:</group>", "root:</a>", "root:endDocument",
            "root:deleted", "master released" }));
}

TEST(MasterDocHandler, TagNamesAreComparedCaseSensitively)
{
    // The parser does not match end tags; the reader for "objectList" is not
    // popped by "objectlist", so it keeps every later event and the root
    // reader never ends. Both are released with the master, bottom first.
    const Log log
        = load("level", "<level><objectList></objectlist></level>", { { "root/objectList", "list" } });
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:<level>", "root:<objectList>", "list:new",
            "list:</objectlist>", "list:</level>", "master released", "root:deleted", "list:deleted" }));
}

TEST(MasterDocHandler, TextBeforeAndBetweenElementsGoesToTheTopReader)
{
    const Log log = load("a", "<!-- c -->\n<a>one<b>two</b>three</a>", { { "root/b", "b" } });
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:[\n]", "root:<a>", "root:[one]", "root:<b>", "b:new",
            "b:[two]", "b:</b>", "b:deleted", "root:[three]", "root:</a>", "root:endDocument", "root:deleted",
            "master released" }));
}

TEST(MasterDocHandler, RootReaderEndsOnlyAtAnElementOfItsName)
{
    const Log log = load("level", "<other><level/></other>", {});
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:<other>", "root:<level>", "root:</level>",
            "root:endDocument", "root:deleted", "master released" }));

    // The nested "level" above ended the root reader early: with no element
    // of that name it stays until the master goes.
    const Log other = load("level", "<other><x/></other>", {});
    EXPECT_EQ(other,
        (Log { "root:new", "root:startDocument", "root:<other>", "root:<x>", "root:</x>", "root:</other>",
            "master released", "root:deleted" }));
}

TEST(MasterDocHandler, ReadersLeftByAThrowAreReleasedBottomFirst)
{
    const Log log = load("level", "<level><maze><row><cell/></row></maze></level>",
        { { "root/maze", "maze" }, { "maze/row", "row" }, { "row/cell", "throw" } }, true);
    EXPECT_EQ(log,
        (Log { "root:new", "root:startDocument", "root:<level>", "root:<maze>", "maze:new", "maze:<row>",
            "row:new", "row:<cell>", "caught:bad cell", "master released", "root:deleted", "maze:deleted",
            "row:deleted" }));
}

TEST(MasterDocHandler, EventsWithAnEmptyStackAreIgnored)
{
    RefPtr<MasterDocHandler> master = new MasterDocHandler;
    EXPECT_NO_THROW(parse(master, "<a x='1'>t<b/></a>"));

    // After the root's end tag the stack is empty again.
    Log log;
    Rules rules;
    master->pushHandler(new LogReader("root", "a", master, log, rules));
    parse(master, "<a/>");
    log.clear();
    engine::Params attributes;
    master->startElement("a", attributes);
    master->text("late");
    master->endElement("a");
    master->endDocument();
    EXPECT_TRUE(log.empty());
}

TEST(SubDocHandler, KeepsItsTagName)
{
    RefPtr<MasterDocHandler> master = new MasterDocHandler;
    RefPtr<SubDocHandler> reader = new SubDocHandler("objectList", master);
    EXPECT_EQ(reader->getTagName(), "objectList");
    // A reader that overrides nothing consumes its subtree silently.
    master->pushHandler(reader);
    parse(master, "<objectList><o a='1'>x</o></objectList>");
    EXPECT_EQ(reader->getRefCount(), 1);
}

} // namespace
