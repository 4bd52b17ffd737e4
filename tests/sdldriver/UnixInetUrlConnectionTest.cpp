#include "Korvo/sdldriver/UnixInetUrlConnection.h"
#include "Korvo/InputStream.h"
#include "Korvo/RefPtr.h"

#include "support/ScriptedHttpServer.h"
#include "support/WaitFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using sdldriver::UnixInetUrlConnection;

namespace {

constexpr std::size_t kCap = UnixInetUrlConnection::kMaxBodySize;

// A body whose every position is recognisable, so a lost or repeated piece
// shows.
std::string patternedBody(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return body;
}

// Reads the stream to its end in pieces of at most piece bytes; the sizes
// of the reads go to sizes when given.
std::string readAll(engine::InputStream* stream, int piece, std::vector<int>* sizes = nullptr)
{
    std::string out;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    for (;;) {
        const int n = stream->read(buffer.data(), piece);
        if (sizes)
            sizes->push_back(n);
        if (n <= 0)
            break;
        EXPECT_LE(n, piece);
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

TEST(UnixInetUrlConnection, ReadsASuccessfulBodyInSmallPieces)
{
    struct Case {
        std::size_t size;
        int piece;
        bool contentLength;
    };
    for (const Case& c : { Case { 10, 4, true }, Case { 200000, 7, true }, Case { 30000, 1000, false } }) {
        SCOPED_TRACE(c.size);
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = patternedBody(c.size);
        reply.contentLength = c.contentLength;
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection
            = new UnixInetUrlConnection(server.url("/globalhs.jsp?game=WBDO"));
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(connection->getInputStream(), stream);

        std::vector<int> sizes;
        EXPECT_EQ(readAll(stream, c.piece, &sizes), reply.body);
        if (c.size == 10) {
            EXPECT_EQ(sizes, (std::vector<int> { 4, 4, 2, 0 }));
        }
        // The end stays the end.
        char byte;
        EXPECT_EQ(stream->read(&byte, 1), 0);
        EXPECT_TRUE(stream->close());
        EXPECT_EQ(connection->getError(), "");
        EXPECT_EQ(connection->getStatus(), 200);
        EXPECT_EQ(server.requests(), (std::vector<std::string> { "GET /globalhs.jsp?game=WBDO HTTP/1.1" }));
    }
}

TEST(UnixInetUrlConnection, FailedRepliesEndTheBodyAndCloseAnswersFalse)
{
    struct Case {
        const char* name;
        int status;
        std::size_t bodySize;
        bool contentLength;
        std::size_t bodyBytesToSend;
        const char* error;
        // The most the reader may see before the body ends.
        std::size_t maxDelivered;
    };
    const std::size_t all = static_cast<std::size_t>(-1);
    const Case cases[] = {
        { "not found", 404, 300, true, all, "HTTP status 404", 0 },
        { "server error without body", 500, 0, true, all, "HTTP status 500", 0 },
        { "declared body over the cap", 200, kCap + 1, true, all, "larger than 1048576 bytes", 0 },
        { "undeclared body over the cap", 200, kCap + 1, false, all, "larger than 1048576 bytes", kCap },
        { "cut short", 200, 100, true, 40, "", 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.status = c.status;
        reply.reason = "Whatever";
        reply.body = patternedBody(c.bodySize);
        reply.contentLength = c.contentLength;
        reply.bodyBytesToSend = c.bodyBytesToSend;
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url("/x"));
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        const std::string delivered = readAll(stream, 4096);
        EXPECT_LE(delivered.size(), c.maxDelivered);
        EXPECT_EQ(delivered, reply.body.substr(0, delivered.size()));
        EXPECT_NE(connection->getError(), "");
        EXPECT_NE(connection->getError().find(c.error), std::string::npos) << connection->getError();
        EXPECT_FALSE(stream->close());
        // The status stays readable after the close.
        EXPECT_EQ(connection->getStatus(), c.status);
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(UnixInetUrlConnection, FollowsUpToFiveHttpRedirects)
{
    auto redirectTo = [](const std::string& location) {
        ScriptedReply reply;
        reply.status = 302;
        reply.reason = "Found";
        reply.headers.push_back({ "Location", location });
        return reply;
    };

    // A server that moved to another port.
    {
        ScriptedHttpServer moved, server;
        ScriptedReply reply;
        reply.body = "<highscores/>";
        moved.addReply(reply);
        server.addReply(redirectTo(moved.url("/new/globalhs.jsp")));
        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url("/globalhs.jsp"));
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream, 100), "<highscores/>");
        EXPECT_TRUE(stream->close());
        EXPECT_EQ(connection->getStatus(), 200);
        EXPECT_EQ(moved.requests(), (std::vector<std::string> { "GET /new/globalhs.jsp HTTP/1.1" }));
    }

    // Five hops arrive; a sixth is one too many.
    for (int hops : { 5, 6 }) {
        SCOPED_TRACE(hops);
        ScriptedHttpServer server;
        for (int i = 1; i <= hops; ++i)
            server.addReply(redirectTo(server.url("/hop" + std::to_string(i))));
        ScriptedReply reply;
        reply.body = "end";
        server.addReply(reply);
        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url("/start"));
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        const std::string body = readAll(stream, 100);
        EXPECT_EQ(stream->close(), hops == 5);
        EXPECT_EQ(body, hops == 5 ? "end" : "");
        EXPECT_EQ(server.requests().size(), 6u);
    }

    // A redirect to a local file is never followed.
    const std::filesystem::path secret = std::filesystem::temp_directory_path() / "wobbadoo-redirect-secret";
    std::ofstream(secret) << "private";
    for (const std::string& location : { "file://" + secret.string(), std::string("ftp://127.0.0.1/x") }) {
        SCOPED_TRACE(location);
        ScriptedHttpServer server;
        server.addReply(redirectTo(location));
        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url("/x"));
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream, 100), "");
        EXPECT_FALSE(stream->close());
        EXPECT_NE(connection->getError(), "");
    }
    std::filesystem::remove(secret);
}

TEST(UnixInetUrlConnection, BodyOfExactlyTheCapIsDelivered)
{
    for (bool contentLength : { true, false }) {
        SCOPED_TRACE(contentLength);
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = patternedBody(kCap);
        reply.contentLength = contentLength;
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_TRUE(readAll(stream, 65536) == reply.body);
        EXPECT_TRUE(stream->close());
    }
}

TEST(UnixInetUrlConnection, FetchesOnlyHttpAndHttps)
{
    ScriptedHttpServer server;
    const std::string file = std::string(std::getenv("HOME")) + "/secret.txt";
    std::ofstream(file) << "secret";
    const std::string port = std::to_string(server.port());
    const std::string urls[] = {
        "file://" + file,
        "FILE://" + file,
        "ftp://127.0.0.1:" + port + "/",
        "dict://127.0.0.1:" + port + "/d:word",
        "gopher://127.0.0.1:" + port + "/",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(url);
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream, 64), "");
        // libcurl's own words for a scheme it was told not to use.
        EXPECT_EQ(connection->getError(), "Unsupported protocol");
        EXPECT_FALSE(stream->close());
        EXPECT_EQ(connection->getStatus(), 0);
    }
    // Not even a connection was made to the server's port.
    EXPECT_EQ(server.connectionCount(), 0u);
    std::filesystem::remove(file);
}

TEST(UnixInetUrlConnection, RefusedConnectionIsAnEmptyFailedBody)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(ScriptedHttpServer::closedPort()) + "/";
    RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(url);
    engine::InputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream, 64), "");
    EXPECT_NE(connection->getError(), "");
    EXPECT_FALSE(stream->close());
    EXPECT_EQ(connection->getStatus(), 0);
}

TEST(UnixInetUrlConnection, CancelEndsABlockedReadPromptly)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = "never sent";
    reply.holdBody = true;
    server.addReply(reply);

    RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
    RefPtr<engine::InputStream> stream = connection->getInputStream();
    ASSERT_NE(stream.get(), nullptr);

    WaitFlag readReturned;
    std::atomic<int> got { -1 };
    std::thread reader([&] {
        char buffer[16];
        got = stream->read(buffer, sizeof(buffer));
        readReturned.raise();
    });
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_FALSE(readReturned.isRaised());

    connection->cancel();
    // Far below the transfer time-out: the read does not run out its clock.
    const bool returned = readReturned.wait(std::chrono::seconds(2));
    if (!returned)
        server.releaseHeld();
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(connection->getError(), "Cancelled");
    EXPECT_FALSE(stream->close());
    // A cancelled connection starts nothing new.
    EXPECT_FALSE(connection->connect());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(UnixInetUrlConnection, FetchesOnceAndEndsAfterClose)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = "<highscores/>";
    server.addReply(reply);

    RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
    char buffer[64];
    // Before connecting there is no body at all.
    EXPECT_EQ(connection->readBody(buffer, sizeof(buffer)), -1);

    EXPECT_TRUE(connection->connect());
    EXPECT_FALSE(connection->connect());
    engine::InputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->read(buffer, 0), 0);
    EXPECT_EQ(readAll(stream, 5), reply.body);
    EXPECT_TRUE(stream->close());
    EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 0);
    EXPECT_TRUE(stream->close());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(UnixInetUrlConnection, StreamOutlivingItsConnectionReadsNothing)
{
    // The connection goes while the rest of the body is still held back: the
    // stream reads nothing more and must not close as a success.
    {
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = "0123456789";
        reply.bodyPieces = { 4 };
        reply.holdPieces = true;
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
        connection->setTimeouts(5000, 5000);
        RefPtr<engine::InputStream> stream = connection->getInputStream();
        ASSERT_NE(stream.get(), nullptr);
        char buffer[4];
        int got = 0;
        while (got < 4) {
            const int n = stream->read(buffer + got, 4 - got);
            ASSERT_GT(n, 0);
            got += n;
        }

        connection = nullptr;
        EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 0);
        EXPECT_FALSE(stream->close());
        EXPECT_FALSE(stream->close());
        server.releaseHeld();
    }
    // After the whole body has arrived, losing the connection is no failure.
    {
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = "0123456789";
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
        RefPtr<engine::InputStream> stream = connection->getInputStream();
        ASSERT_NE(stream.get(), nullptr);
        std::string body;
        char buffer[4];
        for (int n; (n = stream->read(buffer, sizeof(buffer))) > 0;)
            body.append(buffer, static_cast<std::size_t>(n));
        EXPECT_EQ(body, "0123456789");

        connection = nullptr;
        EXPECT_EQ(stream->read(buffer, sizeof(buffer)), 0);
        EXPECT_TRUE(stream->close());
    }
}

TEST(UnixInetUrlConnection, ChunkedAndDrippedBodiesArriveWhole)
{
    using std::chrono::milliseconds;
    const std::size_t all = static_cast<std::size_t>(-1);
    struct Case {
        const char* name;
        std::size_t size;
        bool chunked;
        bool contentLength;
        std::vector<std::size_t> pieces;
        milliseconds delay;
        std::size_t bodyBytesToSend;
        bool complete;
    };
    const Case cases[] = {
        { "chunked, one chunk", 3000, true, false, {}, milliseconds(0), all, true },
        { "chunked, chunks of odd sizes", 9000, true, false, { 1, 2, 4093, 10, 1 }, milliseconds(0), all,
            true },
        { "dripped with a length", 5000, false, true, { 1, 1, 3, 50, 1000 }, milliseconds(20), all, true },
        { "dripped to the close", 5000, false, false, { 1, 1, 3, 50, 1000 }, milliseconds(20), all, true },
        { "dripped chunks", 5000, true, false, { 1, 1, 3, 50, 1000 }, milliseconds(20), all, true },
        // Without the closing chunk the body is not complete.
        { "chunked, cut short", 5000, true, false, { 1000, 1000 }, milliseconds(0), 2000, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = patternedBody(c.size);
        reply.chunked = c.chunked;
        reply.contentLength = c.contentLength;
        reply.bodyPieces = c.pieces;
        reply.pieceDelay = c.delay;
        reply.bodyBytesToSend = c.bodyBytesToSend;
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
        engine::InputStream* stream = connection->getInputStream();
        ASSERT_NE(stream, nullptr);
        const std::string delivered = readAll(stream, 7);
        if (c.complete) {
            EXPECT_TRUE(delivered == reply.body) << delivered.size() << " bytes";
            EXPECT_EQ(connection->getError(), "");
            EXPECT_TRUE(stream->close());
        } else {
            EXPECT_LE(delivered.size(), c.bodyBytesToSend);
            EXPECT_EQ(delivered, reply.body.substr(0, delivered.size()));
            EXPECT_NE(connection->getError(), "");
            EXPECT_FALSE(stream->close());
        }
        EXPECT_EQ(connection->getStatus(), 200);
    }
}

TEST(UnixInetUrlConnection, ReadHandsOverWhatHasArrivedWithoutWaitingForTheRest)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = "first-second-third";
    reply.bodyPieces = { 6, 6 };
    reply.holdPieces = true; // each later piece waits for the test
    server.addReply(reply);

    RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
    // A safety net only: nothing here should wait for a time-out.
    connection->setTimeouts(5000, 5000);
    engine::InputStream* stream = connection->getInputStream();
    ASSERT_NE(stream, nullptr);

    // Reads until `expected` is in (a piece may arrive split), never past it:
    // the server holds the rest back until released.
    auto readPiece = [&](const std::string& expected) {
        std::string got;
        char buffer[64];
        while (got.size() < expected.size()) {
            const int n = stream->read(buffer, sizeof(buffer));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, expected);
    };
    readPiece("first-");
    server.releaseHeld();
    readPiece("second");
    server.releaseHeld();
    readPiece("-third");
    char byte;
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_TRUE(stream->close());
    EXPECT_EQ(connection->getError(), "");
}

TEST(UnixInetUrlConnection, StalledServerEndsByTheTransferTimeOut)
{
    struct Case {
        const char* name;
        bool holdBody;
        std::vector<std::size_t> pieces;
        std::string delivered;
    };
    const Case cases[] = {
        { "stalled after the head", true, {}, "" },
        { "stalled part way through the body", false, { 5 }, "01234" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        ScriptedReply reply;
        reply.body = "0123456789";
        reply.holdBody = c.holdBody;
        reply.bodyPieces = c.pieces;
        reply.holdPieces = true; // never released: the server stalls
        server.addReply(reply);

        RefPtr<UnixInetUrlConnection> connection = new UnixInetUrlConnection(server.url());
        connection->setTimeouts(UnixInetUrlConnection::kConnectTimeoutMs, 500);
        RefPtr<engine::InputStream> stream = connection->getInputStream();
        ASSERT_NE(stream.get(), nullptr);

        WaitFlag done;
        std::string delivered;
        std::thread reader([&] {
            delivered = readAll(stream.get(), 64);
            done.raise();
        });
        // Well below the default transfer time-out of 30 s.
        const bool ended = done.wait(std::chrono::seconds(10));
        if (!ended)
            connection->cancel();
        reader.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(delivered, c.delivered);
        EXPECT_NE(connection->getError().find("Timeout"), std::string::npos) << connection->getError();
        EXPECT_FALSE(stream->close());
        EXPECT_EQ(connection->getStatus(), 200);
    }
}

} // namespace
