#include "Korvo/ArchiveInputStream.h"
#include "Korvo/ArchiveLoader.h"
#include "Korvo/ArchiveToc.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SoundInputStreamAdapter.h"
#include "support/ArchiveFixture.h"
#include "support/MemoryInputStream.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace testsupport;

std::string pattern(size_t size, int seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) & 0xff);
    return s;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Builds an archive from the entries, stores it as "test.rzq" after the
    // patch and opens it.
    void open(const ArchiveEntries& entries, const std::function<void(std::string&)>& patch = {})
    {
        m_bytes = buildArchive(entries);
        if (patch)
            patch(m_bytes);
        m_engine.addFile("test.rzq", m_bytes);
        m_loader = new engine::ArchiveLoader;
        m_loader->openArchive("test.rzq");
    }

    std::string readAll(engine::InputStream* stream, int piece)
    {
        std::string out;
        std::string buffer(static_cast<size_t>(piece), '\0');
        for (int n; (n = stream->read(buffer.data(), piece)) > 0;)
            out.append(buffer.data(), static_cast<size_t>(n));
        return out;
    }

    // Flips one byte of the named entry's data.
    static std::function<void(std::string&)> damageData(size_t offsetInData)
    {
        return [offsetInData](
                   std::string& bytes) { bytes[engine::archive::kHeaderSize + offsetInData] ^= 0x40; };
    }

    TestEngine m_engine;
    RefPtr<engine::ArchiveLoader> m_loader;
    std::string m_bytes;
};

const ArchiveEntries kTwoEntries = { { "res/fonts/big.xml", pattern(300, 1) }, { "b.bin", pattern(50, 2) } };

TEST_F(ArchiveTest, OpeningChecksEveryPartOfTheFile)
{
    const std::string noToc = "ArchiveLoader::readToc - unable to read TOC\n";
    const std::string longName(1023, 'n'); // 1024 bytes with its NUL: the limit
    struct Case {
        const char* what;
        ArchiveEntries entries;
        std::function<void(std::string&)> patch;
        std::string message; // empty: opens
    };
    const Case cases[] = {
        { "good archive", kTwoEntries, {}, "" },
        { "re-digested without change", kTwoEntries, redigestToc, "" },
        { "name of 1024 bytes", { { longName, "x" } }, {}, "" },
        { "bad magic", kTwoEntries, [](std::string& b) { b[0] = 'X'; },
            "ArchiveLoader::openReader: invalid magic number\n" },
        { "version 1.1", kTwoEntries, [](std::string& b) { putU16(b, 6, 1); },
            "ArchiveLoader::openReader: invalid version number" },
        { "version 2.0", kTwoEntries, [](std::string& b) { putU16(b, 4, 2); },
            "ArchiveLoader::openReader: invalid version number" },
        { "shorter than a header", kTwoEntries, [](std::string& b) { b.resize(3); },
            "ArchiveLoader::openReader: invalid magic number\n" },
        { "TOC version 2.0", kTwoEntries, [](std::string& b) { putU16(b, tocOffset(b), 2); }, noToc },
        { "TOC version 1.1", kTwoEntries, [](std::string& b) { putU16(b, tocOffset(b) + 2, 1); }, noToc },
        { "count 0", kTwoEntries,
            [](std::string& b) {
                putU32(b, tocOffset(b) + 20, 0);
                b.resize(tocOffset(b) + 24);
                redigestToc(b);
            },
            noToc },
        { "TOC digest flipped", kTwoEntries, [](std::string& b) { b[tocOffset(b) + 4] ^= 1; }, noToc },
        { "entry digest changed in the table", kTwoEntries,
            [](std::string& b) { b[firstEntryOffset(b) + 8] ^= 1; }, noToc },
        { "truncated file", kTwoEntries, [](std::string& b) { b.resize(b.size() - 1); }, noToc },
        { "TOC offset past the end", kTwoEntries,
            [](std::string& b) { putU32(b, 8, static_cast<uint32_t>(b.size())); }, noToc },
        { "name length 1025", { { longName, "x" } },
            [](std::string& b) {
                const size_t entry = firstEntryOffset(b);
                putU16(b, entry + 24, 1025);
                b.insert(entry + 26, "n");
                redigestToc(b);
            },
            noToc },
        { "offset past the end", kTwoEntries,
            [](std::string& b) {
                putU32(b, firstEntryOffset(b), static_cast<uint32_t>(b.size()));
                redigestToc(b);
            },
            noToc },
        { "size past the end", kTwoEntries,
            [](std::string& b) {
                putU32(b, firstEntryOffset(b) + 4, static_cast<uint32_t>(b.size()));
                redigestToc(b);
            },
            noToc },
        { "offset and size wrap around", kTwoEntries,
            [](std::string& b) {
                putU32(b, firstEntryOffset(b), 0xFFFFFF00u);
                putU32(b, firstEntryOffset(b) + 4, 0x200u);
                redigestToc(b);
            },
            noToc },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            open(c.entries, c.patch);
            EXPECT_EQ(c.message, "") << "opened";
            for (const auto& entry : c.entries)
                EXPECT_TRUE(m_loader->contains(entry.first));
        } catch (const engine::Exception& e) {
            EXPECT_EQ(e.what(), c.message);
            // A failed open leaves nothing behind.
            EXPECT_FALSE(m_loader->contains(c.entries[0].first));
            char byte;
            try {
                m_loader->Read(&byte, 0, 1);
                ADD_FAILURE() << "read from a failed archive";
            } catch (const engine::Exception& e2) {
                EXPECT_STREQ(e2.what(), "ArchiveLoader::Read - attempted read from closed archive\n");
            }
        }
    }
}

TEST_F(ArchiveTest, MissingFileAndMissingEntry)
{
    m_loader = new engine::ArchiveLoader;
    try {
        m_loader->openArchive("nowhere.rzq");
        FAIL() << "opened";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "ArchiveLoader::openArchive: unable to open file 'nowhere.rzq' \n");
    }
    try {
        m_loader->readToc();
        FAIL() << "read";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "ArchiveLoader::readToc - file not open\n");
    }

    open(kTwoEntries);
    try {
        m_loader->getInputStream("res/fonts/small.xml");
        FAIL() << "found";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "ArchiveLoader::getInputStream - no stream found\n");
    }
}

TEST_F(ArchiveTest, NamesAreFoundWithoutRegardToCase)
{
    open(kTwoEntries);
    EXPECT_TRUE(m_loader->contains("RES/Fonts/Big.XML"));
    EXPECT_FALSE(m_loader->contains("res/fonts/big.xm"));
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("RES/Fonts/Big.XML");
    EXPECT_EQ(readAll(s, 1000), kTwoEntries[0].second);
    EXPECT_TRUE(s->close());
}

TEST(ArchiveToc, FirstEntryOfAFoldedNameWins)
{
    RefPtr<engine::ArchiveToc> toc = new engine::ArchiveToc;
    auto first = std::make_unique<engine::ArchiveToc::Entry>();
    first->size = 1;
    auto second = std::make_unique<engine::ArchiveToc::Entry>();
    second->size = 2;
    toc->addEntry("Dir/A.png", std::move(first));
    toc->addEntry("dir/a.PNG", std::move(second));
    ASSERT_TRUE(toc->contains("DIR/A.PNG"));
    EXPECT_EQ(toc->find("dir/a.png")->size, 1u);
    EXPECT_EQ(toc->find("dir/b.png"), nullptr);
}

TEST_F(ArchiveTest, ByteByByteReadVerifiesAndCostsOneSeek)
{
    open(kTwoEntries);
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("res/fonts/big.xml");
    const int seeksBefore = m_engine.lastOpened->seeks;
    EXPECT_EQ(readAll(s, 1), kTwoEntries[0].second);
    EXPECT_EQ(m_engine.lastOpened->seeks - seeksBefore, 1);
    EXPECT_EQ(s->tell(), 300);
    EXPECT_TRUE(s->close());
    EXPECT_TRUE(s->close()); // already closed: nothing to do
    try {
        char c;
        s->read(&c, 1);
        FAIL() << "read after close";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Attempt to read from closed stream\n");
    }
    s = nullptr;
    EXPECT_EQ(m_engine.errors(), "");
}

TEST_F(ArchiveTest, ChangedDataByteFailsOnCloseHoweverLittleWasRead)
{
    for (int readFirst : { 0, 1, 299, 300 }) {
        SCOPED_TRACE(readFirst);
        open(kTwoEntries, damageData(150));
        RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("res/fonts/big.xml");
        std::string buffer(300, '\0');
        if (readFirst > 0) {
            EXPECT_EQ(s->read(buffer.data(), readFirst), readFirst);
        }
        try {
            s->close();
            FAIL() << "closed";
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid Archive");
        }
        // Closed now: neither a second close nor the destructor reports again.
        EXPECT_TRUE(s->close());
        s = nullptr;
        EXPECT_EQ(m_engine.errors(), "");
    }
}

TEST_F(ArchiveTest, MismatchFoundByTheDestructorIsReportedNotThrown)
{
    open(kTwoEntries, damageData(0));
    {
        RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("res/fonts/big.xml");
        char c;
        s->read(&c, 1);
    }
    EXPECT_EQ(m_engine.errors(), "Invalid Archive: res/fonts/big.xml\n");

    // The other entry is intact and verifies.
    RefPtr<engine::ArchiveInputStream> other = m_loader->getInputStream("b.bin");
    EXPECT_TRUE(other->close());
}

TEST_F(ArchiveTest, SeekingEndsVerification)
{
    open(kTwoEntries, damageData(10));
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("res/fonts/big.xml");
    EXPECT_TRUE(s->seek(0, 1));
    EXPECT_EQ(readAll(s, 7).size(), 300u);
    EXPECT_TRUE(s->close());

    // Failed seeks change nothing, verification included.
    s = m_loader->getInputStream("res/fonts/big.xml");
    char buffer[5];
    EXPECT_EQ(s->read(buffer, 5), 5);
    EXPECT_FALSE(s->seek(-1, 0));
    EXPECT_FALSE(s->seek(-6, 1));
    EXPECT_FALSE(s->seek(5, 7));
    EXPECT_EQ(s->tell(), 5);
    EXPECT_THROW(s->close(), engine::Exception);
}

TEST_F(ArchiveTest, SeekAndTellStayInsideTheEntry)
{
    open(kTwoEntries);
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("b.bin");
    EXPECT_TRUE(s->seek(-10, 2));
    EXPECT_EQ(s->tell(), 40);
    EXPECT_EQ(readAll(s, 64), kTwoEntries[1].second.substr(40));
    EXPECT_TRUE(s->seek(3, 0));
    EXPECT_TRUE(s->seek(2, 1));
    char c;
    EXPECT_EQ(s->read(&c, 1), 1);
    EXPECT_EQ(c, kTwoEntries[1].second[5]);
    EXPECT_TRUE(s->seek(1000, 0)); // beyond the end: reads answer 0
    EXPECT_EQ(s->tell(), 1000);
    EXPECT_EQ(s->read(&c, 1), 0);
}

TEST_F(ArchiveTest, SoundAdapterOverAnEntry)
{
    open({ { "snd/hit.wav", pattern(100, 3) } });
    RefPtr<SoundInputStreamAdapter> adapter
        = new SoundInputStreamAdapter(m_loader->getInputStream("snd/hit.wav"));
    EXPECT_EQ(adapter->seek(0, 2), 0);
    EXPECT_EQ(adapter->tell(), 100);
    EXPECT_EQ(adapter->seek(-1, 0), -1);
    EXPECT_EQ(adapter->close(), 0);
}

TEST_F(ArchiveTest, EmptyEntryVerifiesAgainstTheDigestOfNothing)
{
    open({ { "empty", "" }, { "full", "x" } });
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("empty");
    char c;
    EXPECT_EQ(s->read(&c, 1), 0);
    EXPECT_TRUE(s->close());

    // The same entry with another digest in the table does fail.
    open({ { "empty", "" }, { "full", "x" } }, [](std::string& b) {
        b[firstEntryOffset(b) + 8] ^= 1;
        redigestToc(b);
    });
    s = m_loader->getInputStream("empty");
    EXPECT_THROW(s->close(), engine::Exception);
}

// A name of no bytes is digested like any other (nothing to read, nothing
// added) and found as the empty name.
TEST_F(ArchiveTest, EntryWithAnEmptyName)
{
    open({ { "n", "first" }, { "b.bin", "second" } }, [](std::string& b) {
        const size_t entry = firstEntryOffset(b);
        putU16(b, entry + 24, 0);
        b.erase(entry + 26, 2); // "n" and its NUL
        redigestToc(b);
    });
    EXPECT_TRUE(m_loader->contains(""));
    EXPECT_FALSE(m_loader->contains("n"));
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("");
    EXPECT_EQ(readAll(s, 64), "first");
    EXPECT_TRUE(s->close());
    EXPECT_TRUE(m_loader->contains("b.bin"));
}

TEST_F(ArchiveTest, InterleavedStreamsEachGetTheirOwnBytes)
{
    open(kTwoEntries);
    RefPtr<engine::ArchiveInputStream> a = m_loader->getInputStream("res/fonts/big.xml");
    RefPtr<engine::ArchiveInputStream> b = m_loader->getInputStream("b.bin");
    std::string gotA, gotB;
    char buffer[7];
    for (bool more = true; more;) {
        const int na = a->read(buffer, 7);
        gotA.append(buffer, static_cast<size_t>(na));
        const int nb = b->read(buffer, 3);
        gotB.append(buffer, static_cast<size_t>(nb));
        more = na > 0 || nb > 0;
    }
    EXPECT_EQ(gotA, kTwoEntries[0].second);
    EXPECT_EQ(gotB, kTwoEntries[1].second);
    EXPECT_TRUE(a->close());
    EXPECT_TRUE(b->close());
}

TEST_F(ArchiveTest, StreamKeepsItsArchiveOpen)
{
    open(kTwoEntries);
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("b.bin");
    m_loader = nullptr;
    EXPECT_EQ(readAll(s, 16), kTwoEntries[1].second);
    EXPECT_TRUE(s->close());
}

TEST_F(ArchiveTest, ClosingTheArchiveUnderAStream)
{
    open(kTwoEntries);
    RefPtr<engine::ArchiveInputStream> s = m_loader->getInputStream("b.bin");
    m_loader->closeArchive();
    EXPECT_FALSE(m_loader->contains("b.bin"));
    char c;
    try {
        s->read(&c, 1);
        FAIL() << "read";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "ArchiveLoader::Read - attempted read from closed archive\n");
    }
    s = nullptr; // the destructor's verification fails the same way: reported, not thrown
    EXPECT_EQ(m_engine.errors(), "ArchiveLoader::Read - attempted read from closed archive: b.bin\n");
}

} // namespace
