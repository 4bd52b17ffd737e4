#pragma once

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "view/GameScreen.h"

#include <string>

class GridEdge;
class IEditorActions;
class TextItem;

// The level editor's view: the board under edit drawn by the ordinary board
// builder, with the control panel (layer 9), the palette preview, a layer of
// clickable cells and one of clickable wall segments (both on layer 11),
// a dark overlay over the cells the hero cannot walk (layer 3) and markers
// over hidden secret walls (layer 12). Decorations go on layer 6. An opaque
// ground on layer 0 covers the whole screen, so every frame paints every
// pixel.
class EditorScreen : public GameScreen {
public:
    static constexpr int kBackdropLayer = 0;
    static constexpr int kVoidLayer = 3;
    static constexpr int kDecoLayer = 6;
    static constexpr int kPanelLayer = 9;
    static constexpr int kClickLayer = 11;
    static constexpr int kMarkerLayer = 12;

    // A cell's highlight: grey while the mouse is over it.
    class EditorCell : public engine::Image {
    public:
        explicit EditorCell(engine::Surface* surface);
        void init(EditorScreen* screen, const engine::Vector2<int>& cell);
        const engine::Vector2<int>& getCell() const { return m_cell; }

        using engine::Image::onLeftDown;
        using engine::Image::onMouseEnter;
        using engine::Image::onMouseExit;
        using engine::Image::onRightDown;
        void onLeftDown() override;
        void onRightDown() override;
        void onMouseEnter() override;
        void onMouseExit() override;

    private:
        EditorScreen* m_screen = nullptr;
        engine::Vector2<int> m_cell { 0, 0 };
    };

    // One edge of the grid: shown where the edge is not open, a grey preview
    // of a wall over an open edge while the mouse is over it.
    class EditorWallSegment : public engine::Image {
    public:
        explicit EditorWallSegment(engine::Surface* surface);
        // Direction 1: the edge right of the cell; anything else the edge below.
        void init(EditorScreen* screen, int direction, const engine::Vector2<int>& cell);
        void updateLook();
        GridEdge* getEdge() const { return m_edge; }

        using engine::Image::onLeftDown;
        using engine::Image::onMouseEnter;
        using engine::Image::onMouseExit;
        using engine::Image::onRightDown;
        void onLeftDown() override;
        void onRightDown() override;
        void onMouseEnter() override;
        void onMouseExit() override;

    private:
        void edited();

        EditorScreen* m_screen = nullptr;
        bool m_hovered = false;
        int m_direction = 0;
        engine::Vector2<int> m_cell { 0, 0 };
        GridEdge* m_edge = nullptr;
    };

    // Loads the control panel from the layout file; its buttons' actions
    // come out of this screen's action signal.
    explicit EditorScreen(const std::string& panelLayout = "res/themes/editor/baseLayout.xml");
    ~EditorScreen() override;

    // Not held: the editor owns the screen.
    void setEditor(IEditorActions* editor) { m_editor = editor; }
    IEditorActions* getEditor() const { return m_editor; }

    // New cells and wall segments for the current grid, then the board.
    // Without a grid or a theme nothing happens.
    void rebuildGrid();
    // The board with the decorations, the void overlay and the markers.
    void rebuildBoard(const DecoList* decos);
    void buildVoidOverlay();
    void buildSecretWallMarkers();

    // Both do nothing before the first rebuildGrid.
    void showCells(bool show);
    void showWallSegments(bool show);

    // The palette preview; null leaves it empty.
    void setTypeImage(engine::Surface* surface);
    // The engine's image of that name, centred; empty when it does not load.
    void setTypeImageByName(const std::string& name);
    void clearTypeImage();
    void setTypeText(const std::string& text);
    void clearTypeText();
    // The line under the board: what a click does now, or what the last
    // save, load or try came to. The text is kept printable (see
    // editorrules::printableText) and drawn in as many lines as the space
    // left of the panel and above the screen's foot holds, cut where it must
    // be (editorrules::fitLines).
    void setStatusText(const std::string& text);
    const std::string& getStatusText() const { return m_status; }
    TextItem* getStatusItem() const { return m_statusText.get(); }

    // The checked box of the panel's radio group "mainSelection"; empty
    // when the panel has none.
    std::string getMainSelection() const;
    bool isScreenVisible() const { return isVisible(); }

    engine::Container* getCellLayer() const { return m_cellLayer.get(); }
    engine::Container* getWallSegmentLayer() const { return m_wallSegmentLayer.get(); }
    engine::Image* getTypeImage() const { return m_typeImage.get(); }
    GenericScreen* getPanel() const { return m_panel.get(); }

private:
    // The status text in the lines that fit where the status line stands.
    void layOutStatus();

    IEditorActions* m_editor = nullptr;
    RefPtr<GenericScreen> m_panel;
    RefPtr<engine::Container> m_wallSegmentLayer;
    RefPtr<engine::Container> m_cellLayer;
    RefPtr<engine::Component> m_typeImageGroup;
    RefPtr<engine::Image> m_typeImage;
    RefPtr<TextItem> m_typeText;
    RefPtr<TextItem> m_statusText;
    std::string m_status;
};
