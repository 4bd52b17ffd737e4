#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"

class IScreenHost;
class LevelManifest;
class Selector;
class TextItem;

// The pin of one level on the level map: a plain pin (a later level), a
// checked pin (an earlier one), the animated marker of the current level or
// the pin of the medal held for it, with a "Level:N" label shown in edit
// mode and a hover caption that fades in and out. The caption lives in the
// map's caption layer so that it is drawn above every pin.
class MapScreenPin : public engine::Container {
public:
    enum CaptionState {
        CAPTION_HIDDEN = 0,
        CAPTION_FADING_OUT = 1,
        CAPTION_FADING_IN = 2,
        CAPTION_SHOWN = 3
    };
    enum Look { LOOK_PLAIN = 0, LOOK_CHECKED = 1, LOOK_CURRENT = 2, LOOK_MEDAL = 3 };

    // The host answers the themes, texts and medals; null leaves them out.
    explicit MapScreenPin(IScreenHost* host);
    // Marks the caption for removal from the caption layer.
    ~MapScreenPin() override;

    virtual void setup(int level, LevelManifest* manifest);
    // Shows one of the four looks at once.
    virtual void setState(int index);
    virtual void showLevelLabel(bool show);
    virtual void showCaption();
    virtual void hideCaption();
    virtual engine::Container* getCaption() const { return m_caption.get(); }
    virtual int getLevel() const { return m_level; }

    // Runs the caption's fade, then the container's update.
    void update(engine::UpdateContext* context) override;

    int getCaptionState() const { return m_captionState; }
    float getCaptionAlpha() const { return m_captionAlpha; }
    Selector* getSelector() const { return m_selector.get(); }
    TextItem* getLevelLabel() const { return m_levelLabel.get(); }

    // Seconds of a full caption fade.
    static constexpr float CAPTION_FADE_TIME = 0.3f;

private:
    IScreenHost* m_host; // the application; it outlives the pin
    int m_level;
    int m_captionState;
    float m_captionAlpha;
    RefPtr<Selector> m_selector;
    RefPtr<TextItem> m_levelLabel;
    RefPtr<engine::Container> m_caption;
};
