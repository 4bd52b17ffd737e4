#include "KorvoShared/XMLWriter.h"

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/FileReader.h"
#include "Korvo/Params.h"
#include "Korvo/QDParser.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class XMLWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "xmlwriter-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path path(const char* name) const { return m_dir / name; }

    // Runs body on a writer for a fresh file and answers what it wrote.
    std::string written(const std::function<void(XMLWriter&)>& body)
    {
        const fs::path file = path("out.xml");
        {
            XMLWriter writer(file.string());
            body(writer);
            EXPECT_TRUE(writer.close());
        }
        return readFile(file);
    }

    fs::path m_dir;
};

// Records the elements and attributes of a parsed document.
class Recorder : public engine::AbstractDocHandler {
public:
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        tags.push_back(tag);
        for (const auto& entry : attributes)
            values[tag + "." + entry.first] = entry.second;
    }
    void text(const std::string& chars) override { texts += chars; }
    std::vector<std::string> tags;
    std::map<std::string, std::string> values;
    std::string texts;
};

struct FormatCase {
    const char* label;
    std::function<void(XMLWriter&)> write;
    const char* value;
};

TEST_F(XMLWriterTest, TypedAttributesHaveExactFormats)
{
    const std::vector<FormatCase> cases = {
        { "string", [](XMLWriter& w) { w.writeStringAttr("v", "plain words"); }, "plain words" },
        { "int", [](XMLWriter& w) { w.writeIntAttr("v", -42); }, "-42" },
        { "float", [](XMLWriter& w) { w.writeFloatAttr("v", 1.5f); }, "1.500000" },
        { "float negative", [](XMLWriter& w) { w.writeFloatAttr("v", -0.25f); }, "-0.250000" },
        { "bool true", [](XMLWriter& w) { w.writeBoolAttr("v", true); }, "true" },
        { "bool false", [](XMLWriter& w) { w.writeBoolAttr("v", false); }, "false" },
        { "int pair", [](XMLWriter& w) { w.writeIntPairAttr("v", engine::Vector2<int>(3, -4)); }, "3,-4" },
        { "float pair", [](XMLWriter& w) { w.writeFloatPairAttr("v", engine::Vector2<float>(0.5f, 2.0f)); },
            "0.500000,2.000000" },
        { "char", [](XMLWriter& w) { w.writeCharAttr("v", 'x'); }, "x" },
        { "int point", [](XMLWriter& w) { w.writeIntPointAttr("v", engine::Vector2<int>(3, 4)); }, "(3,4)" },
        { "float point",
            [](XMLWriter& w) { w.writeFloatPointAttr("v", engine::Vector2<float>(1.25f, -3.0f)); },
            "(1.250000,-3.000000)" },
        { "time", [](XMLWriter& w) { w.writeTimeAttr("v", 65.7f); }, "1:5" },
        { "time two minutes", [](XMLWriter& w) { w.writeTimeAttr("v", 125.0f); }, "2:5" },
        { "time under a minute", [](XMLWriter& w) { w.writeTimeAttr("v", 59.99f); }, "0:59" },
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = written([&](XMLWriter& w) {
            w.openTag("a");
            c.write(w);
            w.closeTag();
        });
        EXPECT_EQ(text, std::string("<a v=\"") + c.value + "\" />\n");
    }
}

TEST_F(XMLWriterTest, LayoutOfNestedElementsAndText)
{
    // The short form stays on the start tag's line; long end tags stand at
    // their start tag's indentation.
    EXPECT_EQ(written([](XMLWriter& w) {
        w.openTag("level");
        w.openTag("theme");
        w.writeStringAttr("name", "a");
        w.closeTag();
        w.closeTag();
    }),
        "<level >\n\t<theme name=\"a\" />\n</level>\n");

    EXPECT_EQ(written([](XMLWriter& w) {
        w.openTag("a");
        w.writeIntAttr("n", 1);
        w.openTag("b");
        w.openTag("c");
        w.closeTag();
        w.closeTag();
        w.openTag("d");
        EXPECT_EQ(w.write("hi", 2), 2);
        EXPECT_EQ(w.write(" there", 6), 6);
        w.closeTag();
        w.closeTag();
    }),
        "<a n=\"1\" >\n\t<b >\n\t\t<c />\n\t</b>\n\t<d >\nhi there\t</d>\n</a>\n");
}

TEST_F(XMLWriterTest, EscapedValuesAndTextParseBackUnchanged)
{
    const std::string tricky = "a & b < c > d \"quoted\" 'single' &amp;";
    const fs::path file = path("escaped.xml");
    {
        XMLWriter writer(file.string());
        writer.openTag("root");
        writer.writeStringAttr("s", tricky);
        writer.writeCharAttr("q", '"');
        writer.writeCharAttr("amp", '&');
        writer.openTag("child");
        writer.write(tricky.data(), static_cast<int>(tricky.size()));
        writer.closeTag();
        writer.closeTag();
        ASSERT_TRUE(writer.close());
    }
    RefPtr<Recorder> recorder = new Recorder;
    RefPtr<engine::FileReader> reader = new engine::FileReader(file.c_str());
    engine::QDParser::parse(recorder, reader);
    EXPECT_EQ(recorder->tags, (std::vector<std::string> { "root", "child" }));
    EXPECT_EQ(recorder->values["root.s"], tricky);
    EXPECT_EQ(recorder->values["root.q"], "\"");
    EXPECT_EQ(recorder->values["root.amp"], "&");
    EXPECT_NE(recorder->texts.find(tricky), std::string::npos) << recorder->texts;
}

TEST_F(XMLWriterTest, FileAppearsOnlyWhenClosed)
{
    const fs::path file = path("level.xml");
    writeFile(file, "old");
    {
        XMLWriter writer(file.string());
        writer.openTag("a");
        writer.closeTag();
        EXPECT_EQ(readFile(file), "old");
        EXPECT_TRUE(writer.close());
        EXPECT_FALSE(writer.close());
    }
    EXPECT_EQ(readFile(file), "<a />\n");
    EXPECT_FALSE(fs::exists(path("level.xml.tmp")));
}

TEST_F(XMLWriterTest, WriterDroppedWithoutCloseKeepsTheOldFile)
{
    const fs::path file = path("level.xml");
    writeFile(file, "old");
    {
        XMLWriter writer(file.string());
        writer.openTag("a");
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_FALSE(fs::exists(path("level.xml.tmp")));
}

TEST_F(XMLWriterTest, MissingFolderThrows)
{
    EXPECT_THROW(XMLWriter((m_dir / "missing" / "a.xml").string()), engine::Exception);
}

TEST_F(XMLWriterTest, FailedRenameIsReported)
{
    // A folder cannot be replaced by a file.
    const fs::path target = path("taken");
    fs::create_directory(target);
    XMLWriter writer(target.string());
    writer.openTag("a");
    writer.closeTag();
    EXPECT_FALSE(writer.close());
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(fs::exists(path("taken.tmp")));
}

// Caps the size of files this process may write; writes past it fail with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int);
    bool m_ok = false;
};

TEST_F(XMLWriterTest, FailedWriteIsReportedAndTheOldFileSurvives)
{
    const fs::path file = path("level.xml");
    writeFile(file, "old");
    bool closed = true;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        XMLWriter writer(file.string());
        writer.openTag("level");
        for (int i = 0; i < 2000; ++i) {
            writer.openTag("item");
            writer.writeIntAttr("index", i);
            writer.closeTag();
        }
        writer.closeTag();
        closed = writer.close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_FALSE(fs::exists(path("level.xml.tmp")));
}

// Unbalanced tags are the caller's mistake; the writer's answer holds in
// every build: a document with an element left open is never put in place,
// and a stray closeTag writes nothing.
TEST_F(XMLWriterTest, UnbalancedTagsAreRefused)
{
    const fs::path file = path("a.xml");
    writeFile(file, "old");
    {
        XMLWriter writer(file.string());
        writer.openTag("a");
        writer.openTag("b");
        writer.closeTag();
        EXPECT_FALSE(writer.close());
        // Only once.
        EXPECT_FALSE(writer.close());
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_FALSE(fs::exists(path("a.xml.tmp")));

    EXPECT_EQ(written([](XMLWriter& w) {
        w.closeTag();
        w.openTag("a");
        w.closeTag();
        w.closeTag();
    }),
        "<a />\n");
}

} // namespace
