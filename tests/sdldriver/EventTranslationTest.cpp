#include "Korvo/sdldriver/EngineImpl.h"

#include "FakePort.h"
#include "RecordingDisplay.h"
#include "support/RecordingSoundSystem.h"

#include "Korvo/Keys.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using sdldriver::EngineImpl;

namespace {

// The engine with a recording display and its mouse record in view.
class TestableEngine : public EngineImpl {
public:
    TestableEngine(std::unique_ptr<sdldriver::SystemPort> port, std::vector<std::string>& log)
        : EngineImpl(std::move(port))
        , m_log(log)
    {
    }

    RecordingDisplay* display = nullptr;

    sdldriver::AbstractDisplay* createDisplay() override
    {
        display = new RecordingDisplay(m_log);
        return display;
    }
    uint32_t mouseButtons() const { return m_mouseButtons; }

private:
    std::vector<std::string>& m_log;
};

// Logs every signal of the engine as a line of text.
class SignalLog : public sigslot::HasSlots {
public:
    SignalLog(engine::Engine& e, std::vector<std::string>& log)
        : m_log(log)
    {
        e.m_focusSignal.connect(this, &SignalLog::onFocus);
        e.m_keyDownSignal.connect(this, &SignalLog::onKeyDown);
        e.m_keyUpSignal.connect(this, &SignalLog::onKeyUp);
        e.m_charSignal.connect(this, &SignalLog::onChar);
        e.m_leftDownSignal.connect(this, &SignalLog::onLeftDown);
        e.m_leftUpSignal.connect(this, &SignalLog::onLeftUp);
        e.m_rightDownSignal.connect(this, &SignalLog::onRightDown);
        e.m_rightUpSignal.connect(this, &SignalLog::onRightUp);
        e.m_mouseMoveSignal.connect(this, &SignalLog::onMove);
        e.m_quitRequestSignal.connect(this, &SignalLog::onQuitRequest);
        e.m_fullscreenEnteredSignal.connect(this, &SignalLog::onEntered);
        e.m_fullscreenLeftSignal.connect(this, &SignalLog::onLeft);
    }

    void onFocus(bool gained)
    {
        const auto* sound = static_cast<testsupport::RecordingSoundSystem*>(engine::Engine::getSoundSystem());
        m_log.push_back(std::string("focus ") + (gained ? "1" : "0")
            + (sound ? (sound->isMuted() ? " muted" : " unmuted") : ""));
    }
    void onKeyDown(int code) { m_log.push_back("keydown " + std::to_string(code)); }
    void onKeyUp(int code) { m_log.push_back("keyup " + std::to_string(code)); }
    void onChar(char ch) { m_log.push_back("char " + std::to_string(int(ch))); }
    void onLeftDown(const engine::Vector2<int>& p) { point("leftdown", p); }
    void onLeftUp(const engine::Vector2<int>& p) { point("leftup", p); }
    void onRightDown(const engine::Vector2<int>& p) { point("rightdown", p); }
    void onRightUp(const engine::Vector2<int>& p) { point("rightup", p); }
    void onMove(const engine::Vector2<int>& p) { point("move", p); }
    void onQuitRequest() { m_log.push_back("quitrequest"); }
    void onEntered() { m_log.push_back("entered"); }
    void onLeft() { m_log.push_back("left"); }

private:
    void point(const char* name, const engine::Vector2<int>& p)
    {
        m_log.push_back(std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }

    std::vector<std::string>& m_log;
};

SDL_Event keyEvent(Uint8 type, SDLKey sym, Uint16 unicode = 0)
{
    SDL_Event e {};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event buttonEvent(Uint8 type, Uint8 button, Uint16 x, Uint16 y)
{
    SDL_Event e {};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event activeEvent(Uint8 state, Uint8 gain)
{
    SDL_Event e {};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = state;
    e.active.gain = gain;
    return e;
}

class EventTranslation : public ::testing::Test {
protected:
    EventTranslation()
        : m_port(new FakePort)
        , m_engine(std::unique_ptr<sdldriver::SystemPort>(m_port), m_log)
        , m_signals(m_engine, m_log)
    {
    }

    // The lines that handling the event added to the log.
    std::vector<std::string> handle(const SDL_Event& event, bool expectEnd = false)
    {
        m_log.clear();
        EXPECT_EQ(m_engine.handleEvent(event), expectEnd);
        return m_log;
    }

    using Lines = std::vector<std::string>;

    std::vector<std::string> m_log;
    FakePort* m_port; // owned by the engine
    TestableEngine m_engine;
    SignalLog m_signals;
};

TEST_F(EventTranslation, KeysAndTypedCharacters)
{
    const struct {
        SDLKey sym;
        Uint16 unicode;
        int code;
        int ch;
    } cases[] = {
        { SDLK_a, 'a', 65, 'a' },
        { SDLK_a, 'A', 65, 'A' },
        { SDLK_z, 'z', 90, 'z' },
        { SDLK_RETURN, 13, 13, 13 },
        { SDLK_KP_ENTER, 13, 13, 13 },
        { SDLK_BACKSPACE, 8, 8, 8 },
        { SDLK_LEFT, 0, 37, 0 },
        { SDLK_UP, 0, 38, 0 },
        { SDLK_RIGHT, 0, 39, 0 },
        { SDLK_DOWN, 0, 40, 0 },
        { SDLK_ESCAPE, 27, 27, 27 },
        { SDLK_SPACE, ' ', 32, ' ' },
        { SDLK_5, '5', 53, '5' },
        { SDLK_TAB, 9, 9, 9 },
        { SDLK_F1, 0, SDLK_F1, 0 },
        { SDLK_HOME, 0, 36, 0 },
        { SDLK_END, 0, 35, 0 },
        { SDLK_DELETE, 127, 46, 127 },
        // Symbols that are the codes of Home, End, the arrows and Delete
        // carry no code; their characters come through.
        { SDLK_PERIOD, '.', 0, '.' },
        { SDLK_HASH, '#', 0, '#' },
        { SDLK_DOLLAR, '$', 0, '$' },
        { SDLK_AMPERSAND, '&', 0, '&' },
        { SDLK_QUOTE, '\'', 0, '\'' },
        { SDLK_LEFTPAREN, '(', 0, '(' },
        // SDL has no name for '%', and passes its code: Left's.
        { static_cast<SDLKey>('%'), '%', 0, '%' },
        { SDLK_COMMA, ',', 44, ',' },
        // The low byte of the character, as a signed char.
        { SDLK_WORLD_73, 0xE9, SDLK_WORLD_73, -23 },
        { SDLK_e, 0x20AC, 69, -84 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, c.sym, c.unicode)),
            (Lines { "keydown " + std::to_string(c.code), "char " + std::to_string(c.ch) }))
            << c.sym;
        EXPECT_EQ(handle(keyEvent(SDL_KEYUP, c.sym)), (Lines { "keyup " + std::to_string(c.code) })) << c.sym;
    }
}

// Every SDL symbol, named by SDL or not: a named key gives its own code, any
// other symbol never the code of a named key (it keeps its own, or gives
// none where its own is one), so no character steers or edits.
TEST(KeyTranslation, OnlyANamedKeyGivesANamedKeysCode)
{
    const int named[] = { engine::KEY_BACKSPACE, engine::KEY_TAB, engine::KEY_ENTER, engine::KEY_ESCAPE,
        engine::KEY_SPACE, engine::KEY_END, engine::KEY_HOME, engine::KEY_LEFT, engine::KEY_UP,
        engine::KEY_RIGHT, engine::KEY_DOWN, engine::KEY_DELETE };
    std::set<int> namedCodes(std::begin(named), std::end(named));
    std::map<int, int> expected = {
        { SDLK_BACKSPACE, engine::KEY_BACKSPACE },
        { SDLK_TAB, engine::KEY_TAB },
        { SDLK_RETURN, engine::KEY_ENTER },
        { SDLK_KP_ENTER, engine::KEY_ENTER },
        { SDLK_ESCAPE, engine::KEY_ESCAPE },
        { SDLK_SPACE, engine::KEY_SPACE },
        { SDLK_END, engine::KEY_END },
        { SDLK_HOME, engine::KEY_HOME },
        { SDLK_LEFT, engine::KEY_LEFT },
        { SDLK_UP, engine::KEY_UP },
        { SDLK_RIGHT, engine::KEY_RIGHT },
        { SDLK_DOWN, engine::KEY_DOWN },
        { SDLK_DELETE, engine::KEY_DELETE },
    };
    for (int letter = 0; letter < 26; ++letter) {
        namedCodes.insert(engine::KEY_A + letter);
        expected[SDLK_a + letter] = engine::KEY_A + letter;
        // A capital's keysym, which SDL does not name, is the same letter.
        expected['A' + letter] = engine::KEY_A + letter;
    }

    std::map<int, std::set<int>> symbolsOf;
    for (int sym = SDLK_FIRST; sym < SDLK_LAST; ++sym) {
        const int code = sdldriver::translateKey(static_cast<SDLKey>(sym));
        const auto own = expected.find(sym);
        if (own != expected.end())
            EXPECT_EQ(code, own->second) << "symbol " << sym;
        else if (namedCodes.count(sym))
            EXPECT_EQ(code, engine::KEY_NONE) << "symbol " << sym << " is the code of another key";
        else
            EXPECT_EQ(code, sym) << "symbol " << sym;
        if (namedCodes.count(code))
            symbolsOf[code].insert(sym);
    }
    // No two keys share a named code but Return with keypad Enter, and a
    // letter with its capital.
    for (int code : namedCodes) {
        std::set<int> symbols;
        for (const auto& entry : expected)
            if (entry.second == code)
                symbols.insert(entry.first);
        EXPECT_EQ(symbolsOf[code], symbols) << "code " << code;
    }
}

TEST_F(EventTranslation, LeftCmdQEndsTheLoopWithoutAKey)
{
    for (SDLKey cmd : { SDLK_LMETA, SDLK_LSUPER }) {
        m_port->keysDown = { cmd };
        EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_q, 'q'), true), (Lines { "quitrequest" })) << cmd;
    }
    // The right Cmd key, another modifier or none: an ordinary Q.
    for (SDLKey other : { SDLK_RMETA, SDLK_RSUPER, SDLK_LALT, SDLK_LCTRL, SDLK_UNKNOWN }) {
        m_port->keysDown = { other };
        EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_q, 'q')), (Lines { "keydown 81", "char 113" })) << other;
    }
    // Releasing Q is always an ordinary key-up.
    m_port->keysDown = { SDLK_LMETA };
    EXPECT_EQ(handle(keyEvent(SDL_KEYUP, SDLK_q)), (Lines { "keyup 81" }));
}

TEST_F(EventTranslation, LeftAltReturnTogglesFullScreen)
{
    SDL_Surface screen {};
    ASSERT_TRUE(m_engine.openDisplay(false));
    RecordingDisplay* display = m_engine.display;
    m_port->keysDown = { SDLK_LALT };

    // No video surface: the key is swallowed and nothing changes.
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, 13)), Lines {});

    m_port->videoSurface = &screen;
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, 13)), (Lines { "setFullscreen 1", "entered" }));
    EXPECT_TRUE(display->isFullscreen());
    screen.flags = SDL_FULLSCREEN;
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, 13)), (Lines { "setFullscreen 0", "left" }));
    // Releasing the keys afterwards still sends the key-ups.
    EXPECT_EQ(handle(keyEvent(SDL_KEYUP, SDLK_RETURN)), (Lines { "keyup 13" }));
    EXPECT_EQ(handle(keyEvent(SDL_KEYUP, SDLK_LALT)), (Lines { "keyup 308" }));

    // A mode the display refuses announces nothing.
    screen.flags = 0;
    display->refuseModeChange = true;
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, 13)), (Lines { "setFullscreen 1" }));

    // Without left Alt, Return is a key.
    m_port->keysDown = { SDLK_RALT };
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, 13)), (Lines { "keydown 13", "char 13" }));
}

TEST_F(EventTranslation, LeftCtrlIsTheRightButtonAtThePointer)
{
    m_port->mouse = engine::Vector2<int>(5, 6);
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_LCTRL)), (Lines { "rightdown 5,6" }));
    EXPECT_EQ(m_engine.getMousePosition().x, 5);
    EXPECT_EQ(m_engine.getMousePosition().y, 6);
    EXPECT_EQ(m_engine.mouseButtons(), 0u);
    m_port->mouse = engine::Vector2<int>(7, 8);
    EXPECT_EQ(handle(keyEvent(SDL_KEYUP, SDLK_LCTRL)), (Lines { "rightup 7,8" }));
    EXPECT_EQ(m_engine.mouseButtons(), 0u);
    // The right Ctrl key is an ordinary key.
    EXPECT_EQ(handle(keyEvent(SDL_KEYDOWN, SDLK_RCTRL)), (Lines { "keydown 305", "char 0" }));
}

TEST_F(EventTranslation, MouseButtonsAndMotion)
{
    EXPECT_EQ(
        handle(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)), (Lines { "leftdown 10,20" }));
    EXPECT_EQ(m_engine.mouseButtons(), 1u);
    EXPECT_EQ(
        handle(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21)), (Lines { "rightdown 11,21" }));
    EXPECT_EQ(m_engine.mouseButtons(), 3u);

    // Middle button and wheel: the position moves, nothing is sent.
    EXPECT_EQ(handle(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 30, 40)), Lines {});
    EXPECT_EQ(m_engine.getMousePosition().x, 30);
    EXPECT_EQ(m_engine.getMousePosition().y, 40);
    EXPECT_EQ(handle(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 31, 41)), Lines {});
    EXPECT_EQ(m_engine.mouseButtons(), 3u);

    EXPECT_EQ(handle(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 12, 22)), (Lines { "leftup 12,22" }));
    EXPECT_EQ(m_engine.mouseButtons(), 2u);
    EXPECT_EQ(handle(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 13, 23)), (Lines { "rightup 13,23" }));
    EXPECT_EQ(m_engine.mouseButtons(), 0u);

    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 639;
    motion.motion.y = 479;
    EXPECT_EQ(handle(motion), (Lines { "move 639,479" }));
    EXPECT_EQ(m_engine.getMousePosition().x, 639);
    EXPECT_EQ(m_engine.getMousePosition().y, 479);
}

TEST_F(EventTranslation, FocusFollowsTheInputFocusBitOnce)
{
    testsupport::RecordingSoundSystem sound;
    m_engine.setSoundSystem(&sound);

    // The window starts focused: a gain changes nothing.
    EXPECT_EQ(handle(activeEvent(SDL_APPINPUTFOCUS, 1)), Lines {});
    // Visibility alone is not focus.
    EXPECT_EQ(handle(activeEvent(SDL_APPACTIVE, 0)), Lines {});
    EXPECT_FALSE(sound.isMuted());
    // Muted before the application hears of it.
    EXPECT_EQ(handle(activeEvent(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 0)), (Lines { "focus 0 muted" }));
    EXPECT_EQ(handle(activeEvent(SDL_APPINPUTFOCUS, 0)), Lines {});
    EXPECT_EQ(handle(activeEvent(SDL_APPINPUTFOCUS, 1)), (Lines { "focus 1 unmuted" }));

    // Without a sound system the signal still goes out.
    m_engine.setSoundSystem(nullptr);
    EXPECT_EQ(handle(activeEvent(SDL_APPINPUTFOCUS, 0)), (Lines { "focus 0" }));
}

TEST_F(EventTranslation, QuitExposeAndOthers)
{
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    // Without an application the loop still ends.
    EXPECT_EQ(handle(quit, true), Lines {});

    SDL_Event expose {};
    expose.type = SDL_VIDEOEXPOSE;
    EXPECT_EQ(handle(expose), Lines {});
    ASSERT_TRUE(m_engine.openDisplay(false));
    EXPECT_EQ(handle(expose), (Lines { "expose" }));
    // Shown again after being hidden or iconified: the window may have lost
    // its picture as with an expose. Hidden, it has nothing to show.
    EXPECT_EQ(handle(activeEvent(SDL_APPACTIVE, 1)), (Lines { "expose" }));
    EXPECT_EQ(handle(activeEvent(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 1)), (Lines { "expose" }));
    EXPECT_EQ(handle(activeEvent(SDL_APPACTIVE, 0)), Lines {});

    SDL_Event resize {};
    resize.type = SDL_VIDEORESIZE;
    EXPECT_EQ(handle(resize), Lines {});
}

} // namespace
