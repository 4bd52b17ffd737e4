#pragma once

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "model/GameDefs.h"
#include "model/GameObj.h"
#include "objects/GameObjKind.h"

namespace engine {
class Params;
}
class Selector;
class TextItem;

// A coloured home cell: the hero frees the followers of its colour here. It
// blocks its cell for walkers and has a small square that the game manager
// tests against the hero. Its minimum count is read by the colour-match mode
// only.
class MimbleHome : public GameObj {
public:
    // Side of the collision square in pixels.
    static constexpr float kCollisionSide = 15.0f;

    explicit MimbleHome(Level* owner);
    ~MimbleHome() override;

    GAME_OBJ_KIND(MimbleHome)
    // The idle picture and the minimum count (shown even when 0), on layer 4.
    void attachEditorDisplay(GameScreen* screen) override;
    // The idle and the active picture and the minimum count unless 0, on
    // layer 4; it starts idle whatever the active flag says.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also moves the square to the cell's centre and makes the cell not
    // walkable (the old cell keeps its flag).
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // "minCount".
    engine::Params* getParams() override;
    // "minCount", the current count when absent; the label follows.
    void setParams(const engine::Params& params) override;
    virtual void setColor(MimbleColor color);
    // Shows the active or the idle picture at once.
    virtual void setActive(bool active);
    virtual bool isActive() const;
    virtual int getMinCount() const;
    // The label is not refreshed.
    virtual void setMinCount(int count);

    MimbleColor getColor() const { return m_color; }
    engine::Container* getRoot() const { return m_root.get(); }
    Selector* getSelector() const { return m_selector.get(); }
    TextItem* getLabel() const { return m_label.get(); }

    // Reads a "mimbleHome" element of a level.
    static void readElement(const engine::Params& attributes, Level* gameMgr);

private:
    // The root, the selector with the idle picture (and the active one in
    // play) and the label, on layer 4 of the screen.
    void buildDisplay(GameScreen* screen, bool withActive);
    void dropDisplay();
    void refreshLabel();

    RefPtr<engine::Container> m_root;
    RefPtr<Selector> m_selector;
    RefPtr<engine::Image> m_idleImage;
    RefPtr<engine::Container> m_activeContainer;
    RefPtr<engine::Image> m_activeImage;
    RefPtr<TextItem> m_label;
    MimbleColor m_color;
    bool m_active;
    int m_minCount;
};
