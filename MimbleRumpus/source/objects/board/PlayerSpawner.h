#pragma once

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "model/GameObj.h"
#include "objects/GameObjKind.h"

namespace engine {
class Params;
}

// The hero's start cell. Its cell carries the player-spawner flag, which the
// sliding monsters keep out of.
class PlayerSpawner : public GameObj {
public:
    explicit PlayerSpawner(Level* owner);
    ~PlayerSpawner() override;

    GAME_OBJ_KIND(PlayerSpawner)
    // The level theme's "playerSpawner" picture on layer 4.
    void attachEditorDisplay(GameScreen* screen) override;
    // The same picture, faint, on the hidden debug layer.
    void attachGameDisplay(GameScreen* screen) override;
    // Drops the picture, whichever display it belongs to.
    void detachEditorDisplay() override;
    // Keeps the picture: the manager detaches the editor display first.
    void detachGameDisplay() override;
    // Also moves the picture to the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;

    engine::Image* getImage() const { return m_image.get(); }

    // Reads a "playerSpawner" element of a level.
    static void readElement(const engine::Params& attributes, Level* gameMgr);

private:
    void makeImage();

    RefPtr<engine::Image> m_image;
};
