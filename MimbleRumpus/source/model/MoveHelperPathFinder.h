#pragma once

#include "Korvo/RefPtr.h"
#include "model/GridPathFinder.h"
#include "model/MoveHelper.h"

// Walks to a goal cell one cell at a time, planning afresh on every arrival,
// so a goal that moves is followed from the next cell on. Stands while the
// goal is reached or cannot be reached, trying again on every update.
class MoveHelperPathFinder : public MoveHelper {
public:
    explicit MoveHelperPathFinder(GameGrid* grid);

    // Stores the goal and plans at once from the current cell; a step under
    // way is not turned.
    virtual void setGoal(const engine::Vector2<int>& goal);
    // The pixel centre of the current step's end cell.
    virtual engine::Vector2<float> getDest() const;

    // The owner sets the rate itself.
    void loadParams(const engine::Params& params) override;
    bool isDone() const override;
    void chooseNextMove() override;

    const engine::Vector2<int>& getGoal() const { return m_goal; }
    // The last plan, null when there is none.
    Path* getPath() const { return m_path.get(); }
    GridPathFinder& getSearch() { return m_search; }

private:
    GridPathFinder m_search;
    RefPtr<Path> m_path;
    engine::Vector2<int> m_goal;
};
