#pragma once

#include "Korvo/Container.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/GameObj.h"
#include "world/Level.h"

namespace engine {
class Component;
}

class IRunningLevel;
class HeroMimble;

// The base of every pickup: a level object that acts when the hero touches
// it. The game manager tests every pickup against the hero in each play frame
// and calls onPickup for each one touched.
class Powerup : public GameObj {
public:
    explicit Powerup(Level* owner);
    // Drops the display.
    ~Powerup() override;

    // The hero touched it in this play frame.
    virtual void onPickup(HeroMimble* hero) = 0;

    // Each attach drops the display there was and lets buildDisplay make a
    // new one; each detach drops it; a move takes it along, re-sorting it
    // when it stands on the sort layer. Kinds with displays of other shapes
    // override these.
    void attachEditorDisplay(GameScreen* screen) override;
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    void setCellLoc(const engine::Vector2<int>& cell) override;

    engine::Container* getDisplay() const { return m_display.get(); }

    // Reads a pickup element the way every pickup's reader does: a new
    // object, its cell ("cellLoc", (0, 0) when absent), filed with the owner,
    // its attributes, then its cell.
    template <class T> static void readElement(const engine::Params& attributes, Level* owner)
    {
        RefPtr<T> pickup = new T(owner);
        const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
        owner->addObject(pickup.get());
        pickup->setParams(attributes);
        pickup->setCellLoc(cell);
    }

protected:
    // Makes m_display for the editor (game false) or for play and shows it
    // with showDisplay; the base makes none.
    virtual void buildDisplay(GameScreen* screen, bool game);
    // Puts m_display at the centre of the object's cell (when that is on the
    // grid) on a layer of the screen.
    void showDisplay(GameScreen* screen, int layer);
    // The running level once play has started; null in the editor
    // and before the hero's first spawn.
    IRunningLevel* playMgr() const;
    // The centre of the cell on the owner's grid, (0, 0) without a grid.
    engine::Vector2<float> cellCentre(const engine::Vector2<int>& cell) const;
    // Puts a component on a layer of the screen, when there is one.
    static void addToLayer(GameScreen* screen, int layer, engine::Component* component);
    // Moves the collision shape and the display (when there is one) to the
    // cell's centre; a display on the sort layer is put back in order.
    void placeAtCell(engine::Component* display, const engine::Vector2<int>& cell, bool resort);

    RefPtr<engine::Container> m_display;

private:
    // The layer showDisplay put the display on; -1 before it did.
    int m_displayLayer;
};

// The display container of a pickup leaves its layer at the layer's next
// update, and the holder lets it go.
void dropPickupDisplay(RefPtr<engine::Container>& display);
