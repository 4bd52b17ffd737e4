#include "editor/EditorScreen.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Font.h"
#include "Korvo/Surface.h"
#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/RectangleItem.h"
#include "KorvoShared/TextItem.h"
#include "editor/EditorRules.h"
#include "editor/IEditorActions.h"
#include "model/GameGrid.h"
#include "view/GameTheme.h"
#include "view/SortedContainer.h"

#include <algorithm>

namespace {

const char* const kVoidOverlayImage = "res/themes/Editor/editVoidOverlay.jpg";
// The screen's ground under the board and the panel.
const engine::Color kBackdropColour(0.11f, 0.13f, 0.11f, 1.0f);
// The game's screen, for an engine that has no display yet.
constexpr int kMinBackdropWidth = 640;
constexpr int kMinBackdropHeight = 480;
// The status line's top: a few pixels under the board, never below the
// screen's last line of text.
constexpr int kStatusGap = 6;
constexpr int kStatusLowest = 462;
// The status line's lines end short of the panel's column (its check boxes
// begin at x 530, its buttons further right) and above the screen's foot.
constexpr int kStatusRight = 524;
constexpr int kStatusBottom = kMinBackdropHeight;

// A theme image with its pivot in the middle, as every editor piece is placed
// by its centre.
engine::Surface* centredImage(GameTheme* theme, const char* name)
{
    engine::Surface* surface = theme ? theme->getImage(name) : nullptr;
    if (surface)
        surface->setPivotMode(1);
    return surface;
}

void setClickLayerShown(engine::Container* layer, bool show)
{
    if (!layer)
        return;
    layer->setVisible(show);
    if (show)
        layer->clearMask(engine::COMPONENT_MASK_MOUSE);
    else
        layer->setMask(engine::COMPONENT_MASK_MOUSE);
}

} // namespace

EditorScreen::EditorCell::EditorCell(engine::Surface* surface)
    : engine::Image(surface)
{
    setAlpha(0.0f);
}

void EditorScreen::EditorCell::init(EditorScreen* screen, const engine::Vector2<int>& cell)
{
    setFlags(engine::COMPONENT_MOUSE);
    m_screen = screen;
    m_cell = cell;
    const int size = screen->getGameGrid()->getCellSize();
    setPosition(static_cast<float>(cell.x * size + size / 2), static_cast<float>(cell.y * size + size / 2));
}

void EditorScreen::EditorCell::onLeftDown()
{
    if (m_screen && m_screen->getEditor())
        m_screen->getEditor()->onCellLeftDown(m_cell);
}

void EditorScreen::EditorCell::onRightDown()
{
    if (m_screen && m_screen->getEditor())
        m_screen->getEditor()->clearCell(m_cell);
}

void EditorScreen::EditorCell::onMouseEnter()
{
    setColorMode(1);
    setAlpha(0.7f);
    setColor(0.5f, 0.5f, 0.5f);
}

void EditorScreen::EditorCell::onMouseExit()
{
    setColorMode(1);
    setAlpha(0.0f);
    setColor(0.0f, 0.0f, 0.0f);
}

EditorScreen::EditorWallSegment::EditorWallSegment(engine::Surface* surface)
    : engine::Image(surface)
{
}

void EditorScreen::EditorWallSegment::init(
    EditorScreen* screen, int direction, const engine::Vector2<int>& cell)
{
    setFlags(engine::COMPONENT_MOUSE);
    m_screen = screen;
    m_direction = direction;
    m_cell = cell;
    m_hovered = false;
    GameGrid* grid = screen->getGameGrid();
    const int size = grid->getCellSize();
    if (direction == 1) {
        m_edge = grid->getVEdge(cell);
        setPosition(static_cast<float>((cell.x + 1) * size), static_cast<float>(cell.y * size + size / 2));
    } else {
        m_edge = grid->getHEdge(cell);
        setPosition(static_cast<float>(cell.x * size + size / 2), static_cast<float>((cell.y + 1) * size));
    }
    updateLook();
}

void EditorScreen::EditorWallSegment::updateLook()
{
    const int type = m_edge ? m_edge->getType() : EDGE_OPEN;
    setVisible(type != EDGE_OPEN);
    setColorMode(1);
    if (!m_hovered) {
        setAlpha(0.0f);
        setColor(0.0f, 0.0f, 0.0f);
        return;
    }
    setColor(0.5f, 0.5f, 0.5f);
    if (!isVisible()) {
        setAlpha(0.8f);
        setVisible(true);
    }
}

void EditorScreen::EditorWallSegment::edited()
{
    if (m_screen->getEditor())
        m_screen->getEditor()->setModified(true);
    m_screen->rebuildBoard(nullptr);
    updateLook();
}

void EditorScreen::EditorWallSegment::onLeftDown()
{
    if (!m_edge || !m_screen)
        return;
    const int wallType = m_screen->getEditor() ? m_screen->getEditor()->getWallType() : EDGE_WALL;
    // Writing through the grid's own accessor moves its revision on.
    GridEdge* edge = m_direction == 1 ? m_screen->getGameGrid()->getVEdge(m_cell)
                                      : m_screen->getGameGrid()->getHEdge(m_cell);
    edge->setType(editorrules::wallClickType(edge->getType(), wallType));
    edited();
}

void EditorScreen::EditorWallSegment::onRightDown()
{
    if (!m_edge || !m_screen)
        return;
    GridEdge* edge = m_direction == 1 ? m_screen->getGameGrid()->getVEdge(m_cell)
                                      : m_screen->getGameGrid()->getHEdge(m_cell);
    edge->setType(EDGE_OPEN);
    edited();
}

void EditorScreen::EditorWallSegment::onMouseEnter()
{
    m_hovered = true;
    updateLook();
}

void EditorScreen::EditorWallSegment::onMouseExit()
{
    m_hovered = false;
    updateLook();
}

EditorScreen::EditorScreen(const std::string& panelLayout)
{
    getSortLayer()->removeAllChildren();
    getLayer(0)->removeAllChildren();
    getLayer(kPanelLayer)->removeAllChildren();
    // Neither renderer clears the screen between frames: each expects the
    // screen shown to paint every pixel, as a game layout's backdrop does.
    // Without this ground the panel, the margins and whatever a smaller
    // board leaves free would keep the pictures of earlier frames (a dialog's
    // title sliding in, an old palette label, a tried level's HUD).
    engine::Engine* engine = engine::Engine::getInstance();
    RefPtr<RectangleItem> backdrop = new RectangleItem(
        engine::Rect<float>(0.0f, 0.0f, static_cast<float>(std::max(engine->getWidth(), kMinBackdropWidth)),
            static_cast<float>(std::max(engine->getHeight(), kMinBackdropHeight))));
    backdrop->setColor(kBackdropColour);
    addToLayer(kBackdropLayer, backdrop.get());
    m_panel = new GenericScreen();
    addToLayer(kPanelLayer, m_panel.get());
    if (!m_panel->load(panelLayout))
        engine::Engine::getInstance()->errorPrintf(
            "Editor panel %s could not be loaded; the editor shows no controls\n", panelLayout.c_str());
    m_panel->m_actionSignal.connect(this, &GameScreen::handleCommand);
    m_typeImageGroup = m_panel->findItem("typeImageGroup");
    m_typeText = dynamic_cast<TextItem*>(m_panel->findItem("typeText"));
    m_statusText = dynamic_cast<TextItem*>(m_panel->findItem("statusText"));
    if (!m_typeImageGroup || !m_typeText || !m_statusText)
        engine::Engine::getInstance()->errorPrintf(
            "Editor panel %s: needs the items typeImageGroup, typeText and statusText\n",
            panelLayout.c_str());
}

EditorScreen::~EditorScreen()
{
    if (m_panel)
        m_panel->m_actionSignal.disconnect(this);
}

void EditorScreen::rebuildGrid()
{
    GameGrid* grid = getGameGrid();
    GameTheme* theme = getTheme();
    if (!grid || !theme)
        return;
    engine::Surface* hSegment = centredImage(theme, "hWallSegment");
    engine::Surface* vSegment = centredImage(theme, "vWallSegment");
    engine::Surface* highlight = centredImage(theme, "cellHighlight");

    if (!m_cellLayer) {
        m_cellLayer = new engine::Container();
        addToLayer(kClickLayer, m_cellLayer.get());
        m_cellLayer->setAlpha(0.4f);
        m_wallSegmentLayer = new engine::Container();
        addToLayer(kClickLayer, m_wallSegmentLayer.get());
        m_wallSegmentLayer->setAlpha(0.6f);
        const bool wallMode = getMainSelection() == "editModeWall";
        showWallSegments(wallMode);
        showCells(!wallMode);
    } else {
        m_cellLayer->removeAllChildren();
        m_wallSegmentLayer->removeAllChildren();
    }

    for (int row = 0; row < grid->getNumRows(); ++row) {
        for (int col = 0; col < grid->getNumCols(); ++col) {
            RefPtr<EditorCell> cell = new EditorCell(highlight);
            cell->init(this, engine::Vector2<int>(col, row));
            m_cellLayer->addChild(cell.get());
        }
    }
    for (int row = 0; row < grid->getNumRows(); ++row) {
        for (int col = 0; col < grid->getNumCols(); ++col) {
            RefPtr<EditorWallSegment> below = new EditorWallSegment(hSegment);
            below->init(this, 0, engine::Vector2<int>(col, row));
            m_wallSegmentLayer->addChild(below.get());
            RefPtr<EditorWallSegment> right = new EditorWallSegment(vSegment);
            right->init(this, 1, engine::Vector2<int>(col, row));
            m_wallSegmentLayer->addChild(right.get());
        }
    }
    const engine::Vector2<float> offset(
        static_cast<float>(grid->getGridOffset().x), static_cast<float>(grid->getGridOffset().y));
    m_cellLayer->setPosition(offset);
    m_wallSegmentLayer->setPosition(offset);
    // The status line sits just under the board, or at the foot of the
    // screen when the board reaches it.
    if (m_statusText) {
        const int below = grid->getGridOffset().y + grid->getNumRows() * grid->getCellSize() + kStatusGap;
        m_statusText->setPosition(
            m_statusText->getPosition().x, static_cast<float>(std::min(below, kStatusLowest)));
        layOutStatus();
    }
    rebuildBoard(nullptr);
}

void EditorScreen::rebuildBoard(const DecoList* decos)
{
    if (!getGameGrid() || !getTheme())
        return;
    buildBoard(decos);
    buildVoidOverlay();
    buildSecretWallMarkers();
}

void EditorScreen::buildVoidOverlay()
{
    engine::Container* layer = getLayer(kVoidLayer);
    layer->removeAllChildren();
    if (!getGameGrid())
        return;
    engine::Surface* overlay = nullptr;
    try {
        overlay = engine::Engine::getInstance()->getImage(kVoidOverlayImage);
    } catch (const engine::Exception& e) {
        engine::Engine::getInstance()->errorPrintf("Editor: no void overlay: %s\n", e.what());
        return;
    }
    if (!overlay)
        return;
    overlay->setPivotMode(1);
    for (const engine::Vector2<int>& centre : editorrules::voidCellCenters(*getGameGrid())) {
        RefPtr<engine::Image> image = new engine::Image(overlay);
        image->setPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
        layer->addChild(image.get());
    }
}

void EditorScreen::buildSecretWallMarkers()
{
    engine::Container* layer = getLayer(kMarkerLayer);
    layer->removeAllChildren();
    if (!getGameGrid())
        return;
    engine::Surface* vertical = getTheme() ? getTheme()->getImage("vWallSecret") : nullptr;
    engine::Surface* horizontal = getTheme() ? getTheme()->getImage("hWallSecret") : nullptr;
    for (const editorrules::SecretWallMarker& marker : editorrules::secretWallMarkers(*getGameGrid())) {
        RefPtr<engine::Image> image = new engine::Image(marker.vertical ? vertical : horizontal);
        image->setPosition(static_cast<float>(marker.position.x), static_cast<float>(marker.position.y));
        layer->addChild(image.get());
    }
}

void EditorScreen::showCells(bool show)
{
    setClickLayerShown(m_cellLayer.get(), show);
}

void EditorScreen::showWallSegments(bool show)
{
    setClickLayerShown(m_wallSegmentLayer.get(), show);
}

void EditorScreen::setTypeImage(engine::Surface* surface)
{
    clearTypeImage();
    if (!surface || !m_typeImageGroup)
        return;
    auto* group = dynamic_cast<engine::Container*>(m_typeImageGroup.get());
    if (!group)
        return;
    m_typeImage = new engine::Image(surface);
    group->addChild(m_typeImage.get());
}

void EditorScreen::setTypeImageByName(const std::string& name)
{
    engine::Surface* surface = nullptr;
    try {
        surface = engine::Engine::getInstance()->getImage(name.c_str());
    } catch (const engine::Exception&) {
        // A palette entry without a picture shows an empty preview.
    }
    if (surface)
        surface->setPivotMode(1);
    setTypeImage(surface);
}

void EditorScreen::clearTypeImage()
{
    if (auto* group = dynamic_cast<engine::Container*>(m_typeImageGroup.get()))
        group->removeAllChildren();
    m_typeImage = nullptr;
}

void EditorScreen::setTypeText(const std::string& text)
{
    if (m_typeText)
        m_typeText->setString(text);
}

void EditorScreen::clearTypeText()
{
    setTypeText("");
}

void EditorScreen::setStatusText(const std::string& text)
{
    m_status = editorrules::printableText(text);
    layOutStatus();
}

void EditorScreen::layOutStatus()
{
    if (!m_statusText)
        return;
    engine::Font* font = m_statusText->getFont();
    if (!font || font->getLineHeight() <= 0) {
        m_statusText->setLines({ m_status });
        return;
    }
    const engine::Vector2<float>& at = m_statusText->getPosition();
    const int width = kStatusRight - static_cast<int>(at.x);
    const int lines = (kStatusBottom - static_cast<int>(at.y)) / font->getLineHeight();
    m_statusText->setLines(editorrules::fitLines(
        m_status, [font](const std::string& line) { return font->getTextWidth(line.c_str()); }, width,
        lines));
}

std::string EditorScreen::getMainSelection() const
{
    auto* group = m_panel ? dynamic_cast<RadioGroup*>(m_panel->findItem("mainSelection")) : nullptr;
    return group ? group->getSelection() : std::string();
}
