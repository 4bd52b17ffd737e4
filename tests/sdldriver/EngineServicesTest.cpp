#include "Korvo/DrawContext.h"
#include "Korvo/Exception.h"
#include "Korvo/InputStream.h"
#include "Korvo/PersistKey.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Runnable.h"
#include "Korvo/Thread.h"
#include "Korvo/UrlConnection.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/UnixInetUrlConnection.h"

#include "FakePort.h"
#include "support/ArchiveFixture.h"
#include "support/ImageFixtures.h"
#include "support/MemorySurface.h"
#include "support/ScriptedHttpServer.h"
#include "support/WaitFlag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using sdldriver::EngineImpl;

namespace {

// The engine with its configuration open to the test.
class ConfigurableEngine : public EngineImpl {
public:
    explicit ConfigurableEngine(std::unique_ptr<sdldriver::SystemPort> port)
        : EngineImpl(std::move(port))
    {
    }
    engine::EngineConfig& config() { return m_config; }
};

class EngineServices : public ::testing::Test {
protected:
    EngineServices()
        : m_port(new FakePort)
        , m_engine(std::unique_ptr<sdldriver::SystemPort>(m_port))
    {
    }

    static std::filesystem::path makeTempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "engine-services-XXXXXX").string();
        const char* dir = mkdtemp(tmpl.data());
        return dir ? std::filesystem::path(dir) : std::filesystem::path();
    }

    FakePort* m_port; // owned by the engine
    ConfigurableEngine m_engine;
};

TEST_F(EngineServices, RegistersItselfForItsLifetime)
{
    EXPECT_EQ(engine::Engine::getInstance(), &m_engine);
    EXPECT_EQ(EngineImpl::s_instance, &m_engine);
    {
        EngineImpl inner;
        EXPECT_EQ(engine::Engine::getInstance(), &inner);
    }
    EXPECT_EQ(engine::Engine::getInstance(), nullptr);
    EXPECT_EQ(EngineImpl::s_instance, nullptr);
}

TEST_F(EngineServices, TextsVersionAndTimer)
{
    const struct {
        int id;
        const char* text;
    } texts[] = { { 500, "Zentarium" }, { 501, "Wobbadoo!" }, { 502, "" }, { 499, "" }, { -1, "" } };
    for (const auto& t : texts)
        EXPECT_EQ(m_engine.getString(t.id), t.text) << t.id;
    EXPECT_EQ(m_engine.getVersion(), "Linux 1.0");
    EXPECT_EQ(m_engine.getVersion(), "Linux 1.0");
    EXPECT_EQ(m_engine.reservedString1(), "");
    EXPECT_EQ(m_engine.reservedString2(), "");

    EXPECT_EQ(m_engine.getTimerFrequency(), 1000);
    // 64 bits: past the 49 days at which a 32-bit millisecond count wraps.
    m_port->time = int64_t(1) << 33;
    EXPECT_EQ(m_engine.getTime(), int64_t(1) << 33);
    // No frame has been timed yet: every sample is still 0.
    EXPECT_TRUE(std::isinf(m_engine.getFrameRate()));
    EXPECT_EQ(m_engine.getAverageWorkTime(), 0.0f);
}

TEST(SystemPort, ClockStartsNearZeroAndNeverGoesBack)
{
    sdldriver::SystemPort port;
    const int64_t first = port.now();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000);
    EXPECT_GE(port.now(), first);
}

TEST_F(EngineServices, PlainFiles)
{
    const std::filesystem::path dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "level.xml") << "<level/>";

    // Backslashes are path separators.
    const std::string withBackslash = dir.string() + "\\level.xml";
    EXPECT_TRUE(m_engine.fileExists(withBackslash));
    EXPECT_TRUE(m_engine.fileExists((dir / "level.xml").string()));
    EXPECT_FALSE(m_engine.fileExists((dir / "missing.xml").string()));

    RefPtr<engine::RandomAccessInputStream> stream = m_engine.openFile(withBackslash);
    ASSERT_TRUE(stream);
    char buffer[16] = {};
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "<level/>");
    EXPECT_TRUE(stream->seek(1, 0));
    EXPECT_EQ(stream->tell(), 1);
    EXPECT_TRUE(stream->close());

    testing::internal::CaptureStderr();
    EXPECT_THROW(m_engine.openFile((dir / "missing.xml").string()), engine::Exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing.xml"), std::string::npos);

    std::filesystem::remove_all(dir);
}

TEST_F(EngineServices, SurfacesAndDrawContexts)
{
    RefPtr<engine::Surface> surface = m_engine.createSurface(4, 3);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->getWidth(), 4);
    EXPECT_EQ(surface->getHeight(), 3);
    auto* pixels = dynamic_cast<sdldriver::EngineSurface*>(surface.get());
    ASSERT_NE(pixels, nullptr);
    sdldriver::LockInfo* lock = pixels->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->pixels[5], sdldriver::Pixel(0, 0, 0, 0));
    pixels->Unlock();

    // A surface without pixels keeps its sizes and has no pixels to lock.
    RefPtr<engine::Surface> empty = m_engine.createSurface(-1, -1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getWidth(), -1);
    sdldriver::LockInfo* emptyLock = dynamic_cast<sdldriver::EngineSurface*>(empty.get())->Lock();
    ASSERT_NE(emptyLock, nullptr);
    EXPECT_EQ(emptyLock->pixels, nullptr);

    // The context draws into the surface it was made for.
    RefPtr<engine::DrawContext> context = m_engine.createDrawContext(surface.get());
    ASSERT_TRUE(context);
    context->setColor(1.0f, 0.0f, 0.0f, 1.0f);
    context->fillRect(engine::Rect<int>(1, 1, 2, 2));
    lock = pixels->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->pixels[1 * 4 + 1], sdldriver::Pixel(0, 0, 255, 255));
    EXPECT_EQ(lock->pixels[0], sdldriver::Pixel(0, 0, 0, 0));
    pixels->Unlock();

    // Only surfaces of this engine can be drawn into.
    RefPtr<engine::Surface> foreign = new testsupport::MemorySurface(2, 2);
    EXPECT_THROW(m_engine.createDrawContext(foreign.get()), engine::Exception);
}

TEST_F(EngineServices, ImagesAndFontsFromTheArchiveAndFromDisk)
{
    const std::filesystem::path dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    testsupport::PngImage red;
    red.width = 3;
    red.height = 2;
    red.colourType = testsupport::kPngRgb;
    for (int i = 0; i < 6; ++i)
        red.data.insert(red.data.end(), { 255, 0, 0 });
    testsupport::PngImage glyphs;
    glyphs.width = 40;
    glyphs.height = 10;
    glyphs.data.assign(40 * 10 * 4, 255);
    std::ofstream(dir / "red.png", std::ios::binary) << testsupport::encodePng(red);
    std::ofstream(dir / "data.rzq", std::ios::binary)
        << testsupport::buildArchive({ { "img/red.png", testsupport::encodePng(red) },
               { "img/font.png", testsupport::encodePng(glyphs) } });
    std::ofstream(dir / "font.xml") << "<font face='Test' image='img/font.png' height='10' gap='1'>"
                                       "<glyph char='65' a='0' b='8' c='1'/></font>";
    ASSERT_TRUE(m_engine.addArchive((dir / "data.rzq").c_str()));

    RefPtr<engine::Surface> fromDisk = m_engine.loadImageFromDisk((dir / "red.png").c_str());
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->getWidth(), 3);
    EXPECT_EQ(fromDisk->getHeight(), 2);
    auto* pixels = dynamic_cast<sdldriver::EngineSurface*>(fromDisk.get());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Lock()->pixels[5], sdldriver::Pixel(0, 0, 255, 255));
    pixels->Unlock();

    RefPtr<engine::Surface> resource = m_engine.loadImage("img/red.png");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->getWidth(), 3);

    // A failed decode leaves nothing behind (the sanitizer checks the surface is freed).
    testing::internal::CaptureStderr();
    EXPECT_THROW(m_engine.loadImage("img/missing.png"), engine::Exception);
    EXPECT_THROW(m_engine.loadImageFromDisk((dir / "missing.png").c_str()), engine::Exception);
    EXPECT_THROW(m_engine.createFontFromFile((dir / "missing.xml").c_str()), engine::Exception);
    testing::internal::GetCapturedStderr();

    // A font read from a plain file takes its glyph image from the archive.
    RefPtr<engine::Font> font = m_engine.createFontFromFile((dir / "font.xml").c_str());
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->hasGlyph('A'));
    ASSERT_NE(font->getImage(), nullptr);
    EXPECT_EQ(font->getImage()->getWidth(), 40);

    std::filesystem::remove_all(dir);
}

TEST_F(EngineServices, SettingsKeysOnlyWhenOpened)
{
    RefPtr<engine::PersistKey> key = m_engine.openPersistKey(1, "Zentarium\\Wobbadoo!");
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->setString("name", "value"));
    RefPtr<engine::PersistKey> sub = m_engine.openPersistSubKey(key.get(), "users");
    ASSERT_TRUE(sub);

    EXPECT_FALSE(m_engine.openPersistKey(7, "Zentarium"));
    EXPECT_FALSE(m_engine.openPersistSubKey(key.get(), ".."));
    EXPECT_FALSE(m_engine.openPersistSubKey(key.get(), "a/b"));
}

TEST_F(EngineServices, ErrorsGoToStandardErrorAndDebugOnlyWhenAsked)
{
    const std::string long_(3000, 'x');

    testing::internal::CaptureStderr();
    EXPECT_EQ(m_engine.errorPrintf("error %d %s\n", 7, long_.c_str()), int(9 + long_.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error 7 " + long_ + "\n");

    unsetenv("WOBBADOO_DEBUG");
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_engine.debugPrintf("debug %d\n", 1), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("WOBBADOO_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_engine.debugPrintf("debug %d\n", 2), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug 2\n");
    unsetenv("WOBBADOO_DEBUG");
}

TEST_F(EngineServices, QuitPostsOneQuitEventUnlessWindowedOnly)
{
    m_engine.quit(0);
    ASSERT_EQ(m_port->pushed.size(), 1u);
    EXPECT_EQ(m_port->pushed[0].type, SDL_QUIT);

    // The engine's own quit request goes the same way once a display asked for it.
    m_engine.config().windowedOnly = true;
    m_engine.quit(0);
    m_engine.m_quitRequestSignal.emit();
    EXPECT_EQ(m_port->pushed.size(), 1u);
}

TEST_F(EngineServices, DisplayQueriesWithoutADisplay)
{
    m_engine.config().width = 640;
    m_engine.config().height = 480;
    EXPECT_EQ(m_engine.getWidth(), 640);
    EXPECT_EQ(m_engine.getHeight(), 480);
    EXPECT_FALSE(m_engine.isFullscreen());
    m_engine.setFullscreen(true);
    EXPECT_FALSE(m_engine.isFullscreen());
    EXPECT_EQ(m_engine.getMousePosition().x, 0);
    EXPECT_EQ(m_engine.getMousePosition().y, 0);
}

TEST_F(EngineServices, PointerWarpCursorAndGrabGoToTheMachine)
{
    m_engine.warpMouse(engine::Vector2<int>(320, 240));
    // Steering reads the new place before SDL reports the motion.
    EXPECT_EQ(m_engine.getMousePosition(), engine::Vector2<int>(320, 240));
    ASSERT_EQ(m_port->warps.size(), 1u);
    EXPECT_EQ(m_port->warps[0], engine::Vector2<int>(320, 240));
    m_engine.showCursor(false);
    m_engine.grabInput(true);
    EXPECT_EQ(m_port->cursorVisible, 0);
    EXPECT_EQ(m_port->inputGrabbed, 1);
    m_engine.showCursor(true);
    m_engine.grabInput(false);
    EXPECT_EQ(m_port->cursorVisible, 1);
    EXPECT_EQ(m_port->inputGrabbed, 0);
}

TEST_F(EngineServices, OpenDisplay)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_engine.config().width = 64;
    m_engine.config().height = 48;
    ASSERT_TRUE(m_engine.openDisplay(false));
    RefPtr<sdldriver::AbstractDisplay> first = m_engine.getDisplay();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getWidth(), 64);
    EXPECT_EQ(first->getHeight(), 48);
    EXPECT_FALSE(m_engine.isFullscreen());

    m_engine.setFullscreen(true);
    EXPECT_TRUE(m_engine.isFullscreen());
    m_engine.config().windowedOnly = true;
    m_engine.setFullscreen(false);
    m_engine.setFullscreen(true);
    EXPECT_FALSE(m_engine.isFullscreen());

    // A second display replaces the first, which is closed; the quit
    // request stays connected once.
    EXPECT_TRUE(m_engine.openDisplay(true));
    EXPECT_NE(m_engine.getDisplay(), first.get());
    EXPECT_EQ(first->getWidth(), 0) << "the old display was left open";
    EXPECT_EQ(m_engine.getDisplay()->getWidth(), 64);
    EXPECT_FALSE(m_engine.isFullscreen());
    m_engine.config().windowedOnly = false;
    m_engine.m_quitRequestSignal.emit();
    EXPECT_EQ(m_port->pushed.size(), 1u);

    m_engine.getDisplay()->close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(SetVideoMode, SetsTheCaptionWithTheMode)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdldriver::s_caption = "Wobbadoo!";
    SDL_Surface* screen = sdldriver::setVideoMode(32, 24, 0, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 32);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Wobbadoo!");
    EXPECT_STREQ(icon, "Wobbadoo!");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdldriver::s_caption.clear();
}

// A download body: connects, then reads until the body ends.
class DownloadBody : public engine::Object, public engine::Runnable {
public:
    explicit DownloadBody(engine::UrlConnection* connection)
        : m_connection(connection)
    {
    }

    int32_t run() override
    {
        if (!m_connection->connect())
            return -1;
        engine::InputStream* stream = m_connection->getInputStream();
        char buffer[256];
        while (stream && stream->read(buffer, sizeof buffer) > 0) { }
        finished.raise();
        return 0;
    }

    WaitFlag finished;

private:
    RefPtr<engine::UrlConnection> m_connection;
};

TEST(EngineDownloads, ADownloadInFlightIsCancelledAndJoinedWhenTheEngineGoes)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = "<highscores/>";
    reply.holdBody = true;
    server.addReply(reply);

    RefPtr<DownloadBody> body;
    RefPtr<sdldriver::UnixInetUrlConnection> connection;
    {
        EngineImpl engine;
        engine::UrlConnection* opened = engine.openUrl(server.url("/globalhs.jsp"));
        connection = dynamic_cast<sdldriver::UnixInetUrlConnection*>(opened);
        ASSERT_TRUE(connection);
        body = new DownloadBody(connection.get());
        RefPtr<engine::Thread> thread = engine.createThread(body.get());
        ASSERT_TRUE(thread);
        ASSERT_TRUE(thread->start());
        // The owner lets go of the thread at once; the engine still waits for it.
        thread = nullptr;
        ASSERT_TRUE(server.waitForRequests(1));
        EXPECT_FALSE(body->finished.isRaised());
    }
    // The engine's end waited for the body, which ended by cancellation
    // rather than by the server or a time-out.
    EXPECT_TRUE(body->finished.isRaised());
    EXPECT_EQ(connection->getError(), "Cancelled");
}

TEST(EngineDownloads, ThreadsRunTheirBody)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = "<highscores/>";
    server.addReply(reply);

    EngineImpl engine;
    RefPtr<engine::UrlConnection> connection = engine.openUrl(server.url("/"));
    RefPtr<DownloadBody> body = new DownloadBody(connection.get());
    RefPtr<engine::Thread> thread = engine.createThread(body.get());
    ASSERT_TRUE(thread->start());
    EXPECT_TRUE(body->finished.wait());
    engine.stopDownloads();
    EXPECT_EQ(dynamic_cast<sdldriver::UnixInetUrlConnection*>(connection.get())->getError(), "");
}

} // namespace
