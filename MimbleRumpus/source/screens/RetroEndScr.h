#pragma once

#include "screens/TallyScreen.h"

#include "model/TimedInterpolator.h"

// The tally that ends a retro game: the hero's portrait, the hero's character
// bonus popping in, then the total rolling up to include it. "retroEndDone"
// credits the bonus; the application acts on the same action after it.
class RetroEndScr : public TallyScreen {
public:
    class CharBonusState;
    class ScoreCountState;

    explicit RetroEndScr(IScreenHost* host);
    ~RetroEndScr() override;

    void start(GameMgr* mgr) override;
    void onAction(const std::string& action) override;

private:
    RefPtr<engine::Container> m_heroPortraitGrp;
    RefPtr<TextItem> m_charBonusText;
    RefPtr<TextItem> m_totalScoreText;
};

class RetroEndScr::CharBonusState : public TallyState<RetroEndScr> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    float m_pauseLeft = 0.0f;
    TimedInterpolator<float> m_scale;
};

class RetroEndScr::ScoreCountState : public TallyState<RetroEndScr> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    const RollUp& getRollUp() const { return m_rollUp; }

private:
    RollUp m_rollUp;
};
