#pragma once

#include "objects/GameObjKind.h"
#include "objects/hero/HeroMimble.h"

// The hero of the colour-match rules: it carries one of the four mimble
// colours and shows it as one still picture, the creature theme's south-
// facing hero shifted in hue. It has no speed burst. Only the colour-match
// manager makes it.
class ColorMatchHeroMimble : public HeroMimble {
public:
    explicit ColorMatchHeroMimble(Level* owner);

    static GameObj* create(Level* owner);

    GAME_OBJ_CLASS_RECORD(ColorMatchHeroMimble)
    void attachGameDisplay(GameScreen* screen) override;
    void detachGameDisplay() override;
    MimbleColor getColor() const override;
    void useAbility() override { }
    // Shows the colour's picture at once.
    virtual void setColor(MimbleColor color);

    Selector* getColorSelector() const { return m_colorSelector.get(); }

private:
    // The creature theme's "heroSouth0", shifted to the colour, as the
    // selector's next child; an empty image without the picture.
    void addColourImage(MimbleColor color);

    RefPtr<Selector> m_colorSelector;
    MimbleColor m_color;
};
