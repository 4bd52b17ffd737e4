#pragma once

#include "model/GameDefs.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

// A floor tile in a creature colour that hands its colour to the manager on
// every play frame the hero stands on it. Never used up.
class ColorChanger : public Powerup {
public:
    static constexpr float kCollisionRadius = 10.0f;

    explicit ColorChanger(Level* owner);
    ~ColorChanger() override;

    GAME_OBJ_KIND(ColorChanger)
    // "colorChanger" with "color", then "cellLoc".
    void writeXml(XMLWriter* writer) override;
    // "color": the colour's name.
    engine::Params* getParams() override;
    // "color", the current colour's name when absent; a word that names no
    // colour reads as MC_NONE.
    void setParams(const engine::Params& params) override;
    void onPickup(HeroMimble* hero) override;

    // Stores the colour; a display takes its tint (MC_NONE tints white).
    virtual void setColor(MimbleColor color);
    virtual MimbleColor getColor() const;
    virtual void setFinished();

private:
    // Both displays: image "colorChangerBase" on the floor layer, tinted in
    // the colour.
    void buildDisplay(GameScreen* screen, bool game) override;

    MimbleColor m_color;
};
