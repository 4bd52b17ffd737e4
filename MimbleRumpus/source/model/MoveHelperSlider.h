#pragma once

#include "Korvo/Range.h"
#include "model/MoveHelper.h"

// Slides straight on for a few cells and then reports itself done. Placed on
// a cell it draws the length and a way to start in; a slide given from
// outside runs the way and length it is told.
class MoveHelperSlider : public MoveHelper {
public:
    explicit MoveHelperSlider(GameGrid* grid);

    // Draws the slide length and the start (see pickStart).
    void setCell(const engine::Vector2<int>& cell) override;
    void setPosition(const engine::Vector2<float>& pixel, int dir) override;
    // "slideDist": "(min, max)" or one number for both (default 3 to 5).
    void loadParams(const engine::Params& params) override;
    bool update(const engine::UpdateContext* context) override;
    bool isDone() const override;
    void chooseNextMove() override;

    virtual void startSlide(const engine::Vector2<int>& cell, int dir, int cells);
    virtual void computeWeights();

    // The weighted start: a draw from 0 to the total, both included; the
    // first direction whose running sum exceeds it, or None when none does
    // (a draw equal to the total, or no way out at all, without a draw).
    int pickDirection() const;

    int getWeight(int dir) const { return m_weights[dir]; }
    int getTotalWeight() const { return m_totalWeight; }
    int getCellsSlid() const { return m_cellsSlid; }
    int getSlideLength() const { return m_slideLength; }
    const engine::Range<int>& getSlideDistance() const { return m_slideDist; }

private:
    void startWeighted();

    int m_weights[4];
    int m_totalWeight;
    int m_cellsSlid;
    int m_slideLength;
    bool m_done;
    // Kept in order, min first.
    engine::Range<int> m_slideDist;
};
