#pragma once

#include "Korvo/RefPtr.h"
#include "objects/monsters/SimpleZoog.h"

class Selector;

// A simple monster in a cloak: only its pictures differ.
class CloakZoog : public SimpleZoog {
public:
    explicit CloakZoog(GameMgrBase* owner);
    ~CloakZoog() override;

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    void attachGameDisplay(GameScreen* screen) override;
    void showFacing(int dir) override;

    Selector* getSprites() const { return m_sprites.get(); }

private:
    RefPtr<Selector> m_sprites;
};
