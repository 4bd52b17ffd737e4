#pragma once

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "model/GameDefs.h"
#include "model/GameObj.h"
#include "objects/GameObjKind.h"

namespace engine {
class Params;
}

// The cell where a caged creature waits at level start: its colour and its
// kind. Board set-up makes the creatures from the level's cage spawners.
class CageSpawner : public GameObj {
public:
    // The kinds of creature a cage holds.
    enum : int {
        TYPE_FOLLOWER = 0,
        TYPE_BOMB = 1, // bonus levels only
        TYPE_ONE_UP = 2, // bonus levels only
    };

    explicit CageSpawner(Level* owner);
    ~CageSpawner() override;

    GAME_OBJ_KIND(CageSpawner)
    // A preview of the creature the cage holds, on layer 4.
    void attachEditorDisplay(GameScreen* screen) override;
    // A faint cage on the hidden debug layer.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also moves the picture to the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    void writeXml(XMLWriter* writer) override;
    virtual void setup(MimbleColor color, int type);

    // The kind the game acts on: any type other than a bomb or an extra
    // life is an ordinary caged creature, so no cage stalls a level start.
    int getType() const;
    // A bomb or an extra life: bonus levels make them, other levels leave
    // such a cage empty.
    bool isBonusOnly() const
    {
        const int type = getType();
        return type == TYPE_BOMB || type == TYPE_ONE_UP;
    }
    // The type as read, written back unchanged.
    int getStoredType() const { return m_type; }
    MimbleColor getColor() const { return m_color; }
    engine::Image* getImage() const { return m_image.get(); }

    // The creature theme's picture of what a cage of the type holds, from
    // that kind's row, as the editor shows it: the caged mimble of the
    // colour for an ordinary cage; empty for an unknown type.
    static std::string editorPicture(int type, MimbleColor color);

    // Reads a "cageSpawner" element of a level.
    static void readElement(const engine::Params& attributes, Level* gameMgr);

private:
    // A new picture of the creature theme's image (empty when it lacks the
    // name) at the cage's cell.
    void makeImage(const std::string& name);

    RefPtr<engine::Image> m_image;
    MimbleColor m_color;
    int m_type;
};
