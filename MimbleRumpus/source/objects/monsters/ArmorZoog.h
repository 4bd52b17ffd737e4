#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

class Selector;

// A plated monster that a zap cannot knock out: it laughs at the charged
// hero instead, at most once every two seconds. It still flees, freezes and
// is bombed like any other.
class ArmorZoog : public SimpleZoog {
public:
    static constexpr float kLaughCoolDown = 2.0f;

    explicit ArmorZoog(Level* owner);
    ~ArmorZoog() override;

    GAME_OBJ_KIND(ArmorZoog)
    void update(engine::UpdateContext* context) override;
    void attachGameDisplay(GameScreen* screen) override;
    void zap() override;
    void showFacing(int dir) override;

    Selector* getSprites() const { return m_sprites.get(); }
    float getLaughTimer() const { return m_laughTimer; }

private:
    RefPtr<Selector> m_sprites;
    float m_laughTimer;
};
