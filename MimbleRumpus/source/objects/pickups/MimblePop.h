#pragma once

#include "model/GameDefs.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// A coloured floor pickup: the manager breaks open the cages of every caged
// follower of its colour, one after another. Used up when the pop starts.
class MimblePop : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit MimblePop(Level* owner);
    ~MimblePop() override;

    GAME_OBJ_KIND(MimblePop)
    // "mimblePop" with "color", then "cellLoc".
    void writeXml(XMLWriter* writer) override;
    engine::Params* getParams() override;
    // "color", the current colour's name when absent; a word that names no
    // colour reads as MC_NONE.
    void setParams(const engine::Params& params) override;
    // Stays on the board while the manager refuses the pop (another state
    // change took the frame): the next frame's touch tries again.
    void onPickup(HeroMimble* hero) override;

    // Stores the colour; a display shows the colour's picture alone.
    virtual void setColor(MimbleColor color);
    virtual MimbleColor getColor() const;

private:
    // Both displays: the colour's picture on the floor layer.
    void buildDisplay(GameScreen* screen, bool game) override;

    MimbleColor m_color;
};
