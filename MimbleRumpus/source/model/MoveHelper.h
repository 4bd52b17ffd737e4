#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"
#include "model/GameDefs.h"
#include "model/GameGrid.h"

namespace engine {
class Params;
struct UpdateContext;
} // namespace engine

// Carries one thing across the grid from cell centre to cell centre, one step
// at a time, at a rate in seconds per cell. It keeps the timing and the pixel
// position; where to go next is asked of chooseNextMove on every arrival,
// which the movement kinds answer.
//
// A mover is standing (progress 1) or stepping (progress below 1). While it
// stands every update is an arrival: the signal fires again and the next move
// is asked for again.
class MoveHelper : public engine::Object {
public:
    explicit MoveHelper(GameGrid* grid);
    ~MoveHelper() override;

    MoveHelper(const MoveHelper&) = delete;
    MoveHelper& operator=(const MoveHelper&) = delete;

    virtual void setRate(float secondsPerCell);
    virtual float getRate() const;
    // Multiplies the progress; owners put the game speed factor here.
    virtual void setSpeed(float speed);
    virtual float getSpeed() const;
    // Stand still on the cell's centre; the next update is an arrival there.
    virtual void setCell(const engine::Vector2<int>& cell);
    // Put the mover at a free pixel position, heading in a direction, on the
    // step of the grid line through it.
    virtual void setPosition(const engine::Vector2<float>& pixel, int dir);
    // Only the reported direction changes; the step under way stays.
    virtual void setDir(int dir);
    // "rate" (default 0.001). Kinds read their own keys first.
    virtual void loadParams(const engine::Params& params);
    // One frame. True when this update entered a new cell. At most one cell
    // is crossed per update.
    virtual bool update(const engine::UpdateContext* context);
    virtual bool isDone() const;
    virtual int getDir() const;
    virtual const engine::Vector2<float>& getPos() const;
    // The step's start cell: after an arrival, the cell stood on.
    virtual const engine::Vector2<int>& getCell() const;
    // Stop after n entered cells, 0 never; restarts the count.
    virtual void setStopAfter(int cells);
    virtual int getStopAfter() const;
    virtual int getCellsEntered() const;
    virtual void resetCellsEntered();
    // Progress left over at the arrival that reached the stop-after count, so
    // that whatever moves next can carry it on; 0 after any other arrival.
    virtual float getOvershoot() const;
    virtual float getProgress() const;
    virtual const engine::Vector2<int>& getTargetCell() const;
    virtual engine::Vector2<float> computePos() const;
    // Starts the next step with setDirection, or leaves the mover standing.
    virtual void chooseNextMove() = 0;
    // A step from the current cell; walls and the border are the kinds' affair.
    virtual void setDirection(int dir);

    // Weights 20 per passable way, 50 straight on and 1 back, then a draw
    // from 0 to the total, both included; a draw equal to the total starts
    // nothing. No kind uses it.
    void chooseWeightedMove();

    GameGrid* getGrid() const { return m_grid.get(); }

    sigslot::signal1<const engine::Vector2<int>&> m_cellReached;

protected:
    // The edge from the cell towards its neighbour in dir is open or a
    // one-way edge crossed along its direction.
    bool isPassable(const engine::Vector2<int>& cell, int dir) const;
    static engine::Vector2<int> neighbour(const engine::Vector2<int>& cell, int dir);
    // North..West for 0..3; anything else is None.
    static bool isHeading(int dir) { return dir >= DIR_NORTH && dir <= DIR_WEST; }
    static int reverse(int dir) { return isHeading(dir) ? (dir + 2) % 4 : DIR_NONE; }

    float m_progress;
    int m_direction;
    engine::Vector2<float> m_from;
    engine::Vector2<float> m_to;
    engine::Vector2<int> m_targetCell;
    int m_cellsEntered;
    int m_stopAfter;
    engine::Vector2<int> m_cell;
    engine::Vector2<float> m_position;
    float m_rate;
    float m_speed;
    float m_overshoot;
    RefPtr<GameGrid> m_grid;
};
