#pragma once

#include "screens/TallyScreen.h"

#include "model/TimedInterpolator.h"

// The tally after a normal level: the level's longest freed run as a row of
// bobbing mimbles with its count, the bonus the run earns, the total rolling
// up to include it, then the medal of the level with the best medal held and
// the new-record and perfect-score tags. "levelEndDone" credits the bonus and
// tells the application whether the level unlocked the retro mode or a hero.
class LevelEndScrNormal : public TallyScreen {
public:
    class ChainCountState;
    class BonusCountState;
    class ScoreCountState;
    class RankDisplayState;

    explicit LevelEndScrNormal(IScreenHost* host);
    ~LevelEndScrNormal() override;

    void start(GameMgr* mgr) override;
    void onAction(const std::string& action) override;

    // The row is never wider than this, in pixels.
    static constexpr float ROW_WIDTH = 300.0f;
    // Where the i-th (1-based) of n images of width w sits in the row,
    // centred on the group's origin.
    static float rowPosition(int i, int n, float imageWidth);

private:
    RefPtr<TextItem> m_longChainCountText;
    RefPtr<TextItem> m_longChainBonusText;
    RefPtr<TextItem> m_totalScoreText;
    RefPtr<TextItem> m_heroRankText;
    RefPtr<engine::Container> m_longChainImageGroup;
    RefPtr<engine::Component> m_heroMedalGroup;
    RefPtr<engine::Component> m_bestMedalGroup;
    RefPtr<engine::Component> m_heroMedalHeader;
    RefPtr<engine::Component> m_newRecordTag;
    RefPtr<engine::Component> m_perfectScoreTag;
};

class LevelEndScrNormal::ChainCountState : public TallyState<LevelEndScrNormal> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    void addMimble(int runLength);
    void addBossHead();

    CountTimer m_timer;
    int m_count = 0;
};

class LevelEndScrNormal::BonusCountState : public TallyState<LevelEndScrNormal> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

private:
    float m_growLeft = 0.0f;
    float m_pauseLeft = 0.0f;
};

class LevelEndScrNormal::ScoreCountState : public TallyState<LevelEndScrNormal> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    const RollUp& getRollUp() const { return m_rollUp; }

private:
    RollUp m_rollUp;
};

class LevelEndScrNormal::RankDisplayState : public TallyState<LevelEndScrNormal> {
public:
    using TallyState::TallyState;
    void enter() override;
    void update(engine::UpdateContext* context) override;
    bool isFinished() const { return m_finished; }

private:
    float m_pauseLeft = 0.0f;
    TimedInterpolator<float> m_scale;
    bool m_finished = false;
};
