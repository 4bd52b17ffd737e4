#pragma once

#include "Korvo/RefPtr.h"
#include "objects/GameObjKind.h"
#include "objects/tail/FollowMimble.h"

// An extra life in a bonus level's cage. It pops in like the bomb, shows
// its one-up face now and then, and gives a life the moment the hero
// touches it. Let go when the level is lost, it grows and fades away
// without giving one. It never joins the tail.
class OneUpMimble : public FollowMimble {
public:
    explicit OneUpMimble(Level* owner);
    ~OneUpMimble() override;

    GAME_OBJ_KIND(OneUpMimble)
    // Collects the one-up.
    void touchedByOther(HeroMimble* hero) override;
    void buildStates() override;
    // The one-up face in a bubble.
    void createFreeDisplay(GameScreen* screen) override;

    virtual void spawnHidden(Level* mgr);
    // Lets the one-up go without a life; once gone, nothing more happens.
    // (Named apart from the reference count's release.)
    virtual void letGo();
    // Collected or let go.
    virtual bool isReleased() const;

    // Let go rather than collected.
    bool wasLetGo() const { return m_released; }
    State* getFreeState() const { return m_freeState.get(); }

private:
    void leaveCage(bool released);

    RefPtr<State> m_freeState;
    bool m_released;
};
