#pragma once

#include "screens/TallyScreen.h"

#include "model/TimedInterpolator.h"

// The tally after a bonus level: the whole seconds left on the level's clock,
// the time bonus of 500 points a second, the total rolling up to include it,
// then the medal. "levelEndDone" credits the bonus and tells the application
// whether the level unlocked a hero.
class LevelEndScrBonus : public TallyScreen {
public:
    class TimeCountState;
    class BonusCountState;
    class ScoreCountState;
    class MedalDisplayState;

    static constexpr int POINTS_PER_SECOND = 500;

    explicit LevelEndScrBonus(IScreenHost* host);
    ~LevelEndScrBonus() override;

    void start(GameMgr* mgr) override;
    void onAction(const std::string& action) override;

    // Whole seconds left, cut toward zero.
    static int wholeSeconds(float secondsLeft);

private:
    RefPtr<TextItem> m_timeLeftText;
    RefPtr<TextItem> m_timeBonusText;
    RefPtr<engine::Component> m_heroMedalGroup;
    RefPtr<TextItem> m_totalScoreText;
    RefPtr<engine::Component> m_heroMedalHeader;
};

class LevelEndScrBonus::TimeCountState : public TallyState<LevelEndScrBonus> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    CountTimer m_timer;
    int m_shown = 0;
    int m_target = 0;
};

class LevelEndScrBonus::BonusCountState : public TallyState<LevelEndScrBonus> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    CountTimer m_timer;
    int m_shown = 0;
    int m_target = 0;
};

class LevelEndScrBonus::ScoreCountState : public TallyState<LevelEndScrBonus> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    RollUp m_rollUp;
};

class LevelEndScrBonus::MedalDisplayState : public TallyState<LevelEndScrBonus> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool isFinished() const { return m_finished; }

private:
    float m_pauseLeft = 0.0f;
    bool m_finished = false;
    TimedInterpolator<float> m_scale;
};
