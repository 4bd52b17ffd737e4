#pragma once

#include "KorvoShared/GenericScreen.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <string>
#include <vector>

class IScreenHost;
class LevelManifest;
class MapScreenPin;
class TextItem;

namespace engine {
class Container;
struct MouseEvent;
} // namespace engine

// The level map: one chapter of a mode's level manifest (the levels after
// one theme entry) as the chapter's picture with a pin per level, the given
// level marked as the current one, and a status bar with its caption and
// medal. In edit mode the pins can be dragged, and each drop writes the
// manifest to its development path.
class MapScreen : public GenericScreen {
public:
    // The host answers the texts, themes and medals and hears the editor's
    // close; null leaves them empty.
    explicit MapScreen(IScreenHost* host);
    ~MapScreen() override;

    virtual void loadLayout(const std::string& path);
    // Shows the chapter that holds the level, with that level current, and
    // leaves edit mode.
    virtual void setup(int level, LevelManifest* manifest);
    // Pins take the mouse and can be dragged. Unless the keys are already
    // connected, the engine's key-down signal is connected to onKey.
    virtual void enterEditMode(bool keysConnected);
    virtual void onPinEnter(const engine::MouseEvent& event);
    virtual void onPinExit(const engine::MouseEvent& event);
    virtual void onPinLeftDown(const engine::MouseEvent& event);
    virtual void onPinLeftUp(const engine::MouseEvent& event);
    virtual void onPinMouseMove(const engine::MouseEvent& event);
    virtual void updateStatusBar(int level);
    // Edit mode only: Escape closes the editor, Left and Right page through
    // the chapters.
    void onKey(int code) override;

    bool isEditMode() const { return m_editMode; }
    MapScreenPin* getDragPin() const { return m_dragPin; }
    int getLevel() const { return m_level; }
    LevelManifest* getManifest() const { return m_manifest; }
    const std::vector<MapScreenPin*>& getPins() const { return m_pins; }
    engine::Container* getCaptionLayer() const { return m_captionLayer.get(); }

protected:
    // Pages to the chapter before (-1) or after (+1) the current one.
    void turnChapter(int direction);

    IScreenHost* m_host; // the application; it outlives the screen
    RefPtr<TextItem> m_headerText;
    RefPtr<engine::Container> m_bgImgGrp;
    RefPtr<engine::Container> m_pinGrp;
    RefPtr<engine::Container> m_statusBarMedalGrp;
    RefPtr<engine::Container> m_statusBarNoMedalGrp;
    RefPtr<engine::Container> m_statusMedalGrp;
    RefPtr<TextItem> m_statusLevelTextMedal;
    RefPtr<TextItem> m_statusLevelTextNoMedal;
    RefPtr<engine::Container> m_captionLayer;
    // Owned by the pin group.
    std::vector<MapScreenPin*> m_pins;
    bool m_editMode;
    MapScreenPin* m_dragPin; // one of m_pins
    // The scene that captured the mouse for the dragged pin.
    engine::Scene* m_dragScene;
    std::string m_captionFormat;
    LevelManifest* m_manifest; // the application's; it outlives the screen
    int m_level;
};
