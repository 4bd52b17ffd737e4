#include "Korvo/BinaryReaders.h"
#include "Korvo/Exception.h"
#include "Korvo/FileReader.h"
#include "Korvo/FileWriter.h"
#include "Korvo/InputStreamReader.h"
#include "Korvo/RefPtr.h"
#include "Korvo/SoundInputStreamAdapter.h"
#include "support/MemoryInputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using testsupport::MemoryInputStream;

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path tempDir()
{
    // TestMain gives every test program its own HOME.
    return std::filesystem::path(std::getenv("HOME"));
}

TEST(InputStreamReader, YieldsBytesAsUnsignedThenEndForever)
{
    RefPtr<engine::Reader> reader = new engine::InputStreamReader(new MemoryInputStream("\x41\xff"));
    EXPECT_EQ(reader->read(), 65);
    EXPECT_EQ(reader->read(), 255);
    EXPECT_EQ(reader->read(), -1);
    EXPECT_EQ(reader->read(), -1);
}

TEST(InputStreamReader, BlockReadFillsFromOffsetOnly)
{
    RefPtr<engine::Reader> reader = new engine::InputStreamReader(new MemoryInputStream("abcdef"));
    char buffer[6] = { 'x', 'y', 'z', 'z', 'z', 'w' };
    EXPECT_EQ(reader->read(buffer, 2, 3), 3);
    EXPECT_EQ(std::string(buffer, 6), "xyabcw");
}

TEST(InputStreamReader, MixedReadsKeepOrderAcrossBlocksAndShortStreamReads)
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>(i * 7);
    // The stream hands out at most 300 bytes per call.
    RefPtr<engine::Reader> reader = new engine::InputStreamReader(new MemoryInputStream(bytes, 300));
    std::string got;
    char buffer[700];
    while (true) {
        const int c = reader->read();
        if (c < 0)
            break;
        got += static_cast<char>(c);
        const int n = reader->read(buffer, 0, got.size() % 2 ? 700 : 3);
        got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(reader->read(), -1);
}

TEST(InputStreamReader, CloseForwardsAndLastReleaseFreesTheStream)
{
    bool destroyed = false;
    auto* stream = new MemoryInputStream("a", 0, &destroyed);
    auto* reader = new engine::InputStreamReader(stream);
    reader->addRef();
    EXPECT_EQ(stream->getRefCount(), 1);
    EXPECT_TRUE(reader->close());
    EXPECT_FALSE(reader->close()); // the memory stream answers false once closed
    reader->release();
    EXPECT_TRUE(destroyed);
}

TEST(BinaryReaders, ComposeInTheirByteOrder)
{
    RefPtr<MemoryInputStream> s = new MemoryInputStream("\x01\x02\x03\x04\x01\x02\x03\x04");
    uint32_t le = 0;
    uint32_t be = 0;
    engine::readU32LE(s.get(), le);
    engine::readU32BE(s.get(), be);
    EXPECT_EQ(le, 67305985u);
    EXPECT_EQ(be, 16909060u);

    s = new MemoryInputStream(std::string("\xff\xff\x12\x34\x12\x34\x80\xfe\xff\xff\xff", 11));
    int16_t minusOne = 0;
    uint16_t le16 = 0;
    uint16_t be16 = 0;
    int8_t signedByte = 0;
    int32_t signed32 = 0;
    engine::readU16LE(s.get(), minusOne);
    engine::readU16LE(s.get(), le16);
    engine::readU16BE(s.get(), be16);
    engine::readU8(s.get(), signedByte);
    engine::readU32LE(s.get(), signed32);
    EXPECT_EQ(minusOne, -1);
    EXPECT_EQ(le16, 0x3412);
    EXPECT_EQ(be16, 0x1234);
    EXPECT_EQ(signedByte, -128);
    EXPECT_EQ(signed32, -2);
}

TEST(BinaryReaders, GatherAValueFromPartialReads)
{
    RefPtr<MemoryInputStream> s = new MemoryInputStream("\x01\x02\x03\x04", 1);
    uint32_t value = 0;
    engine::readU32LE(s.get(), value);
    EXPECT_EQ(value, 67305985u);
}

TEST(BinaryReaders, ThrowOnAShortRead)
{
    const std::function<void(engine::InputStream*)> readers[] = {
        [](engine::InputStream* s) {
            uint8_t v;
            engine::readU8(s, v);
        },
        [](engine::InputStream* s) {
            uint16_t v;
            engine::readU16LE(s, v);
        },
        [](engine::InputStream* s) {
            uint16_t v;
            engine::readU16BE(s, v);
        },
        [](engine::InputStream* s) {
            uint32_t v;
            engine::readU32LE(s, v);
        },
        [](engine::InputStream* s) {
            int32_t v;
            engine::readU32BE(s, v);
        },
    };
    const int widths[] = { 1, 2, 2, 4, 4 };
    for (int i = 0; i < 5; ++i) {
        RefPtr<MemoryInputStream> s
            = new MemoryInputStream(std::string(static_cast<size_t>(widths[i] - 1), 'x'));
        EXPECT_THROW(readers[i](s.get()), engine::Exception) << "reader " << i;
    }
}

TEST(FileReader, ReadsCharactersAndBlocks)
{
    const auto path = tempDir() / "reader.txt";
    std::ofstream(path) << "hello\xe9";
    RefPtr<engine::FileReader> reader = new engine::FileReader(path.c_str());
    EXPECT_EQ(reader->read(), 'h');
    char buffer[8] = {};
    EXPECT_EQ(reader->read(buffer, 1, 10), 5);
    EXPECT_EQ(std::string(buffer + 1, 5), "ello\xe9");
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(reader->read(), -1);
    reader->close();
    EXPECT_EQ(reader->read(), -1);
}

TEST(FileReader, MissingFileNamesThePath)
{
    try {
        engine::FileReader reader("/nonexistent/x.txt");
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Unable to open file: /nonexistent/x.txt");
    }
}

TEST(FileWriter, WritesAndClosesSuccessfully)
{
    const auto path = tempDir() / "out.txt";
    std::ofstream(path) << "old content that must go";
    RefPtr<engine::FileWriter> writer = new engine::FileWriter(path.c_str());
    engine::Writer* asWriter = writer.get();
    EXPECT_EQ(asWriter->write("abc", 3), 3);
    EXPECT_EQ(asWriter->write("", 0), 0);
    EXPECT_TRUE(asWriter->close());
    EXPECT_EQ(readWholeFile(path), "abc");
}

TEST(FileWriter, MissingFolderThrows)
{
    try {
        engine::FileWriter writer((tempDir() / "missing" / "out.txt").c_str());
        FAIL() << "no exception";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Unable to open file");
    }
}

TEST(FileWriter, ReportsDataLostOnAFullDevice)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    RefPtr<engine::FileWriter> writer = new engine::FileWriter("/dev/full");
    // The small write only fills the buffer; the loss shows at close.
    writer->write("abc", 3);
    EXPECT_FALSE(writer->close());

    writer = new engine::FileWriter("/dev/full");
    const std::string big(1 << 20, 'x');
    EXPECT_LT(writer->write(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    EXPECT_FALSE(writer->close());
}

TEST(FileWriter, WriteAfterCloseWritesNothing)
{
    RefPtr<engine::FileWriter> writer = new engine::FileWriter((tempDir() / "closed.txt").c_str());
    EXPECT_TRUE(writer->close());
    EXPECT_EQ(writer->write("a", 1), 0);
    EXPECT_FALSE(writer->close());
}

TEST(SoundInputStreamAdapter, MapsAnswersAndSharesOneCount)
{
    bool destroyed = false;
    auto* stream = new MemoryInputStream(std::string(100, 'a'), 0, &destroyed);
    auto* adapter = new SoundInputStreamAdapter(stream);
    simplesound::ISoundInputStream* sound = adapter;
    sound->addRef();
    EXPECT_EQ(adapter->getRefCount(), 1);

    EXPECT_EQ(sound->seek(0, 2), 0);
    EXPECT_EQ(sound->tell(), 100);
    EXPECT_EQ(sound->seek(-1, 0), -1);
    EXPECT_EQ(sound->seek(10, 0), 0);
    char buffer[200];
    EXPECT_EQ(sound->read(buffer, 200), 90);
    EXPECT_EQ(sound->close(), 0);
    EXPECT_EQ(sound->close(), -1);

    static_cast<engine::Object*>(adapter)->addRef();
    EXPECT_EQ(sound->release(), 1);
    EXPECT_FALSE(destroyed);
    sound->release();
    EXPECT_TRUE(destroyed);
}

} // namespace
