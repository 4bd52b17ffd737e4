#pragma once

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "model/GameObj.h"
#include "objects/GameObjKind.h"

#include <string>

namespace engine {
class Params;
}

class MonsterManifestEntry;

// Where a monster of a manifest type is placed at level start. Its free text
// "spawnParams" is read by the monster kinds that need more (a guard's
// patrol path).
class MonsterSpawner : public GameObj {
public:
    explicit MonsterSpawner(Level* owner);
    ~MonsterSpawner() override;

    GAME_OBJ_KIND(MonsterSpawner)
    // The monster type's editor picture from the level theme, on layer 7.
    void attachEditorDisplay(GameScreen* screen) override;
    // The same picture, faint and smaller, on the hidden debug layer.
    void attachGameDisplay(GameScreen* screen) override;
    void detachEditorDisplay() override;
    void detachGameDisplay() override;
    // Also moves the picture to the cell's centre.
    void setCellLoc(const engine::Vector2<int>& cell) override;
    // A spawner is written only once it has a type.
    void writeXml(XMLWriter* writer) override;
    // "spawnParams".
    engine::Params* getParams() override;
    // "spawnParams", the current text when absent.
    void setParams(const engine::Params& params) override;
    virtual void setManifestEntry(MonsterManifestEntry* entry);

    MonsterManifestEntry* getManifestEntry() const { return m_manifestEntry.get(); }
    std::string getSpawnParams() const { return m_spawnParams; }
    engine::Image* getImage() const { return m_image.get(); }

    // Reads a "monsterSpawner" element of a level; a type the manager's
    // monster manifest lacks creates nothing.
    static void readElement(const engine::Params& attributes, Level* gameMgr);

private:
    void makeImage();

    RefPtr<engine::Image> m_image;
    RefPtr<MonsterManifestEntry> m_manifestEntry;
    std::string m_spawnParams;
};
