#include "Korvo/sdldriver/ExternalMode.h"
#include "Korvo/Application.h"
#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/OpenGLDisplay.h"

#include "sdldriver/FakePort.h"
#include "sdldriver/GLFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sdldriver::EngineImpl;
using sdldriver::Pixel;

const Pixel green(0, 255, 0, 255);

// What the hosted applications did; the factory is a plain function, so the
// record is the test's static.
struct HostedRecord {
    std::vector<std::string> calls;
    std::vector<float> steps;
    std::vector<Pixel> drawn;
    int made = 0;
    int fps = 25;
};
HostedRecord* s_record = nullptr;

// An application as a host would run it: it opens the display in
// initEmbedded and fills the frame green.
class HostedApp : public engine::Application, public sigslot::HasSlots {
public:
    void getConfig(engine::EngineConfig& config) override
    {
        config.title = "Hosted";
        config.fps = s_record->fps;
        config.width = 64;
        config.height = 48;
    }
    void init(engine::Engine*) override { s_record->calls.push_back("init"); }
    void initEmbedded(engine::Engine* engine) override
    {
        s_record->calls.push_back("initEmbedded");
        s_record->calls.push_back(engine->openDisplay(false) ? "opened" : "not opened");
        engine->m_updateSignal.connect(this, &HostedApp::onUpdate);
        engine->m_drawSignal.connect(this, &HostedApp::onDraw);
    }
    void embeddedHook() override { }
    void shutdown() override { s_record->calls.push_back("shutdown"); }

    void onUpdate(engine::UpdateContext* context) { s_record->steps.push_back(context->dt); }
    void onDraw(engine::DrawContext* context)
    {
        context->setColor(0, 1, 0, 1);
        context->fillRect(engine::Rect<int>(0, 0, 64, 48));
        s_record->drawn.push_back(testgl::readFrame(64, 48).at(30, 30));
    }
};

engine::Application* makeHostedApp()
{
    ++s_record->made;
    return new HostedApp;
}

// The host: SDL video with its own OpenGL window of 64 x 48.
class ExternalModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESTGL_REQUIRE_X11();
        s_record = &record;
        ASSERT_TRUE(sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_SetVideoMode(64, 48, 0, SDL_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        sdldriver::stopExternal();
        sdldriver::s_externalMode = false;
        SDL_Quit();
        s_record = nullptr;
    }

    // Starts on a clock the test sets, at 1000 ms.
    FakePort* startOnFakeClock()
    {
        auto port = std::make_unique<FakePort>();
        port->time = 1000;
        FakePort* raw = port.get();
        return sdldriver::startExternal(&makeHostedApp, std::move(port)) ? raw : nullptr;
    }

    HostedRecord record;
    SDL_Surface* window = nullptr;
};

TEST_F(ExternalModeTest, StartFramesStopAndASecondStart)
{
    FakePort* port = startOnFakeClock();
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(sdldriver::s_externalMode);
    ASSERT_NE(EngineImpl::s_instance, nullptr);
    EXPECT_EQ(engine::Engine::getInstance(), EngineImpl::s_instance);
    EXPECT_EQ(record.calls, (std::vector<std::string> { "initEmbedded", "opened" }));
    // Started already: nothing new is made.
    EXPECT_TRUE(sdldriver::startExternal(&makeHostedApp));
    EXPECT_EQ(record.made, 1);

    // 25 frames a second: the next frame is due 40 ms after each one
    // starts; a long pause gives one clamped step.
    const struct {
        int64_t now;
        int64_t due;
        float step;
    } frames[] = { { 1010, 1050, 0.01f }, { 1060, 1100, 0.05f }, { 3000, 3040, 0.33f } };
    for (const auto& f : frames) {
        port->time = f.now;
        EXPECT_EQ(sdldriver::runExternalFrame(&makeHostedApp), f.due);
    }
    ASSERT_EQ(record.steps.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(record.steps[i], frames[i].step);
    // Drawn into the host's context; the host's window stayed.
    EXPECT_EQ(record.drawn, std::vector<Pixel>(3, green));
    EXPECT_EQ(SDL_GetVideoSurface(), window);

    sdldriver::stopExternal();
    EXPECT_EQ(record.calls, (std::vector<std::string> { "initEmbedded", "opened", "shutdown" }));
    EXPECT_EQ(EngineImpl::s_instance, nullptr);
    EXPECT_EQ(engine::Engine::getInstance(), nullptr);
    EXPECT_FALSE(sdldriver::s_externalMode);
    // Closing the display left the host's video alone.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), static_cast<Uint32>(SDL_INIT_VIDEO));
    EXPECT_EQ(SDL_GetVideoSurface(), window);
    sdldriver::stopExternal();

    // A second start makes a new engine and application.
    port = startOnFakeClock();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(record.made, 2);
    port->time = 1020;
    EXPECT_EQ(sdldriver::runExternalFrame(&makeHostedApp), 1060);
    EXPECT_EQ(record.drawn.size(), 4u);
    sdldriver::stopExternal();
    EXPECT_EQ(record.calls.back(), "shutdown");
}

TEST_F(ExternalModeTest, AFrameWithoutAnEngineStartsOne)
{
    EXPECT_EQ(sdldriver::runExternalFrame(&makeHostedApp), 1);
    EXPECT_NE(EngineImpl::s_instance, nullptr);
    EXPECT_EQ(record.made, 1);
    EXPECT_TRUE(record.steps.empty());
    EXPECT_GT(sdldriver::runExternalFrame(&makeHostedApp), 1);
    EXPECT_EQ(record.steps.size(), 1u);
}

TEST_F(ExternalModeTest, AnInvalidConfigurationLeavesNoEngine)
{
    record.fps = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sdldriver::startExternal(&makeHostedApp));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "EXCEPTION: Invalid configuration.\n");
    EXPECT_EQ(EngineImpl::s_instance, nullptr);
    EXPECT_EQ(engine::Engine::getInstance(), nullptr);
    // Never started, so never shut down.
    EXPECT_TRUE(record.calls.empty());
    EXPECT_EQ(sdldriver::runExternalFrame(&makeHostedApp), 0);

    record.fps = 25;
    EXPECT_EQ(sdldriver::runExternalFrame(&makeHostedApp), 1);
    EXPECT_EQ(record.calls, (std::vector<std::string> { "initEmbedded", "opened" }));
}

} // namespace
