#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/Keys.h"

#include "Korvo/Exception.h"
#include "Korvo/Font.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineSurface.h"
#include "Korvo/sdldriver/FileInputStream.h"
#include "Korvo/sdldriver/LoadImageFile.h"
#include "Korvo/sdldriver/Rasterizer.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "Korvo/sdldriver/SDLDisplay.h"
#include "Korvo/sdldriver/SDLDrawContext.h"
#include "Korvo/sdldriver/ScreensaverHook.h"
#include "Korvo/sdldriver/ThreadImpl.h"
#include "Korvo/sdldriver/UnixInetUrlConnection.h"
#include "SimpleSound/SimpleSound.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <strings.h>
#include <unistd.h>

namespace sdldriver {

std::string s_caption;

int translateKey(SDLKey key)
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return engine::KEY_ENTER;
    case SDLK_BACKSPACE:
        return engine::KEY_BACKSPACE;
    case SDLK_TAB:
        return engine::KEY_TAB;
    case SDLK_ESCAPE:
        return engine::KEY_ESCAPE;
    case SDLK_SPACE:
        return engine::KEY_SPACE;
    case SDLK_HOME:
        return engine::KEY_HOME;
    case SDLK_END:
        return engine::KEY_END;
    case SDLK_DELETE:
        return engine::KEY_DELETE;
    case SDLK_LEFT:
        return engine::KEY_LEFT;
    case SDLK_UP:
        return engine::KEY_UP;
    case SDLK_RIGHT:
        return engine::KEY_RIGHT;
    case SDLK_DOWN:
        return engine::KEY_DOWN;
    default:
        break;
    }
    const int symbol = key;
    if (key >= SDLK_a && key <= SDLK_z)
        return symbol - SDLK_a + engine::KEY_A;
    // SDL names no capitals, but X hands over a capital's keysym as its code
    // on some layouts: it is still that letter's key.
    if (symbol >= engine::KEY_A && symbol <= engine::KEY_Z)
        return symbol;
    // SDL passes a character it does not name as its Latin-1 code, so '%'
    // arrives as 37, Left's code: a symbol that is the code of another key
    // carries none (its character still arrives).
    return engine::isNamedKey(symbol) ? static_cast<int>(engine::KEY_NONE) : symbol;
}

EngineImpl* EngineImpl::s_instance = nullptr;
volatile std::sig_atomic_t EngineImpl::s_terminateRequested = 0;
bool EngineImpl::s_inExecutableFolder = false;

namespace {

const int64_t kTimerFrequency = 1000;
// The longest time step a frame hands out, in seconds.
const float kMaxTimeStep = 0.33f;

void writeToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool debugOutputEnabled()
{
    return std::getenv("WOBBADOO_DEBUG") != nullptr;
}

// Deletes a new font whose loading failed: nobody else knows it yet.
template <class Load> engine::Font* loadFont(engine::Engine* engine, Load load)
{
    auto* font = new engine::Font(engine);
    try {
        load(*font);
    } catch (...) {
        delete font;
        throw;
    }
    return font;
}

} // namespace

SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, uint32_t flags)
{
    SDL_Surface* screen = SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    if (screen)
        SDL_WM_SetCaption(s_caption.c_str(), s_caption.c_str());
    return screen;
}

bool isUnrequestedTextDriver(const char* driver, const char* requested)
{
    if (!driver || (std::strcmp(driver, "aalib") != 0 && std::strcmp(driver, "caca") != 0))
        return false;
    return !requested || strcasecmp(requested, driver) != 0;
}

bool startVideo(uint32_t flags)
{
    const int attempts = 10;
    for (int i = 1;; ++i) {
        if (SDL_Init(SDL_INIT_VIDEO | flags) == 0)
            return true;
        if (i == attempts)
            return false;
        SDL_Delay(1);
    }
}

EngineImpl::EngineImpl(std::unique_ptr<SystemPort> port)
    : m_port(port ? std::move(port) : std::make_unique<SystemPort>())
{
    s_instance = this;
    engine::Engine::setInstance(this);
}

EngineImpl::~EngineImpl()
{
    stopDownloads();
    m_display = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
    if (engine::Engine::getInstance() == this)
        engine::Engine::setInstance(nullptr);
}

std::string EngineImpl::getVersion()
{
    if (m_version.empty())
        m_version = "Linux 1.0";
    return m_version;
}

bool EngineImpl::openDisplay(bool fullscreen)
{
    // One connection, however often a display is opened.
    m_quitRequestSignal.disconnect(this);
    m_quitRequestSignal.connect(this, &EngineImpl::onQuitRequest);
    if (m_display) {
        // Closing the old display ends SDL's video; the new one needs it back.
        m_display->close();
        m_display = nullptr;
        if (!startVideo(SDL_INIT_NOPARACHUTE)) {
            errorPrintf("Unable to start SDL video: %s\n", SDL_GetError());
            return false;
        }
    }
    m_display = createDisplay();
    m_display->setFullscreen(fullscreen && !m_config.windowedOnly);
    return m_display->open(m_config.width, m_config.height, 0, 0) == 0;
}

AbstractDisplay* EngineImpl::createDisplay()
{
    return new SDLDisplay(this);
}

void EngineImpl::setFullscreen(bool on)
{
    if (m_display)
        m_display->setFullscreen(on && !m_config.windowedOnly);
}

bool EngineImpl::isFullscreen()
{
    return m_display ? m_display->isFullscreen() : false;
}

int EngineImpl::getWidth()
{
    return m_config.width;
}

int EngineImpl::getHeight()
{
    return m_config.height;
}

int EngineImpl::reservedInt1()
{
    return 0;
}

int EngineImpl::reservedInt2()
{
    return 0;
}

engine::Surface* EngineImpl::loadImage(const char* path)
{
    return decodeImage(path, false);
}

engine::Surface* EngineImpl::loadImageFromDisk(const char* path)
{
    return decodeImage(path, true);
}

engine::Surface* EngineImpl::decodeImage(const char* path, bool fromDisk)
{
    // Without pixels until the decoder sizes it.
    auto* surface = static_cast<EngineSurface*>(createSurface(-1, -1));
    try {
        loadImageFile(surface, path, fromDisk);
    } catch (...) {
        delete surface;
        throw;
    }
    return surface;
}

engine::Surface* EngineImpl::createSurface(int width, int height)
{
    auto* surface = new EngineSurface;
    surface->allocate(width, height);
    return surface;
}

engine::DrawContext* EngineImpl::createDrawContext(engine::Surface* target)
{
    AbstractSurface* surface = AbstractSurface::fromSurface(target);
    if (!surface)
        throw engine::Exception("createDrawContext: not a surface of this engine");
    return new SDLDrawContext(surface);
}

bool EngineImpl::fileExists(const std::string& path)
{
    std::string full = (!path.empty() && path[0] == '/') ? m_dataRoot + path : path;
    std::replace(full.begin(), full.end(), '\\', '/');
    return access(full.c_str(), F_OK) == 0;
}

engine::RandomAccessInputStream* EngineImpl::openFile(const std::string& path)
{
    auto* stream = new FileInputStream;
    try {
        stream->open((!path.empty() && path[0] == '/') ? m_dataRoot : std::string(), path);
    } catch (...) {
        delete stream;
        throw;
    }
    return stream;
}

engine::UrlConnection* EngineImpl::openUrl(const std::string& url)
{
    pruneDownloads();
    auto* connection = new UnixInetUrlConnection(url);
    // Tracked so that shut-down can cancel a download still in flight.
    m_connections.emplace_back(connection);
    return connection;
}

std::string EngineImpl::getString(int id)
{
    switch (id) {
    case 500:
        return "Zentarium";
    case 501:
        return "Wobbadoo!";
    default:
        return std::string();
    }
}

std::string EngineImpl::reservedString1()
{
    return std::string();
}

engine::PersistKey* EngineImpl::openPersistKey(int root, const std::string& path)
{
    auto* key = new RegistryKey;
    if (key->open(root, path))
        return key;
    delete key;
    return nullptr;
}

engine::PersistKey* EngineImpl::openPersistSubKey(engine::PersistKey* parent, const std::string& name)
{
    auto* key = new RegistryKey;
    if (key->openSubKey(parent, name))
        return key;
    delete key;
    return nullptr;
}

engine::Thread* EngineImpl::createThread(engine::Runnable* body)
{
    pruneDownloads();
    auto* thread = new ThreadImpl(body);
    // Tracked so that shut-down can wait for a download's thread.
    m_threads.emplace_back(thread);
    return thread;
}

int EngineImpl::debugPrintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    engine::stringVPrintf(text, format, args);
    va_end(args);
    if (debugOutputEnabled())
        writeToStandardError(text);
    return static_cast<int>(text.size());
}

int EngineImpl::errorPrintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    engine::stringVPrintf(text, format, args);
    va_end(args);
    writeToStandardError(text);
    return static_cast<int>(text.size());
}

std::string EngineImpl::reservedString2()
{
    return std::string();
}

int64_t EngineImpl::getTime()
{
    return m_port->now();
}

int64_t EngineImpl::getTimerFrequency()
{
    return kTimerFrequency;
}

float EngineImpl::getAverageWorkTime()
{
    return m_workTimes.average() / static_cast<float>(kTimerFrequency);
}

float EngineImpl::getFrameRate()
{
    const float average = m_frameTimes.average();
    if (average == 0.0f)
        return std::numeric_limits<float>::infinity();
    return static_cast<float>(kTimerFrequency) / average;
}

int64_t EngineImpl::getBlitRate()
{
    return static_cast<int64_t>(Rasterizer::getPixelsPerSecond());
}

void EngineImpl::quit(int)
{
    if (m_config.windowedOnly)
        return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    m_port->pushEvent(event);
}

void EngineImpl::setSoundSystem(simplesound::SimpleSound* sound)
{
    engine::Engine::setSoundSystem(sound);
}

const engine::Vector2<int>& EngineImpl::getMousePosition()
{
    return m_mousePosition;
}

void EngineImpl::warpMouse(const engine::Vector2<int>& position)
{
    // SDL reports the move as motion later; steering reads the new place in
    // the same frame.
    m_mousePosition = position;
    m_port->warpMouse(position.x, position.y);
}

void EngineImpl::showCursor(bool visible)
{
    m_port->showCursor(visible);
}

void EngineImpl::grabInput(bool grab)
{
    m_port->grabInput(grab);
}

void EngineImpl::reservedHook()
{
}

engine::Font* EngineImpl::createFont(const char* name)
{
    return loadFont(this, [name](engine::Font& font) { font.load(name); });
}

engine::Font* EngineImpl::createFontFromFile(const char* path)
{
    return loadFont(this, [path](engine::Font& font) { font.loadFromDisk(path); });
}

void EngineImpl::setCommandLine(int argc, char** argv)
{
    m_argc = argc;
    m_argv = argv;
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    m_cmdLine.parse(line.c_str());
}

void EngineImpl::createApplication()
{
    if (!m_applicationFactory)
        throw engine::Exception("No application.");
    m_application.reset(m_applicationFactory());
    if (!m_application)
        throw engine::Exception("No application.");
    m_application->getConfig(m_config);
    if (m_config.title.empty() || m_config.fps == 0)
        throw engine::Exception("Invalid configuration.");
}

void EngineImpl::resetFrameTimer()
{
    m_frameInterval = kTimerFrequency / m_config.fps;
    m_lastFrameTime = getTime();
}

int EngineImpl::run(int argc, char** argv)
{
    setCommandLine(argc, argv);
    createApplication();

    // No parachute: SDL's own fatal-signal handler would hide the
    // sanitizers' reports.
    if (!startVideo(SDL_INIT_NOPARACHUTE)) {
        errorPrintf("Unable to start SDL video: %s\n", SDL_GetError());
        // Never started, so there is nothing to shut down.
        m_application.reset();
        return 1;
    }
    // Without a display SDL falls back to drawing text art in the terminal,
    // which is no way to play; only someone who asked for it gets it.
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    if (isUnrequestedTextDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
        errorPrintf(
            "No window can be opened: SDL found no display and fell back to its text-mode video driver "
            "\"%s\". Start the game on a desktop (is DISPLAY set?).\n",
            driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_application.reset();
        return 1;
    }
    // Without audio the game runs silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        debugPrintf("No audio: %s\n", SDL_GetError());

    s_caption = m_config.title;
    SDL_EnableKeyRepeat(0, 0);
    SDL_EnableUNICODE(1);

    m_application->init(this);
    startScreensaverHook();

    resetFrameTimer();
    int64_t next = getTime();
    for (;;) {
        // A late frame moves the schedule: no catch-up. Between frames the
        // loop sleeps until the next one is due or input arrives; the queue
        // was drained just before, as the wait requires.
        const int64_t now = getTime();
        if (now >= next)
            next = tick();
        else
            m_port->waitForEvents(next - now);

        if (s_terminateRequested) {
            s_terminateRequested = 0;
            SDL_Event event;
            std::memset(&event, 0, sizeof event);
            event.type = SDL_QUIT;
            m_port->pushEvent(event);
        }

        // Events are read on every pass, also those that only waited.
        bool done = false;
        SDL_Event event;
        while (!done && m_port->pollEvent(event))
            done = handleEvent(event);
        if (done)
            break;
    }
    // Left Cmd-Q leaves the loop with the application still running.
    shutdownApplication();
    return 0;
}

int64_t EngineImpl::tick()
{
    engine::UpdateContext context;
    const int64_t start = getTime();
    const int64_t delta = start - m_lastFrameTime;
    m_frameTimes.addSample(static_cast<float>(delta));
    context.dt = static_cast<float>(delta) / static_cast<float>(kTimerFrequency);
    if (context.dt > kMaxTimeStep)
        context.dt = kMaxTimeStep;
    m_lastFrameTime = start;

    m_updateSignal.emit(&context);
    draw();

    m_workTimes.addSample(static_cast<float>(getTime() - start));
    return start + m_frameInterval;
}

void EngineImpl::setDamageTracking(bool on)
{
    m_damageTracking = on;
    m_presenter.forget();
}

void EngineImpl::draw()
{
    // Sums the software blits of one frame.
    Rasterizer::resetBlitTimer();
    drawFrame();
}

void EngineImpl::drawFrame()
{
    if (!m_display)
        return;
    auto* target = m_damageTracking ? dynamic_cast<FrameTarget*>(m_display.get()) : nullptr;
    if (!target) {
        drawWhole();
        return;
    }
    m_presenter.draw(*m_display, *target, [this](engine::DrawContext* dc) { m_drawSignal.emit(dc); });
}

void EngineImpl::drawWhole()
{
    m_presenter.forget();
    if (!m_display || !m_display->beginFrame())
        return;
    {
        RefPtr<engine::DrawContext> context = createDrawContext(m_display.get());
        m_drawSignal.emit(context.get());
    }
    m_display->present();
}

void EngineImpl::shutdownApplication()
{
    if (!m_application)
        return;
    // A download's thread may still fill what the application is about to
    // release.
    stopDownloads();
    m_application->shutdown();
    // A cached surface must not outlive the display it may belong to.
    releaseCaches();
    m_presenter.forget();
    if (m_display)
        m_display->close();
    m_application.reset();
}

void EngineImpl::startScreensaverHook()
{
    if (!s_inExecutableFolder)
        return;
    char folder[4096];
    if (getcwd(folder, sizeof folder))
        startScreensaverInstaller(folder);
}

bool EngineImpl::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_ACTIVEEVENT:
        // A window shown again after it was hidden or iconified may have
        // lost its picture.
        if ((event.active.state & SDL_APPACTIVE) && event.active.gain && m_display)
            m_display->expose();
        // Only the input-focus bit counts, and only when it changes.
        if (event.active.state & SDL_APPINPUTFOCUS) {
            const bool gained = event.active.gain != 0;
            if (gained != m_hasFocus) {
                m_hasFocus = gained;
                // Muted before the application hears of it.
                if (simplesound::SimpleSound* sound = getSoundSystem())
                    sound->setMuted(!gained);
                m_focusSignal.emit(gained);
            }
        }
        return false;
    case SDL_KEYDOWN:
        return onKeyDown(event.key.keysym);
    case SDL_KEYUP:
        return onKeyUp(event.key.keysym);
    case SDL_MOUSEMOTION: {
        const engine::Vector2<int> position(event.motion.x, event.motion.y);
        m_mousePosition = position;
        m_mouseMoveSignal.emit(position);
        return false;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const engine::Vector2<int> position(event.button.x, event.button.y);
        m_mousePosition = position;
        if (event.button.button == SDL_BUTTON_LEFT) {
            m_mouseButtons = down ? (m_mouseButtons | 1u) : (m_mouseButtons & ~1u);
            (down ? m_leftDownSignal : m_leftUpSignal).emit(position);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m_mouseButtons = down ? (m_mouseButtons | 2u) : (m_mouseButtons & ~2u);
            (down ? m_rightDownSignal : m_rightUpSignal).emit(position);
        }
        return false;
    }
    case SDL_QUIT:
        shutdownApplication();
        return true;
    case SDL_VIDEOEXPOSE:
        if (m_display)
            m_display->expose();
        return false;
    default:
        return false;
    }
}

bool EngineImpl::onKeyDown(const SDL_keysym& key)
{
    switch (key.sym) {
    case SDLK_q:
        // The left Cmd key of a Mac keyboard is Meta or Super here.
        if (m_port->isKeyDown(SDLK_LMETA) || m_port->isKeyDown(SDLK_LSUPER)) {
            m_quitRequestSignal.emit();
            return true;
        }
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (m_port->isKeyDown(SDLK_LALT)) {
            toggleFullscreen();
            return false;
        }
        break;
    case SDLK_LCTRL: {
        // The right button for a one-button mouse.
        const engine::Vector2<int> position = m_port->getMouseState();
        m_mousePosition = position;
        m_rightDownSignal.emit(position);
        return false;
    }
    default:
        break;
    }
    m_keyDownSignal.emit(translateKey(key.sym));
    m_charSignal.emit(static_cast<char>(key.unicode & 0xFF));
    return false;
}

bool EngineImpl::onKeyUp(const SDL_keysym& key)
{
    if (key.sym == SDLK_LCTRL) {
        const engine::Vector2<int> position = m_port->getMouseState();
        m_mousePosition = position;
        m_rightUpSignal.emit(position);
        return false;
    }
    m_keyUpSignal.emit(translateKey(key.sym));
    return false;
}

void EngineImpl::toggleFullscreen()
{
    SDL_Surface* screen = m_port->getVideoSurface();
    if (!screen || !m_display)
        return;
    const bool on = (screen->flags & SDL_FULLSCREEN) == 0;
    m_display->setFullscreen(on);
    // A refused mode leaves the display as it was: nothing changed.
    if (m_display->isFullscreen() != on)
        return;
    (on ? m_fullscreenEnteredSignal : m_fullscreenLeftSignal).emit();
}

void EngineImpl::onQuitRequest()
{
    quit(0);
}

void EngineImpl::pruneDownloads()
{
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                            [](const RefPtr<UnixInetUrlConnection>& c) { return c->getRefCount() == 1; }),
        m_connections.end());
    // A started thread holds itself until its body ends, so a count of 1
    // means it has ended or was never started.
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                        [](const RefPtr<ThreadImpl>& t) { return t->getRefCount() == 1; }),
        m_threads.end());
}

void EngineImpl::stopDownloads()
{
    for (const RefPtr<UnixInetUrlConnection>& connection : m_connections)
        connection->cancel();
    for (const RefPtr<ThreadImpl>& thread : m_threads)
        thread->join();
    m_threads.clear();
    m_connections.clear();
}

} // namespace sdldriver
