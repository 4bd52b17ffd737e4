#pragma once

#include "Korvo/Vector2.h"

// What the editor screen's cells and wall segments ask of the level editor.
class IEditorActions {
public:
    virtual ~IEditorActions() = default;

    // A right click on a cell: everything on it leaves the level.
    virtual void clearCell(const engine::Vector2<int>& cell) = 0;
    // A left click on a cell, in the current mode.
    virtual void onCellLeftDown(const engine::Vector2<int>& cell) = 0;
    // The edge type a left click on a wall segment writes.
    virtual int getWallType() const = 0;
    virtual void setModified(bool modified) = 0;
};
