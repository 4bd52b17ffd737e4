#include "ArchiveWriter.h"
#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string output; // standard output and error together
};

ToolRun rzqpack(const std::string& args)
{
    const std::string command = std::string(RZQPACK_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run { -1, "" };
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RzqpackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root
            = fs::path(std::getenv("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_data = m_root / "data";
        m_out = m_root / "out.rzq";
        fs::create_directories(m_data);
    }

    // Nothing but the expected files may remain in the output's folder.
    std::vector<std::string> leftovers()
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(m_root))
            if (item.path() != m_data)
                names.push_back(item.path().filename().string());
        return names;
    }

    fs::path m_root;
    fs::path m_data;
    fs::path m_out;
};

TEST_F(RzqpackTest, PacksAFolderThatTheEngineReadsBack)
{
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>(i * 13);
    writeFile(m_data / "res" / "screenLayouts" / "mainMenu.xml", "<layout/>");
    writeFile(m_data / "res" / "Images" / "Hero.png", binary);
    writeFile(m_data / "empty.txt", "");

    const ToolRun pack = rzqpack(m_out.string() + " " + m_data.string());
    ASSERT_EQ(pack.status, 0) << pack.output;
    EXPECT_EQ(leftovers(), std::vector<std::string> { "out.rzq" });

    testsupport::TestEngine engine;
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    loader->openArchive(m_out.string());
    const struct {
        const char* name;
        std::string bytes;
    } expected[] = { { "res/screenLayouts/mainMenu.xml", "<layout/>" }, { "res/Images/Hero.png", binary },
        { "empty.txt", "" } };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(loader->contains(e.name));
        RefPtr<engine::ArchiveInputStream> s = loader->getInputStream(e.name);
        std::string got(e.bytes.size() + 1, '\0');
        int total = 0;
        for (int n; (n = s->read(got.data() + total, 4096)) > 0;)
            total += n;
        got.resize(static_cast<size_t>(total));
        EXPECT_EQ(got, e.bytes);
        EXPECT_TRUE(s->close());
    }
    EXPECT_EQ(loader->getToc()->getEntries().size(), 3u);
    // Large entries start on a block boundary so that they read fast.
    EXPECT_EQ(loader->getToc()->find("res/Images/Hero.png")->offset % 4096, 0u);

    const ToolRun list = rzqpack("--list " + m_out.string());
    EXPECT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("res/Images/Hero.png"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("3 entries, all verified"), std::string::npos) << list.output;
}

// The build packs from a list: files under names of their own, folders under
// a prefix, read where they lie.
TEST_F(RzqpackTest, PacksWhatAListNames)
{
    writeFile(m_data / "hand" / "menu.xml", "<layout/>");
    writeFile(m_data / "gen" / "sounds" / "a.wav", "AAAA");
    writeFile(m_data / "gen" / "sounds" / "zoogs" / "b.wav", "BB");
    writeFile(m_data / "gen" / "splash.png", "png");
    const fs::path list = m_root / "list.txt";
    writeFile(list,
        "res/screenLayouts/menu.xml\t" + (m_data / "hand" / "menu.xml").string() + "\n" + "res/sounds\t"
            + (m_data / "gen" / "sounds").string() + "\n\n" + "res/images/splash.png\t"
            + (m_data / "gen" / "splash.png").string() + "\n");
    const ToolRun pack = rzqpack(m_out.string() + " @" + list.string());
    ASSERT_EQ(pack.status, 0) << pack.output;

    testsupport::TestEngine engine;
    RefPtr<engine::ArchiveLoader> loader = new engine::ArchiveLoader;
    loader->openArchive(m_out.string());
    EXPECT_EQ(loader->getToc()->getEntries().size(), 4u);
    for (const char* name : { "res/screenLayouts/menu.xml", "res/sounds/a.wav", "res/sounds/zoogs/b.wav",
             "res/images/splash.png" })
        EXPECT_TRUE(loader->contains(name)) << name;
    RefPtr<engine::ArchiveInputStream> s = loader->getInputStream("res/sounds/zoogs/b.wav");
    char got[8] = {};
    EXPECT_EQ(s->read(got, sizeof got), 2);
    EXPECT_EQ(std::string(got), "BB");
    EXPECT_TRUE(s->close());
    s = nullptr;
    loader = nullptr;

    // The same list packs to the same bytes.
    const std::string first = readFile(m_out);
    ASSERT_EQ(rzqpack(m_out.string() + " @" + list.string()).status, 0);
    EXPECT_EQ(readFile(m_out), first);

    const struct {
        std::string text;
        std::string message;
    } bad[] = {
        { "res/a.xml " + (m_data / "hand" / "menu.xml").string() + "\n",
            "list.txt:1: expected NAME<tab>PATH" },
        { "res/a.xml\t" + (m_data / "hand" / "menu.xml").string() + "\nres/b.xml\t\n",
            "list.txt:2: expected NAME<tab>PATH" },
        { "res/a.xml\t" + (m_data / "none.xml").string() + "\n", "list.txt:1: no file" },
        { "res/sounds/A.wav\t" + (m_data / "hand" / "menu.xml").string() + "\nres/sounds\t"
                + (m_data / "gen" / "sounds").string() + "\n",
            "differ only in case" },
    };
    for (const auto& c : bad) {
        writeFile(list, c.text);
        const ToolRun run = rzqpack(m_out.string() + " @" + list.string());
        EXPECT_EQ(run.status, 1) << c.text;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.text << ": " << run.output;
        EXPECT_EQ(readFile(m_out), first);
    }
    const ToolRun missing = rzqpack(m_out.string() + " @" + (m_root / "nolist.txt").string());
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
}

TEST_F(RzqpackTest, ListFindsDamage)
{
    writeFile(m_data / "a.txt", "alpha");
    writeFile(m_data / "b.txt", "bravo");
    ASSERT_EQ(rzqpack(m_out.string() + " " + m_data.string()).status, 0);
    std::string bytes = readFile(m_out);
    bytes[12] ^= 1; // the first data byte: a.txt
    writeFile(m_out, bytes);
    ToolRun list = rzqpack("--list " + m_out.string());
    EXPECT_NE(list.status, 0);
    EXPECT_NE(list.output.find("INVALID  a.txt"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("ok       b.txt"), std::string::npos) << list.output;

    bytes[bytes.size() - 1] ^= 1; // the table's last byte
    writeFile(m_out, bytes);
    list = rzqpack("--list " + m_out.string());
    EXPECT_NE(list.status, 0);
    EXPECT_NE(list.output.find("ArchiveLoader::readToc - unable to read TOC"), std::string::npos)
        << list.output;
}

TEST_F(RzqpackTest, RefusalsLeaveNoArchiveBehind)
{
    writeFile(m_out, "previous archive");
    const std::string longDir(250, 'd');
    const struct {
        const char* what;
        fs::path file;
        const char* message;
    } cases[] = {
        { "names that differ only in case", m_data / "Res" / "A.txt", "differ only in case" },
        { "name over the limit",
            m_data / longDir / longDir / longDir / longDir / "long-enough-to-pass-the-limit.txt",
            "longer than" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_data);
        writeFile(m_data / "res" / "a.txt", "one");
        writeFile(c.file, "two");
        const ToolRun pack = rzqpack(m_out.string() + " " + m_data.string());
        EXPECT_NE(pack.status, 0);
        EXPECT_NE(pack.output.find(c.message), std::string::npos) << pack.output;
        EXPECT_EQ(readFile(m_out), "previous archive");
        EXPECT_EQ(leftovers(), std::vector<std::string> { "out.rzq" });
    }

    fs::remove_all(m_data);
    fs::create_directories(m_data);
    EXPECT_NE(rzqpack(m_out.string() + " " + m_data.string()).status, 0); // nothing to pack
    EXPECT_NE(rzqpack(m_out.string() + " " + (m_root / "none").string()).status, 0);
    EXPECT_NE(rzqpack((m_root / "none" / "out.rzq").string() + " " + m_root.string()).status, 0);
    EXPECT_NE(rzqpack("--list " + (m_root / "none.rzq").string()).status, 0);
    EXPECT_EQ(rzqpack("").status, 2);
    EXPECT_EQ(readFile(m_out), "previous archive");
}

TEST_F(RzqpackTest, WriterRefusesBadNames)
{
    rzqpack::ArchiveWriter writer(m_out.string());
    EXPECT_THROW(writer.commit(), engine::Exception); // no entries
    writer.addEntry(std::string(1023, 'n'), "x", 1); // 1024 bytes with the NUL: allowed
    EXPECT_THROW(writer.addEntry(std::string(1024, 'm'), "x", 1), engine::Exception);
    EXPECT_THROW(writer.addEntry("", "x", 1), engine::Exception);
    EXPECT_THROW(writer.addEntry(std::string("a\0b", 3), "x", 1), engine::Exception);
    writer.addEntry("Dir/File.txt", "x", 1);
    EXPECT_THROW(writer.addEntry("dir/file.TXT", "x", 1), engine::Exception);
    EXPECT_THROW(writer.addEntry("Dir/File.txt", "x", 1), engine::Exception);
    EXPECT_THROW(writer.addFile("other.txt", (m_root / "missing").string()), engine::Exception);
}

TEST_F(RzqpackTest, AbandonedWriterLeavesNothing)
{
    {
        rzqpack::ArchiveWriter writer(m_out.string());
        writer.addEntry("a", "x", 1);
    }
    EXPECT_TRUE(leftovers().empty());
}

} // namespace
