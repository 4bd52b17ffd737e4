#include "Korvo/sdldriver/FileInputStream.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FileInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::path(std::getenv("HOME")) / "files";
        std::filesystem::create_directories(m_dir / "sub");
        std::ofstream(m_dir / "sub" / "data.bin", std::ios::binary) << "0123456789";
    }

    testsupport::TestEngine m_engine;
    std::filesystem::path m_dir;
};

TEST_F(FileInputStreamTest, ReadsSeeksAndTellsLikeStdio)
{
    RefPtr<sdldriver::FileInputStream> s = new sdldriver::FileInputStream;
    s->open(m_dir.string() + "/", "sub/data.bin");
    char buffer[16] = {};
    EXPECT_EQ(s->read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(s->tell(), 4);
    EXPECT_TRUE(s->seek(-2, 2));
    EXPECT_EQ(s->read(buffer, 16), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(s->read(buffer, 16), 0);
    EXPECT_TRUE(s->seek(3, 0));
    EXPECT_TRUE(s->seek(2, 1));
    EXPECT_EQ(s->tell(), 5);
    EXPECT_TRUE(s->seek(100, 0)); // beyond the end, as fseek allows
    EXPECT_EQ(s->read(buffer, 16), 0);
    EXPECT_FALSE(s->seek(0, 7));
    EXPECT_TRUE(s->close());
    EXPECT_FALSE(s->close());
    EXPECT_EQ(s->read(buffer, 1), 0);
}

TEST_F(FileInputStreamTest, BackslashesAreSlashes)
{
    RefPtr<sdldriver::FileInputStream> s = new sdldriver::FileInputStream;
    s->open("", m_dir.string() + "\\sub\\data.bin");
    char c = 0;
    EXPECT_EQ(s->read(&c, 1), 1);
    EXPECT_EQ(c, '0');
}

TEST_F(FileInputStreamTest, MissingFileReportsAndThrowsEmptyMessage)
{
    RefPtr<sdldriver::FileInputStream> s = new sdldriver::FileInputStream;
    const std::string full = m_dir.string() + "/sub/none.bin";
    try {
        s->open("", full);
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_EQ(m_engine.errors(), "Failed to open file: " + full + "\n");
    char c;
    EXPECT_EQ(s->read(&c, 1), 0);
    EXPECT_FALSE(s->close());
}

} // namespace
