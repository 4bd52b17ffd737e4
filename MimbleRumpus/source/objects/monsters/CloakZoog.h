#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

class Selector;

// A simple monster in a cloak: only its pictures differ.
class CloakZoog : public SimpleZoog {
public:
    explicit CloakZoog(Level* owner);
    ~CloakZoog() override;

    GAME_OBJ_KIND(CloakZoog)
    void attachGameDisplay(GameScreen* screen) override;
    void showFacing(int dir) override;

    Selector* getSprites() const { return m_sprites.get(); }

private:
    RefPtr<Selector> m_sprites;
};
