#include "view/GameScreen.h"

#include "Korvo/Color.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Surface.h"
#include "model/GameGrid.h"
#include "model/IDebugDraw.h"
#include "view/Deco.h"
#include "view/GameTheme.h"
#include "view/SortedContainer.h"

#include <algorithm>
#include <cstdint>

namespace {

const engine::Color kClear(0.0f, 0.0f, 0.0f, 0.0f);

// Everything drawn into the shadow surface lands one more pixel right and
// down, at this opacity.
constexpr float kShadowAlpha = 0.31f;

} // namespace

GameScreen::GameScreen()
    : m_root(new engine::Container())
    , m_sortLayer(new SortedContainer())
{
    setName("GameScreen");
    addChild(m_root.get());
    for (int i = 0; i < kNumLayers; ++i) {
        m_layers[i] = new engine::Container();
        m_layers[i]->setName("Layer " + std::to_string(i));
        m_root->addChild(m_layers[i].get());
    }
    m_sortLayer->setName("SortLayer");
    m_layers[5]->addChild(m_sortLayer.get());
    m_layers[kDebugLayer]->setVisible(false);
}

GameScreen::~GameScreen()
{
    m_gameGrid = nullptr;
    m_theme = nullptr;
    m_layout = nullptr;
    m_floorSurface = nullptr;
    m_shadowSurface = nullptr;
    clearBoard();
}

void GameScreen::draw(engine::DrawContext* dc)
{
    GenericScreen::draw(dc);
    if (!isDebugLayerShown() || m_debugDraws.empty())
        return;
    // A copy: a drawer may leave the list while it draws.
    const std::vector<IDebugDraw*> drawers = m_debugDraws;
    for (IDebugDraw* drawer : drawers) {
        dc->pushState();
        drawer->debugDraw(dc);
        dc->popState();
    }
}

void GameScreen::handleCommand(const std::string& command)
{
    if (command == "toggleDebugLayer") {
        m_layers[kDebugLayer]->setVisible(!isDebugLayerShown());
    } else if (command == "dumpTree") {
        dump(0);
    }
    m_actionSignal.emit(command);
}

bool GameScreen::isDebugLayerShown() const
{
    // The mask says whether it is shown; isVisible also needs something
    // drawable in it.
    return (m_layers[kDebugLayer]->getMask() & engine::COMPONENT_MASK_HIDDEN) == 0;
}

void GameScreen::setGameGrid(GameGrid* grid)
{
    m_gameGrid = grid;
}

void GameScreen::setTheme(GameTheme* theme)
{
    m_theme = theme;
}

engine::Container* GameScreen::getLayer(int index) const
{
    if (index == kSortLayer)
        return m_sortLayer.get();
    if (index < 0 || index >= kNumLayers)
        return nullptr;
    return m_layers[index].get();
}

void GameScreen::addToLayer(int layer, engine::Component* component)
{
    if (engine::Container* container = getLayer(layer))
        container->addChild(component);
}

void GameScreen::resortChild(engine::Component* component)
{
    m_sortLayer->childMoved(component);
}

void GameScreen::setLayersAlpha(int first, int last, float alpha)
{
    first = std::max(first, 0);
    last = std::min(last, kNumLayers - 1);
    for (int i = first; i <= last; ++i)
        m_layers[i]->setAlpha(alpha);
}

void GameScreen::setScrollOffset(const engine::Vector2<float>& offset)
{
    m_root->setPosition(offset);
}

void GameScreen::loadLayout(const std::string& path)
{
    m_sortLayer->removeAllChildren();
    m_layers[0]->removeAllChildren();
    // Someone else may still hold the old layout; its actions stop here.
    if (m_layout)
        m_layout->m_actionSignal.disconnect(this);
    m_layout = new GenericScreen();
    m_layers[0]->addChild(m_layout.get());
    if (!m_layout->load(path)) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf(
                "Game layout %s could not be loaded; the game screen shows no layout\n", path.c_str());
    }
    m_layout->m_actionSignal.connect(this, &GameScreen::handleCommand);
}

void GameScreen::addDebugDraw(IDebugDraw* drawer)
{
    m_debugDraws.push_back(drawer);
}

void GameScreen::removeDebugDraw(IDebugDraw* drawer)
{
    m_debugDraws.erase(std::remove(m_debugDraws.begin(), m_debugDraws.end(), drawer), m_debugDraws.end());
}

void GameScreen::clearBoard()
{
    for (const RefPtr<engine::Image>& image : m_boardImages)
        image->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_boardImages.clear();
    m_layers[2]->removeAllChildren();
    m_layers[1]->removeAllChildren();
}

engine::Image* GameScreen::addBoardImage(int layer, engine::Surface* surface, float x, float y)
{
    RefPtr<engine::Image> image = new engine::Image(surface);
    image->setPosition(x, y);
    m_boardImages.push_back(image);
    addToLayer(layer, image.get());
    return image.get();
}

engine::Surface* GameScreen::requiredImage(const char* name)
{
    engine::Surface* surface = m_theme->getImage(name);
    if (!surface && m_reportedMissing.insert(name).second) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf("Board theme %s lacks the image \"%s\"; the board is drawn without it\n",
                m_theme->getBasePath().c_str(), name);
    }
    return surface;
}

void GameScreen::drawShadow(engine::DrawContext* floor, engine::DrawContext* shadow, engine::Surface* piece,
    engine::Surface* pieceShadow, float x, float y)
{
    if (pieceShadow)
        floor->drawImage(pieceShadow, x, y);
    else if (piece)
        shadow->drawImage(piece, x + 2.0f, y + 2.0f);
}

void GameScreen::bakeWallDecos(
    const DecoList* decos, engine::DrawContext* dc, engine::Surface* filled, float cx, float cy)
{
    if (!decos || !filled)
        return;
    const float halfW = filled->getWidth() * 0.5f;
    const float halfH = filled->getHeight() * 0.5f;
    const engine::Rect<float> cell(cx - halfW, cy - halfH, cx + halfW, cy + halfH);
    for (const RefPtr<Deco>& deco : *decos) {
        if (!deco->isWallDeco() || deco->isPlaced())
            continue;
        engine::Surface* surface = deco->getSurface();
        if (!surface)
            continue;
        const engine::Vector2<float>& pos = deco->getPosition();
        const float w = surface->getWidth() * 0.5f;
        const float h = surface->getHeight() * 0.5f;
        if (pos.x - w >= cell.left && pos.y - h >= cell.top && pos.x + w <= cell.right
            && pos.y + h <= cell.bottom) {
            deco->setPlaced(true);
            dc->drawImage(surface, pos.x - cell.left, pos.y - cell.top);
        }
    }
}

// What one build of the board works with: the grid's measures, the theme's
// backgrounds and the two draw contexts into the board surfaces.
struct GameScreen::BoardBuild {
    engine::Engine* engine = nullptr;
    GameGrid* grid = nullptr;
    GameTheme* theme = nullptr;
    const DecoList* decos = nullptr;
    int cols = 0;
    int rows = 0;
    int cs = 0;
    int ox = 0;
    int oy = 0;
    engine::Surface* themeBg = nullptr;
    engine::Surface* underBg = nullptr;
    RefPtr<engine::DrawContext> floor;
    RefPtr<engine::DrawContext> shadow;

    engine::Rect<int> cellSquare(int c, int r) const
    {
        return engine::Rect<int>(c * cs + ox, r * cs + oy, (c + 1) * cs + ox, (r + 1) * cs + oy);
    }
    float intCentreX(int c) const { return static_cast<float>(c * cs + ox + cs / 2); }
    float intCentreY(int r) const { return static_cast<float>(r * cs + oy + cs / 2); }
    // A cell beyond the border counts as open ground: the border walls stand
    // beside it.
    bool enclosedCell(int c, int r) const
    {
        const engine::Vector2<int> cell(c, r);
        return grid->isInside(cell) && grid->isEnclosed(cell);
    }
};

// The theme's pictures of the walls, the filled cells and the edges' marks.
struct GameScreen::WallPictures {
    engine::Surface* filledTile = nullptr;
    engine::Surface* filledTileA = nullptr;
    engine::Surface* filledTileS = nullptr;
    engine::Surface* vWall = nullptr;
    engine::Surface* hWall = nullptr;
    engine::Surface* vWallS = nullptr;
    engine::Surface* hWallS = nullptr;
    engine::Surface* oneWayEast = nullptr;
    engine::Surface* oneWayWest = nullptr;
    engine::Surface* oneWaySouth = nullptr;
    engine::Surface* oneWayNorth = nullptr;
    engine::Surface* vReveal = nullptr;
    engine::Surface* hReveal = nullptr;
};

void GameScreen::buildBoard(const DecoList* decos)
{
    BoardBuild build;
    build.decos = decos;
    if (!beginBoard(build))
        return;
    drawBackgrounds(build);
    drawFloorTiles(build);
    layPlainDecos(build);
    buildWalls(build);
    placePosts(build);
    placeLooseWallDecos(build);
    castShadows(build);
    placeFloor(build);
}

bool GameScreen::beginBoard(BoardBuild& build)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!m_theme || !m_gameGrid) {
        // The level was loaded without a theme to draw it with.
        if (m_gameGrid && engine)
            engine->errorPrintf("The board has no theme to be drawn with; it is not drawn\n");
        return false;
    }
    GameGrid* grid = m_gameGrid.get();
    m_reportedMissing.clear();

    // 1. The previous board goes.
    clearBoard();
    m_layers[2]->setPosition(0.0f, 0.0f);

    const int cols = grid->getNumCols();
    const int rows = grid->getNumRows();
    const int cs = grid->getCellSize();
    const int ox = grid->getGridOffset().x;
    const int oy = grid->getGridOffset().y;
    // The sizes come from the level file: checked before they size a surface.
    const int64_t wideWidth = int64_t(cols) * cs + 2 * int64_t(ox);
    const int64_t wideHeight = int64_t(rows) * cs + 2 * int64_t(oy);
    if (cols <= 0 || rows <= 0 || cs <= 0)
        return false;
    if (wideWidth <= 0 || wideHeight <= 0 || wideWidth > kMaxBoardSide || wideHeight > kMaxBoardSide || ox < 0
        || oy < 0) {
        engine->errorPrintf(
            "The board of %d x %d cells of %d pixels at (%d, %d) does not fit in %d x %d pixels; "
            "it is not drawn\n",
            cols, rows, cs, ox, oy, kMaxBoardSide, kMaxBoardSide);
        return false;
    }
    const int width = static_cast<int>(wideWidth);
    const int height = static_cast<int>(wideHeight);

    // 2. The two board surfaces, made again for a board of another size so
    // that a larger level is never cut off.
    auto sized = [width, height](engine::Surface* surface) {
        return surface && surface->getWidth() == width && surface->getHeight() == height;
    };
    if (!sized(m_floorSurface.get()))
        m_floorSurface = engine->createSurface(width, height);
    if (!sized(m_shadowSurface.get()))
        m_shadowSurface = engine->createSurface(width, height);
    m_floorSurface->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
    m_shadowSurface->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
    build.floor = engine->createDrawContext(m_floorSurface.get());
    build.shadow = engine->createDrawContext(m_shadowSurface.get());
    // Whatever is drawn into the shadow comes out black with its own alpha.
    build.shadow->setColorMode(engine::COLORMODE_TINT);
    build.shadow->setColor(-1.0f, -1.0f, -1.0f, 1.0f);
    m_floorSurface->fill(kClear);
    m_shadowSurface->fill(kClear);

    build.engine = engine;
    build.grid = grid;
    build.theme = m_theme.get();
    build.cols = cols;
    build.rows = rows;
    build.cs = cs;
    build.ox = ox;
    build.oy = oy;
    return true;
}

void GameScreen::drawBackgrounds(BoardBuild& build)
{
    // 3. Backgrounds: the chapter's backdrop around the board goes over the
    // layout's common one, under everything else.
    GameTheme* theme = build.theme;
    if (engine::Surface* backdrop = theme->getImage("gameBackdrop")) {
        backdrop->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
        addBoardImage(1, backdrop, 0.0f, 0.0f);
    }
    build.themeBg = theme->getImage("themeBg");
    build.underBg = theme->getImage("underBg");
    if (build.themeBg) {
        build.themeBg->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
        build.floor->drawImage(build.themeBg, 0.0f, 0.0f);
    }
    if (build.underBg)
        build.underBg->setPivotMode(engine::Surface::PIVOT_TOPLEFT);
}

void GameScreen::drawFloorTiles(BoardBuild& build)
{
    // 4. Floor tiles; see-through tiles show the under-background instead.
    GameTheme* theme = build.theme;
    for (int c = build.cols - 1; c >= 0; --c) {
        for (int r = 0; r < build.rows; ++r) {
            const int tile = build.grid->getFloorTile(engine::Vector2<int>(c, r));
            if (build.themeBg && tile == 0)
                continue;
            if (!theme->isAltFloorTile(tile)) {
                if (engine::Surface* image = theme->getFloorTile(tile))
                    build.floor->drawImage(image, build.intCentreX(c), build.intCentreY(r));
                continue;
            }
            if (!build.underBg)
                continue;
            RefPtr<engine::Surface> piece = build.engine->createSurface(build.cs, build.cs);
            piece->fill(kClear);
            {
                RefPtr<engine::DrawContext> pieceDc = build.engine->createDrawContext(piece.get());
                pieceDc->drawImage(build.underBg, build.cellSquare(c, r), 0.0f, 0.0f);
            }
            piece->setPivotMode(engine::Surface::PIVOT_CENTER);
            piece->setAlphaMode(engine::Surface::ALPHA_NONE, 255);
            addBoardImage(1, piece.get(), build.intCentreX(c), build.intCentreY(r));
        }
    }
}

void GameScreen::layPlainDecos(BoardBuild& build)
{
    // 5. Plain decorations lie on the floor; wall decorations wait for the
    // filled cells.
    if (!build.decos)
        return;
    for (const RefPtr<Deco>& deco : *build.decos) {
        if (deco->isWallDeco()) {
            deco->setPlaced(false);
            continue;
        }
        if (engine::Surface* surface = deco->getSurface())
            build.floor->drawImage(surface, deco->getPosition().x, deco->getPosition().y);
        deco->setPlaced(true);
    }
}

void GameScreen::buildWalls(BoardBuild& build)
{
    // 6. Walls, filled cells and the border.
    GameTheme* theme = build.theme;
    WallPictures pictures;
    pictures.filledTile = requiredImage("filledTile");
    pictures.filledTileA = theme->getImage("filledTileA");
    pictures.filledTileS = theme->getImage("filledTileS");
    pictures.vWall = requiredImage("vWallSegment");
    pictures.hWall = requiredImage("hWallSegment");
    pictures.vWallS = theme->getImage("vWallSegmentS");
    pictures.hWallS = theme->getImage("hWallSegmentS");
    pictures.oneWayEast = requiredImage("oneWayEast");
    pictures.oneWayWest = requiredImage("oneWayWest");
    pictures.oneWaySouth = requiredImage("oneWaySouth");
    pictures.oneWayNorth = requiredImage("oneWayNorth");
    pictures.vReveal = theme->getImage("vWallSecretReveal");
    pictures.hReveal = theme->getImage("hWallSecretReveal");

    for (int c = build.cols - 1; c >= 0; --c) {
        for (int r = 0; r < build.rows; ++r) {
            const bool enclosed = build.enclosedCell(c, r);
            if (enclosed)
                buildFilledCell(build, pictures, c, r);
            else
                drawCellEdges(build, pictures, c, r);
            drawBorderSegments(build, pictures, c, r, enclosed);
        }
    }
}

void GameScreen::buildFilledCell(BoardBuild& build, const WallPictures& pictures, int c, int r)
{
    const int cs = build.cs;
    const float cx = cs * c + build.ox + cs * 0.5f;
    const float cy = cs * r + build.oy + cs * 0.5f;
    const int tile = build.grid->getFloorTile(engine::Vector2<int>(c, r));
    engine::Surface* image = build.theme->isAltFloorTile(tile) && pictures.filledTileA ? pictures.filledTileA
                                                                                       : pictures.filledTile;
    if (!image)
        return;
    const int w = image->getWidth();
    const int h = image->getHeight();
    RefPtr<engine::Surface> block = build.engine->createSurface(w, h);
    block->setPivotMode(engine::Surface::PIVOT_CENTER);
    block->setAlphaMode(engine::Surface::ALPHA_BLEND, 255);
    block->fill(kClear);
    {
        RefPtr<engine::DrawContext> blockDc = build.engine->createDrawContext(block.get());
        blockDc->drawImage(image, w * 0.5f, h * 0.5f);
        bakeWallDecos(build.decos, blockDc.get(), image, cx, cy);
    }
    addBoardImage(kSortLayer, block.get(), cx, cy);
    if (pictures.filledTileS)
        build.floor->drawImage(pictures.filledTileS, cx, cy);
    else
        build.shadow->drawImage(block.get(), cx + 2.0f, cy + 2.0f);
}

void GameScreen::drawCellEdges(BoardBuild& build, const WallPictures& pictures, int c, int r)
{
    const int cs = build.cs;
    const engine::Vector2<int> cell(c, r);
    const int east = build.grid->getEdgeType(cell, engine::Vector2<int>(c + 1, r));
    if (east != EDGE_OPEN && !build.enclosedCell(c + 1, r))
        drawEdge(build, east, static_cast<float>(cs * (c + 1) + build.ox), cs * r + cs * 0.5f + build.oy,
            { pictures.vWall, pictures.vWallS, pictures.oneWayEast, pictures.oneWayWest, pictures.vReveal });
    const int south = build.grid->getEdgeType(cell, engine::Vector2<int>(c, r + 1));
    if (south != EDGE_OPEN && !build.enclosedCell(c, r + 1))
        drawEdge(build, south, cs * c + cs * 0.5f + build.ox, static_cast<float>(cs * (r + 1) + build.oy),
            { pictures.hWall, pictures.hWallS, pictures.oneWaySouth, pictures.oneWayNorth,
                pictures.hReveal });
}

void GameScreen::drawEdge(BoardBuild& build, int type, float x, float y, const EdgePictures& pictures)
{
    engine::Surface* mark = nullptr;
    switch (type) {
    case EDGE_WALL:
    case EDGE_SECRET_HIDDEN:
        if (pictures.wall) {
            addBoardImage(kSortLayer, pictures.wall, x, y);
            drawShadow(build.floor.get(), build.shadow.get(), pictures.wall, pictures.wallS, x, y);
        }
        return;
    case EDGE_ONE_WAY:
        mark = pictures.arrowWith;
        break;
    case EDGE_ONE_WAY_BACK:
        mark = pictures.arrowAgainst;
        break;
    case EDGE_SECRET_REVEALED:
        mark = pictures.reveal;
        break;
    default:
        return;
    }
    if (mark)
        build.floor->drawImage(mark, x, y);
}

void GameScreen::drawBorderSegments(
    BoardBuild& build, const WallPictures& pictures, int c, int r, bool enclosed)
{
    // The top and left borders: a flat copy under the floor's edge, and a
    // standing one beside every open cell.
    const int cs = build.cs;
    if (r == 0 && pictures.hWall) {
        const float x = static_cast<float>(cs / 2 + cs * c + build.ox);
        const float y = static_cast<float>(build.oy);
        addBoardImage(2, pictures.hWall, x, y);
        drawShadow(build.floor.get(), build.shadow.get(), pictures.hWall, pictures.hWallS, x, y);
        if (!enclosed)
            addBoardImage(kSortLayer, pictures.hWall, x, y);
    }
    if (c == 0 && pictures.vWall) {
        const float x = static_cast<float>(build.ox);
        const float y = static_cast<float>(r * cs + cs / 2 + build.oy);
        addBoardImage(2, pictures.vWall, x, y);
        drawShadow(build.floor.get(), build.shadow.get(), pictures.vWall, pictures.vWallS, x, y);
        if (!enclosed)
            addBoardImage(kSortLayer, pictures.vWall, x, y);
    }
}

void GameScreen::placePosts(BoardBuild& build)
{
    // 7. Posts at every corner; a short one where nothing meets.
    engine::Surface* post = requiredImage("wallPost");
    engine::Surface* shortPost = build.theme->getImage("wallPostShort");
    GameGrid* grid = build.grid;
    auto open = [grid](int c0, int r0, int c1, int r1) {
        return grid->getEdgeType(engine::Vector2<int>(c0, r0), engine::Vector2<int>(c1, r1)) == EDGE_OPEN;
    };
    const int rows = build.rows;
    const int cols = build.cols;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const bool inner = r > 0 && r < rows && c > 0 && c < cols;
            const bool isShort = shortPost && inner && open(c - 1, r - 1, c - 1, r)
                && open(c - 1, r - 1, c, r - 1) && open(c - 1, r, c, r) && open(c, r - 1, c, r);
            engine::Surface* image = isShort ? shortPost : post;
            if (!image)
                continue;
            const float x = static_cast<float>(build.cs * c + build.ox);
            const float y = static_cast<float>(build.cs * r + build.oy);
            addBoardImage(kSortLayer, image, x, y);
            const float offset = isShort ? 1.0f : 2.0f;
            build.shadow->drawImage(image, x + offset, y + offset);
        }
    }
}

void GameScreen::placeLooseWallDecos(BoardBuild& build)
{
    // 9. Wall decorations that no filled cell took stand on their own.
    if (!build.decos)
        return;
    for (const RefPtr<Deco>& deco : *build.decos) {
        if (!deco->isWallDeco() || deco->isPlaced())
            continue;
        deco->setPlaced(true);
        addBoardImage(7, deco->getSurface(), deco->getPosition().x, deco->getPosition().y);
    }
}

void GameScreen::castShadows(BoardBuild& build)
{
    // 10. The shadows go onto the floor.
    m_shadowSurface->setAlphaMode(engine::Surface::ALPHA_BLEND, 255);
    build.floor->pushState();
    build.floor->setAlpha(kShadowAlpha);
    build.floor->drawImage(m_shadowSurface.get(), 1.0f, 1.0f);
    build.floor->popState();
}

void GameScreen::placeFloor(BoardBuild& build)
{
    // 11. The floor: whole, or cut per cell over the under-background.
    m_floorSurface->setAlphaMode(engine::Surface::ALPHA_NONE, 255);
    if (build.underBg && build.theme->hasAltFloorTiles()) {
        for (int c = build.cols - 1; c >= 0; --c) {
            for (int r = 0; r < build.rows; ++r) {
                RefPtr<engine::Surface> piece = build.engine->createSurface(build.cs, build.cs);
                piece->fill(kClear);
                {
                    RefPtr<engine::DrawContext> pieceDc = build.engine->createDrawContext(piece.get());
                    pieceDc->drawImage(m_floorSurface.get(), build.cellSquare(c, r), 0.0f, 0.0f);
                }
                piece->setPivotMode(engine::Surface::PIVOT_CENTER);
                const bool seeThrough
                    = build.theme->isAltFloorTile(build.grid->getFloorTile(engine::Vector2<int>(c, r)));
                piece->setAlphaMode(
                    seeThrough ? engine::Surface::ALPHA_BLEND : engine::Surface::ALPHA_NONE, 255);
                addBoardImage(2, piece.get(), build.intCentreX(c), build.intCentreY(r));
            }
        }
        return;
    }
    // Without a theme background the floor keeps clear margins and gaps,
    // which must show the play screen's backdrop: copied opaquely they would
    // come out black.
    if (!build.themeBg)
        m_floorSurface->setAlphaMode(engine::Surface::ALPHA_BLEND, 255);
    RefPtr<engine::Image> whole = new engine::Image(m_floorSurface.get());
    whole->setPosition(0.0f, 0.0f);
    m_layers[2]->addChild(whole.get());
}
