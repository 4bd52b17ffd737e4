#include "MimbleRumpus/shell/ShellFixture.h"

#include "screens/StoryScr.h"
#include "shell/CreateApplication.h"
#include "shell/LevelEndStates.h"
#include "shell/MenuState.h"
#include "shell/PopupState.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/AbstractSurface.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"
#include "support/ImageFixtures.h"
#include "support/TypedKeys.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>

namespace shelltest {

void ShellTest::SetUp()
{
    m_cwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "shell-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    m_dir = tmpl;
    std::filesystem::copy_file(WOBBADOO_ARCHIVE, m_dir / "Wobbadoo.rzq");
    std::filesystem::create_directories(m_dir / "config");
    // Users, options and progress of this test only.
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    sdldriver::RegistryKey::resetRootForTesting();
    std::filesystem::current_path(m_dir);
}

void ShellTest::TearDown()
{
    if (simplesoundopenal::SimpleSoundOpenAL::hasInstance())
        simplesoundopenal::SimpleSoundOpenAL::getInstance()->setClock(nullptr);
    if (m_engine)
        m_engine->shutdownApplication();
    m_engine.reset();
    SDL_Quit();
    std::filesystem::current_path(m_cwd);
    std::filesystem::remove_all(m_dir);
}

void ShellTest::writeSplash(int barWidth)
{
    std::filesystem::create_directories(m_dir / "splash");
    std::ofstream(m_dir / "splash/splashScreen.xml")
        << "<screen><group name='loadBar' x='320' y='400'/></screen>";
    testsupport::PngImage bar;
    bar.width = barWidth;
    bar.height = 20;
    bar.data.assign(static_cast<size_t>(barWidth * 20 * 4), 200);
    std::ofstream(m_dir / "splash/loadBarFull.png", std::ios::binary) << testsupport::encodePng(bar);
}

std::unique_ptr<sdldriver::EngineImpl> ShellTest::makeEngine()
{
    return std::make_unique<HeadlessEngine>();
}

void ShellTest::start()
{
    m_engine = makeEngine();
    m_engine->setApplicationFactory(createApplication);
    m_engine->createApplication();
    // Retried like the game's own start: a virtual X server that resets
    // when its last client leaves turns the next connection away meanwhile.
    ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
    m_app = static_cast<MimbleRumpusApp*>(m_engine->getApplication());
    m_app->setUrlLauncher(std::make_unique<RecordingUrlLauncher>(&m_openedUrls));
    m_app->init(m_engine.get());
    // Music fades by the frames' clock, not the wall's, so a test sees the
    // same fades however fast the machine runs it.
    if (simplesoundopenal::SimpleSoundOpenAL::hasInstance())
        simplesoundopenal::SimpleSoundOpenAL::getInstance()->setClock(
            [this] { return static_cast<uint64_t>(m_soundClockMs); });
}

void ShellTest::frame(float dt)
{
    engine::UpdateContext context;
    context.dt = dt;
    m_soundClockMs += static_cast<double>(dt) * 1000.0;
    m_engine->m_updateSignal.emit(&context);
}

void ShellTest::sendKey(int type, int sdlKey)
{
    SDL_Event e {};
    e.type = static_cast<Uint8>(type);
    e.key.keysym.sym = static_cast<SDLKey>(sdlKey);
    m_engine->handleEvent(e);
}

void ShellTest::typeKeys(const std::string& text)
{
    testsupport::typeKeys(*m_engine, text);
}

void ShellTest::movePointer(int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    m_engine->handleEvent(e);
}

bool ShellTest::runToMenu()
{
    for (int i = 0; i < 1800; ++i) {
        if (currentStateAs<MenuState>() && !m_app->getScreenMgr()->isBusy())
            return true;
        frame();
    }
    return false;
}

void ShellTest::settle()
{
    for (int i = 0; i < 300; ++i) {
        ScreenMgr* popup = PopupState::getPopupScreenMgr();
        if (!m_app->getScreenMgr()->isBusy() && !(popup && popup->isBusy()))
            return;
        frame();
    }
    ADD_FAILURE() << "the screens never came to rest";
}

bool ShellTest::leaveStory(float dt)
{
    const int frames = static_cast<int>(60.0f / dt);
    for (int i = 0; i < frames; ++i) {
        // The keys reach the story once its fade-in has ended, and the
        // state hears the story's end once it has started the intro.
        auto* story = currentStateAs<StoryScreenState>();
        if (story && story->isStarted()
            && m_app->getScreens().getStoryScreen()->getTransState() == SCREEN_SHOWN) {
            m_engine->m_keyDownSignal.emit(27);
            return true;
        }
        frame(dt);
    }
    return false;
}

void ShellTest::addUser(const std::string& name)
{
    RefPtr<UserInfo> user = new UserInfo;
    user->setName(name);
    ASSERT_TRUE(UserMgr::getInstance()->addUser(user));
}

GenericScreen* ShellTest::currentPopupScreen()
{
    ScreenMgr* popup = PopupState::getPopupScreenMgr();
    return popup ? popup->getCurrentScreen() : nullptr;
}

int colourDistance(const sdldriver::Pixel& a, const sdldriver::Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

Picture ShellTest::drawFrame(float ground)
{
    Picture picture;
    picture.width = m_engine->getWidth();
    picture.height = m_engine->getHeight();
    RefPtr<engine::Surface> target = m_engine->createSurface(picture.width, picture.height);
    target->fill(engine::Color(ground, ground, ground, 1.0f));
    {
        RefPtr<engine::DrawContext> dc = m_engine->createDrawContext(target.get());
        m_engine->m_drawSignal.emit(dc.get());
    }
    sdldriver::AbstractSurface* surface = sdldriver::AbstractSurface::fromSurface(target.get());
    const sdldriver::LockInfo* lock = surface->Lock();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back(lock->pixels[y * lock->pitch + x]);
    surface->Unlock();
    return picture;
}

int changedOutside(const Picture& a, const Picture& b, const engine::Rect<int>& inside,
    const std::vector<engine::Rect<int>>& exempt)
{
    int changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (inside.contains(x, y) || colourDistance(a.at(x, y), b.at(x, y)) == 0)
                continue;
            bool skipped = false;
            for (const engine::Rect<int>& r : exempt)
                skipped = skipped || r.contains(x, y);
            changed += !skipped;
        }
    }
    return changed;
}

void ShellTest::keepPicture(const Picture& picture, const std::string& name)
{
    const char* folder = std::getenv("WOBBADOO_TEST_PICTURES");
    if (!folder || !*folder)
        return;
    testsupport::PngImage png;
    png.width = picture.width;
    png.height = picture.height;
    png.data.reserve(picture.pixels.size() * 4);
    for (const sdldriver::Pixel& p : picture.pixels)
        png.data.insert(png.data.end(), { p.r, p.g, p.b, 255 });
    std::filesystem::create_directories(folder);
    std::ofstream(std::filesystem::path(folder) / (name + ".png"), std::ios::binary)
        << testsupport::encodePng(png);
}

} // namespace shelltest
