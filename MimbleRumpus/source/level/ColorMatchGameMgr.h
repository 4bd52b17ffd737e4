#pragma once

#include "level/GameMgr.h"

class ColorMatchHeroMimble;

// The colour-match rules: the hero carries a colour and leads only mimbles
// of it. Touching a mimble of another colour, or a colour changer, sends the
// whole tail back into its cages and recolours the hero; a home frees a run
// only when it is at least the home's minimum count long. No menu starts a
// game with these rules yet.
class ColorMatchGameMgr : public GameMgr {
public:
    explicit ColorMatchGameMgr(GameScreen* screen);
    ~ColorMatchGameMgr() override;

    void onFollowerTouched(FollowMimble* follower) override;
    void changeHeroColor(int color) override;
    float getTailSpacing() const override;
    HeroMimble* createHero() override;
    void onHeroAtHome(MimbleHome* home) override;

    ColorMatchHeroMimble* getColorHero() const { return m_colorHero.get(); }

private:
    // Every follower of the tail back into its cage, and the tail unlinked.
    void breakTail();

    RefPtr<ColorMatchHeroMimble> m_colorHero;
};
