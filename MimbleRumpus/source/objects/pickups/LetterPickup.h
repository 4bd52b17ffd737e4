#pragma once

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "model/TimedInterpolator.h"
#include "objects/GameObjKind.h"
#include "objects/pickups/Powerup.h"

class MoveHelperWander;

// A bubble carrying one of the bonus letters U, B, R, A. The manager places
// it during play; it pops in, wanders from cell to cell for 14 s, blinking
// over its last 3 s, and bursts. Touched by the hero, its letter is collected
// and flies to the HUD. The letter is drawn into a picture one cell in size.
class LetterPickup : public Powerup {
public:
    static constexpr float kCollisionRadius = 15.0f;
    static constexpr float kLife = 14.0f;
    static constexpr float kBlinkFrom = 3.0f;
    static constexpr float kBlinkPeriod = 0.15f;
    static constexpr float kFlightTime = 1.0f;
    // Where the collected letter flies: the HUD's letters.
    static const engine::Vector2<float> kHudTarget;

    class LetterPickupState : public AbstractState<LetterPickup> {
    public:
        explicit LetterPickupState(LetterPickup* letter)
            : m_letter(letter)
        {
        }
        virtual void onPickup(HeroMimble* hero) = 0;

    protected:
        LetterPickup* m_letter; // the bubble holds its states
    };

    // Grows in and fades up; cannot be collected yet.
    class Spawning : public LetterPickupState {
    public:
        using LetterPickupState::LetterPickupState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

    private:
        TimedInterpolator<float> m_alpha;
        TimedInterpolator<float> m_scale;
    };

    // Wanders the maze and ages.
    class Active : public LetterPickupState {
    public:
        using LetterPickupState::LetterPickupState;
        ~Active() override;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        // The letter is collected.
        void onPickup(HeroMimble* hero) override;

        float getLife() const { return m_life; }
        MoveHelperWander* getMover() const { return m_mover.get(); }

    private:
        RefPtr<MoveHelperWander> m_mover;
        float m_life = 0.0f;
        float m_blinkTimer = 0.0f;
    };

    // The letter alone flies above the HUD to its place there.
    class Accepted : public LetterPickupState {
    public:
        using LetterPickupState::LetterPickupState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void onPickup(HeroMimble*) override { }

    private:
        TimedInterpolator<engine::Vector2<float>> m_flight;
        TimedInterpolator<float> m_scale;
    };

    explicit LetterPickup(Level* owner);
    ~LetterPickup() override;

    GAME_OBJ_KIND(LetterPickup)
    void update(engine::UpdateContext* context) override;
    // The bubble over its letter, hidden, at scale 0.75 on the sort layer.
    void attachGameDisplay(GameScreen* screen) override;
    // The same, hidden, unscaled on layer 7.
    void attachEditorDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // A letter bubble is no level element: never written.
    void writeXml(XMLWriter* writer) override;
    // Hidden until spawned.
    void setGameMgr(Level* gameMgr) override;
    void onPickup(HeroMimble* hero) override;

    // Moves the display and the collision circle, keeping the sort order.
    virtual void setPosition(const engine::Vector2<float>& position);
    // Shows the bubble on the cell and starts its pop-in.
    virtual void spawnAt(const engine::Vector2<int>& cell);

    // Set before the display is built: the picture is drawn from it.
    void setLetter(char letter) { m_letter = letter; }
    char getLetter() const { return m_letter; }

    engine::Container* getInner() const { return m_inner.get(); }
    engine::Image* getBubbleImage() const { return m_bubbleImage.get(); }
    engine::Image* getLetterImage() const { return m_letterImage.get(); }
    LetterPickupState* getState() { return m_stateMgr.getCurrentState(); }

private:
    void buildDisplay(GameScreen* screen, bool game) override;
    // Draws the letter into a new picture one cell square.
    void buildLetterImage();
    engine::Vector2<float> shapePosition() const;

    RefPtr<engine::Container> m_inner;
    RefPtr<engine::Image> m_bubbleImage;
    RefPtr<engine::Image> m_letterImage;
    char m_letter;
    AbstractStateMgr<LetterPickupState> m_stateMgr;
};
