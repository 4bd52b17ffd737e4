// A whole game frame of 640 x 480: a 12 x 10 board of the base theme built
// by the game screen, 30 sprites moving through the sort layer (re-sorted as
// they move), two particle systems and a HUD-like panel of pictures and
// changing text, updated and drawn as the game's frame loop does. Three
// ways: the software renderer into a surface in memory (the renderer alone),
// the software renderer into a window with each frame presented, and OpenGL
// into a window. The windows need an X display (run under xvfb-run); without
// one those two report an error and the first still runs.
//
// The figure to quote is the time per iteration (one frame), in ms.

#include "ArchiveWriter.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sdldriver/EngineImpl.h"
#include "Korvo/sdldriver/OpenGLImpl.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/TextItem.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using V2i = engine::Vector2<int>;

constexpr int kCols = 12;
constexpr int kRows = 10;
constexpr int kSprites = 30;
constexpr float kStep = 1.0f / 30.0f;

// The engines with the game's configuration block.
template <class Base> class FrameEngine : public Base {
public:
    FrameEngine()
    {
        this->m_config.title = "Frame benchmark";
        this->m_config.fps = 30;
        this->m_config.width = 640;
        this->m_config.height = 480;
    }
};

// A maze with about a third of the edges walled, a few one-way edges, a
// revealed secret wall and two closed cells, as levels have them.
RefPtr<GameGrid> makeBoard()
{
    RefPtr<GameGrid> grid = new GameGrid();
    grid->init(kCols, kRows, 40, V2i(6, 6));
    std::mt19937 rng(12345u);
    for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const unsigned roll = rng() % 100;
            grid->getVEdge(V2i(c, r))->setType(roll < 30 ? EDGE_WALL : roll < 33 ? EDGE_ONE_WAY : EDGE_OPEN);
            grid->getHEdge(V2i(c, r))->setType(rng() % 100 < 30 ? EDGE_WALL : EDGE_OPEN);
            grid->setFloorTile(V2i(c, r), static_cast<int>(rng() % 3));
        }
    }
    for (const V2i cell : { V2i(3, 3), V2i(8, 6) }) {
        grid->setEdgeType(cell, cell + V2i(1, 0), EDGE_WALL);
        grid->setEdgeType(cell, cell + V2i(-1, 0), EDGE_WALL);
        grid->setEdgeType(cell, cell + V2i(0, 1), EDGE_WALL);
        grid->setEdgeType(cell, cell + V2i(0, -1), EDGE_WALL);
    }
    grid->getHEdge(V2i(5, 5))->setType(EDGE_SECRET_REVEALED);
    return grid;
}

// A small archive with a spark effect drawn with the base theme's floor tiles.
std::string writeEffectArchive()
{
    const fs::path path = fs::temp_directory_path() / "wobbadoo-frame-bench.rzq";
    const std::string xml
        = "<particleSystem><particleStream emitRate='40' maxParticles='60'>"
          "<velocity startX='-40,40' startY='-60,-20'/><particleLife lifeTime='0.8,1.2'/>"
          "<scale startScale='0.3,0.4' endScale='0.05,0.1'/><opacity startOp='1,1' endOp='0,0'/>"
          "<resource path='res/Themes/base/floorTile'/></particleStream></particleSystem>";
    rzqpack::ArchiveWriter writer(path.string());
    writer.addEntry("fx/sparks.xml", xml.data(), xml.size());
    writer.commit();
    return path.string();
}

// Everything one frame shows, built on the engine that is current.
struct Frame : sigslot::HasSlots {
    Frame()
    {
        engine::Engine* engine = engine::Engine::getInstance();
        theme->load("res/Themes/baseTheme.xml");
        grid = makeBoard();
        screen->setGameGrid(grid);
        screen->setTheme(theme);
        screen->buildBoard(nullptr);

        std::mt19937 rng(99u);
        const char* pictures[] = { "warpHoleBase", "playerSpawner" };
        for (int i = 0; i < kSprites; ++i) {
            RefPtr<engine::Image> sprite = new engine::Image(theme->getImage(pictures[i % 2]));
            sprite->setName(i < 6 ? "foregroundCharacter" : "backgroundCharacter");
            sprite->setPosition(26.0f + 40.0f * static_cast<float>(rng() % kCols),
                26.0f + 40.0f * static_cast<float>(rng() % kRows));
            screen->addToLayer(GameScreen::kSortLayer, sprite);
            sprites.push_back(sprite);
            phases.push_back(static_cast<float>(rng() % 628) / 100.0f);
        }
        for (int i = 0; i < 2; ++i) {
            RefPtr<ParticleSystem> sparks = new ParticleSystem();
            sparks->load("fx/sparks.xml");
            sparks->setPosition(120.0f + 240.0f * i, 200.0f);
            sparks->start();
            sparks->advance(1.0f);
            screen->addToLayer(8, sparks);
            effects.push_back(sparks);
        }

        // The HUD column: a panel, a portrait, five letters and four texts
        // that change every frame.
        RefPtr<engine::Container> hud = new engine::Container();
        hud->setPosition(492.0f, 0.0f);
        screen->addToLayer(9, hud);
        RefPtr<engine::Image> panel = new engine::Image(engine->getImage("res/menuAssets/dialogPanel.png"));
        panel->setSourceRect(engine::Rect<int>(0, 0, 148, 400));
        panel->setUseSourceRect(true);
        hud->addChild(panel);
        RefPtr<engine::Image> portrait = new engine::Image(theme->getImage("playerSpawner"));
        portrait->setPosition(74.0f, 420.0f);
        hud->addChild(portrait);
        for (int i = 0; i < 5; ++i) {
            RefPtr<engine::Image> letter = new engine::Image(theme->getImage("oneWayEast"));
            letter->setPosition(20.0f + 26.0f * i, 300.0f);
            hud->addChild(letter);
        }
        const char* fonts[] = { "res/fonts/menuButton.xml", "res/fonts/menuText.xml",
            "res/fonts/ArialNarrow14.xml", "res/fonts/splat.xml" };
        for (int i = 0; i < 4; ++i) {
            RefPtr<TextItem> text = new TextItem();
            text->setFont(fonts[i]);
            text->setPosition(74.0f, 40.0f + 50.0f * i);
            text->setXAlign(engine::ALIGN_CENTER);
            hud->addChild(text);
            texts.push_back(text);
        }
    }

    ~Frame() { screen->clearBoard(); }

    // One frame's update: sprites walk and are re-sorted, the HUD counts,
    // the particles run.
    void update()
    {
        time += kStep;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const float phase = phases[i] + time;
            engine::Vector2<float> p = sprites[i]->getPosition();
            if (i % 2 == 0)
                p.x = 246.0f + 220.0f * std::sin(phase * 0.7f);
            else
                p.y = 206.0f + 180.0f * std::sin(phase * 0.9f);
            sprites[i]->setPosition(p);
            screen->resortChild(sprites[i]);
        }
        ++score;
        texts[0]->setNumberPadded(static_cast<uint32_t>(score * 10), 1);
        texts[1]->setString("Level " + std::to_string(score % 30));
        texts[2]->setNumber(score % 100, "x");
        texts[3]->setTime(score / 30, false);
        engine::UpdateContext context;
        context.dt = kStep;
        screen->update(&context);
    }

    void draw(engine::DrawContext* dc)
    {
        dc->pushState();
        screen->applyDrawState(dc);
        screen->draw(dc);
        dc->popState();
    }

    RefPtr<GameTheme> theme = new GameTheme();
    RefPtr<GameGrid> grid;
    RefPtr<GameScreen> screen = new GameScreen();
    std::vector<RefPtr<engine::Image>> sprites;
    std::vector<float> phases;
    std::vector<RefPtr<ParticleSystem>> effects;
    std::vector<RefPtr<TextItem>> texts;
    float time = 0.0f;
    int score = 0;
};

// What the frame holds, so that a frame of missing pictures is not timed
// unnoticed.
void countContent(const Frame& frame, benchmark::State& state)
{
    int pictured = 0;
    for (const RefPtr<engine::Image>& sprite : frame.sprites)
        pictured += sprite->getSurface() != nullptr;
    state.counters["boardImages"] = static_cast<double>(frame.screen->getBoardImages().size());
    state.counters["sprites"] = pictured;
    // Every component below the effects: their streams and particles.
    std::function<int(const engine::Container*)> count = [&](const engine::Container* c) {
        int n = 0;
        for (engine::Component* child : c->getChildren()) {
            ++n;
            if (auto* inner = dynamic_cast<const engine::Container*>(child))
                n += count(inner);
        }
        return n;
    };
    state.counters["effectParts"] = count(frame.effects[0]) + count(frame.effects[1]);
}

bool mount(engine::Engine& engine, benchmark::State& state)
{
    if (!engine.addArchive(WOBBADOO_ARCHIVE) || !engine.addArchive(writeEffectArchive().c_str())) {
        state.SkipWithError("the data archive is missing: build the gamedata target");
        return false;
    }
    return true;
}

void BM_FrameSoftwareInMemory(benchmark::State& state)
{
    FrameEngine<sdldriver::EngineImpl> engine;
    if (!mount(engine, state))
        return;
    {
        Frame frame;
        RefPtr<engine::Surface> target = engine.createSurface(640, 480);
        RefPtr<engine::DrawContext> dc = engine.createDrawContext(target);
        for (auto _ : state) {
            frame.update();
            frame.draw(dc);
        }
        countContent(frame, state);
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

template <class EngineType> void windowFrames(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!sdldriver::startVideo(SDL_INIT_NOPARACHUTE)) {
        state.SkipWithError("SDL video does not start");
        return;
    }
    {
        FrameEngine<EngineType> engine;
        if (engine.openDisplay(false) && mount(engine, state)) {
            {
                Frame frame;
                engine.m_drawSignal.connect(&frame, &Frame::draw);
                for (auto _ : state) {
                    frame.update();
                    engine.draw();
                }
                countContent(frame, state);
            }
            state.counters["fps"]
                = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        } else if (!engine.getDisplay()) {
            state.SkipWithError("the window does not open");
        }
        if (engine.getDisplay())
            engine.getDisplay()->close();
    }
    SDL_Quit();
}

void BM_FrameSoftwareWindow(benchmark::State& state)
{
    windowFrames<sdldriver::EngineImpl>(state);
}

void BM_FrameOpenGLWindow(benchmark::State& state)
{
    windowFrames<sdldriver::OpenGLImpl>(state);
}

// Fixed counts: each run builds its engine and board once.
BENCHMARK(BM_FrameSoftwareInMemory)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSoftwareWindow)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOpenGLWindow)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
