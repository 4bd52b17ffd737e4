#pragma once

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/GenericScreen.h"
#include "model/GameGrid.h"

#include <set>
#include <string>
#include <vector>

namespace engine {
class DrawContext;
class Surface;
} // namespace engine

class Deco;
class GameTheme;
class IDebugDraw;
class SortedContainer;

// The screen a level is played on. Its content is a fixed stack of numbered
// layers under one root container, plus the depth-sorted layer inside layer
// 5 for everything that stands on the board. Game objects, effects, titles
// and the HUD are put on it by layer number; the board itself is built here
// from the grid and the level theme.
//
// Layer roles: 0 the game layout; 1 under-background pieces; 2 the floor;
// 3, 6 and 12 the level editor's; 4 flat objects (homes, warp holes, ...);
// 5 the sort layer, then spawn effects; 7 loose wall decorations and small
// flying things; 8 effects; 9 the HUD; 10 score splats; 11 titles; 13 the
// hidden debug layer. Index 15 names the sort layer; there is no 14.
class GameScreen : public GenericScreen {
public:
    static constexpr int kNumLayers = 14;
    static constexpr int kDebugLayer = 13;
    static constexpr int kSortLayer = 15;
    // Largest board surface side, in pixels; a larger board is not drawn.
    static constexpr int kMaxBoardSide = GameGrid::kMaxBoardSide;

    using DecoList = std::vector<RefPtr<Deco>>;

    GameScreen();
    ~GameScreen() override;

    // The root's layers, then the debug drawers while the debug layer shows.
    void draw(engine::DrawContext* dc) override;

    // "toggleDebugLayer" shows or hides the debug layer, "dumpTree" dumps the
    // screen's tree to the debug output; every command, those included, is
    // then sent on the screen's action signal.
    virtual void handleCommand(const std::string& command);
    bool isDebugLayerShown() const;

    void setGameGrid(GameGrid* grid);
    void setTheme(GameTheme* theme);
    GameGrid* getGameGrid() const { return m_gameGrid.get(); }
    GameTheme* getTheme() const { return m_theme.get(); }

    // 0 to 13 a numbered layer, 15 the sort layer; null for anything else.
    engine::Container* getLayer(int index) const;
    // Appends to a numbered layer or sorts into the sort layer; nothing for
    // another index.
    void addToLayer(int layer, engine::Component* component);
    // Puts a component of the sort layer that has moved back in order.
    void resortChild(engine::Component* component);
    // Opacity of the layers first to last (clamped to 0..13).
    void setLayersAlpha(int first, int last, float alpha);
    // Moves everything the screen draws (screen shake).
    void setScrollOffset(const engine::Vector2<float>& offset);

    // Empties the sort layer and layer 0, then loads the file into a new
    // layout on layer 0, whose actions come to handleCommand. A file that
    // does not load is reported and leaves the layout empty.
    void loadLayout(const std::string& path);
    GenericScreen* getLayout() const { return m_layout.get(); }

    // Drawers are not held; the same one may be added more than once.
    void addDebugDraw(IDebugDraw* drawer);
    // Removes every entry of the drawer; nothing when it is not there.
    void removeDebugDraw(IDebugDraw* drawer);
    const std::vector<IDebugDraw*>& getDebugDraws() const { return m_debugDraws; }

    // Builds the board of the grid in the theme: the flat parts baked into
    // one floor surface on layer 2 (per cell over the under-background when
    // the theme has see-through tiles), the standing parts (walls, filled
    // cells, posts) as images of the sort layer. Removes the previous board
    // first. The decorations' placed flags are recomputed; the list is not
    // kept. Without a grid or a theme nothing is built. A board whose pixel
    // size the level gives beyond kMaxBoardSide (or with a negative offset)
    // is reported and left empty.
    void buildBoard(const DecoList* decos);
    void buildBoard(const DecoList& decos) { buildBoard(&decos); }
    // Bakes the wall decorations not yet placed that lie inside the filled
    // cell centred on (cx, cy) into its surface through dc.
    void bakeWallDecos(
        const DecoList* decos, engine::DrawContext* dc, engine::Surface* filled, float cx, float cy);
    // Takes every board image out of its layer at the layer's next update
    // and empties layers 2 and 1.
    void clearBoard();

    SortedContainer* getSortLayer() const { return m_sortLayer.get(); }
    engine::Container* getRoot() const { return m_root.get(); }
    const std::vector<RefPtr<engine::Image>>& getBoardImages() const { return m_boardImages; }
    engine::Surface* getFloorSurface() const { return m_floorSurface.get(); }
    engine::Surface* getShadowSurface() const { return m_shadowSurface.get(); }

private:
    struct BoardBuild;
    struct WallPictures;
    // What an edge may show: a standing segment with its shadow, the one-way
    // arrows with and against the reading, a revealed secret wall's mark.
    struct EdgePictures {
        engine::Surface* wall;
        engine::Surface* wallS;
        engine::Surface* arrowWith;
        engine::Surface* arrowAgainst;
        engine::Surface* reveal;
    };

    // The steps of buildBoard, in order.
    // Clears the previous board and readies the two board surfaces; false,
    // building nothing, without a grid and a theme or for a board too large.
    bool beginBoard(BoardBuild& build);
    // The chapter's backdrop, and the theme background into the floor.
    void drawBackgrounds(BoardBuild& build);
    // The floor tiles, and the under-background's pieces under see-through
    // ones.
    void drawFloorTiles(BoardBuild& build);
    // Plain decorations into the floor; wall decorations marked not placed.
    void layPlainDecos(BoardBuild& build);
    // Filled cells, walls and one-way marks cell by cell, and the top and
    // left borders.
    void buildWalls(BoardBuild& build);
    // An enclosed cell's block, with the wall decorations inside it baked in,
    // and its shadow.
    void buildFilledCell(BoardBuild& build, const WallPictures& pictures, int c, int r);
    // The east and south edges of a cell that is not enclosed.
    void drawCellEdges(BoardBuild& build, const WallPictures& pictures, int c, int r);
    // One edge by its type: a standing segment, a one-way arrow or a revealed
    // mark; nothing for an open or closed edge.
    void drawEdge(BoardBuild& build, int type, float x, float y, const EdgePictures& pictures);
    // Border segments of a cell in the top row or the left column.
    void drawBorderSegments(BoardBuild& build, const WallPictures& pictures, int c, int r, bool enclosed);
    // A post at every corner, a short one where four open edges meet.
    void placePosts(BoardBuild& build);
    // Wall decorations that no filled cell took, on layer 7.
    void placeLooseWallDecos(BoardBuild& build);
    // The shadow surface onto the floor, faint and one pixel off.
    void castShadows(BoardBuild& build);
    // The floor on layer 2: whole, or cut per cell over the under-background.
    void placeFloor(BoardBuild& build);

    // A new image of the surface at (x, y), remembered as a board image.
    engine::Image* addBoardImage(int layer, engine::Surface* surface, float x, float y);
    // The theme's image, or null after one report per build of a required
    // one that is missing.
    engine::Surface* requiredImage(const char* name);
    // Draws a standing piece's shadow: its "S" image into the floor when the
    // theme has one, else the piece itself into the shadow surface, offset.
    void drawShadow(engine::DrawContext* floor, engine::DrawContext* shadow, engine::Surface* piece,
        engine::Surface* pieceShadow, float x, float y);

    RefPtr<GameGrid> m_gameGrid;
    RefPtr<GenericScreen> m_layout;
    RefPtr<engine::Container> m_root;
    RefPtr<SortedContainer> m_sortLayer;
    RefPtr<engine::Container> m_layers[kNumLayers];
    RefPtr<engine::Surface> m_floorSurface;
    RefPtr<engine::Surface> m_shadowSurface;
    std::vector<RefPtr<engine::Image>> m_boardImages;
    RefPtr<GameTheme> m_theme;
    std::vector<IDebugDraw*> m_debugDraws;
    // The required images already reported missing in this build.
    std::set<std::string> m_reportedMissing;
};
