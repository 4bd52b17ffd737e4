#pragma once

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "level/GameMgrBase.h"
#include "model/GameObj.h"

namespace engine {
class Component;
class Container;
} // namespace engine

class HeroMimble;
class IRunningLevel;

// The base of every pickup: a level object that acts when the hero touches
// it. The game manager tests every pickup against the hero in each play frame
// and calls onPickup for each one touched.
class Powerup : public GameObj {
public:
    explicit Powerup(GameMgrBase* owner);
    ~Powerup() override;

    // The hero touched it in this play frame.
    virtual void onPickup(HeroMimble* hero) = 0;

protected:
    // The running level once play has started; null in the editor and
    // before the hero's first spawn.
    IRunningLevel* playMgr() const;
    // The centre of the cell on the owner's grid, (0, 0) without a grid.
    engine::Vector2<float> cellCentre(const engine::Vector2<int>& cell) const;
    // Puts a component on a layer of the screen, when there is one.
    static void addToLayer(GameScreen* screen, int layer, engine::Component* component);
    // Moves the collision shape and the display (when there is one) to the
    // cell's centre; a display on the sort layer is put back in order.
    void placeAtCell(engine::Component* display, const engine::Vector2<int>& cell, bool resort);

    // Reads a pickup element the way every pickup's reader does: a new
    // object, its cell ("cellLoc", (0, 0) when absent), filed with the owner,
    // its attributes, then its cell.
    template <class T> static void readElement(const engine::Params& attributes, GameMgrBase* owner)
    {
        RefPtr<T> pickup = new T(owner);
        const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
        owner->addObject(pickup.get());
        pickup->setParams(attributes);
        pickup->setCellLoc(cell);
    }
};

// The display container of a pickup leaves its layer at the layer's next
// update, and the holder lets it go.
void dropPickupDisplay(RefPtr<engine::Container>& display);
