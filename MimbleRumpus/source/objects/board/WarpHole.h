#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "model/GameDefs.h"
#include "model/GameObj.h"
#include "objects/GameObjKind.h"

#include <vector>

namespace engine {
class Params;
}
class TextItem;

// One end of a teleport. Holes with the same id are partners: a traveller
// touching a hole comes out of its partner towards the partner's emergeDir.
// Its cell carries the warp-hole flag, which the automatic movers keep out of.
class WarpHole : public GameObj {
public:
    static constexpr float kCollisionRadius = 4.0f;

    explicit WarpHole(Level* owner);
    ~WarpHole() override;

    GAME_OBJ_KIND(WarpHole)
    // The level theme's "warpHoleBase" picture with a label of the id and
    // the exit direction, on layer 4.
    void attachEditorDisplay(GameScreen* screen) override;
    // The picture alone, on layer 4.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Moves the flag from the old cell to the new one (the old cell loses it
    // even when another hole stands there) and the circle to the centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    // "id" and "emergeDir".
    engine::Params* getParams() override;
    // "id" and "emergeDir", each keeping its current value when absent;
    // emergeDir is brought into North..West whatever its sign. The label
    // follows.
    void setParams(const engine::Params& params) override;
    // Finds the partner among the manager's objects.
    void setGameMgr(Level* gameMgr) override;
    virtual int getId() const;
    virtual Direction getEmergeDir() const;
    // The first other hole of the same id in the level's reading order; null
    // when the level has none, and then the hole is inert: nothing may use it
    // as an entry.
    virtual WarpHole* getPartner() const;

    engine::Container* getRoot() const { return m_root.get(); }
    TextItem* getLabel() const { return m_label.get(); }

    // The first hole other than hole with hole's id among objects, or null.
    static WarpHole* findPartner(const WarpHole* hole, const std::vector<RefPtr<GameObj>>& objects);

    // Reads a "warpHole" element of a level.
    static void readElement(const engine::Params& attributes, Level* gameMgr);

private:
    void buildDisplay(GameScreen* screen, bool withLabel);
    void dropDisplay();
    void refreshLabel();

    RefPtr<engine::Container> m_root;
    RefPtr<TextItem> m_label;
    int m_id;
    bool m_placed;
    Direction m_emergeDir;
    // Not held: both holes live in the same level for its whole life.
    WarpHole* m_partner;
};
