#pragma once

#include "KorvoShared/GenericScreen.h"

#include <vector>

class IGameScreenDebugDraw;

// The screen a level is played on. So far it carries only the list of debug
// drawers that game objects join and leave; its layers, board builder and
// command route are still to come.
class GameScreen : public GenericScreen {
public:
    GameScreen();
    ~GameScreen() override;

    // Drawers are not held; the same one may be added more than once.
    void addDebugDraw(IGameScreenDebugDraw* drawer);
    // Removes every entry of the drawer; nothing when it is not there.
    void removeDebugDraw(IGameScreenDebugDraw* drawer);
    const std::vector<IGameScreenDebugDraw*>& getDebugDraws() const { return m_debugDraws; }

    // Puts a component on the board by layer number (15: the depth-sorted
    // layer). Until the layers are built every layer is the screen itself.
    void addToLayer(int layer, engine::Component* component);
    // Keeps a moved child of the sorted layer in its drawing order; nothing
    // to sort while the layers are not built.
    void resortChild(engine::Component* component);

private:
    std::vector<IGameScreenDebugDraw*> m_debugDraws;
};
