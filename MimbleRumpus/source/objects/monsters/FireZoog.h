#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/monsters/SimpleZoog.h"

namespace engine {
class Image;
}
class Selector;

// A horned fire blob: its own trail and blobs, a freeze of half a second and
// a jeer when it breaks free.
class FireZoog : public SimpleZoog {
public:
    static constexpr float kFreezeTime = 0.5f;

    explicit FireZoog(Level* owner);
    ~FireZoog() override;

    GAME_OBJ_KIND(FireZoog)
    void attachGameDisplay(GameScreen* screen) override;
    void spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused) override;
    void onUnfreeze() override;
    void showFacing(int dir) override;
    void showDazed() override;
    void onDazed() override;

    Selector* getHorns() const { return m_horns.get(); }
    engine::Image* getNorthHorns() const { return m_northHorns.get(); }

private:
    RefPtr<Selector> m_horns;
    RefPtr<engine::Image> m_northHorns;
};
