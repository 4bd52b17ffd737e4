#include "world/Level.h"

#include "io/MonsterManifest.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "support/TestGameMgr.h"
#include "view/Deco.h"
#include "view/GameTheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the display calls it receives into a shared journal.
class LoggingObj : public GameObj {
public:
    LoggingObj(Level* owner, std::string name, std::vector<std::string>* journal)
        : GameObj(owner)
        , m_name(std::move(name))
        , m_journal(journal)
    {
    }
    ~LoggingObj() override { m_journal->push_back(m_name + " gone"); }

    const std::string& getClassName() const override { return s_info.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_info; }
    void detachEditorDisplay() override { m_journal->push_back(m_name + " editor"); }
    void detachGameDisplay() override { m_journal->push_back(m_name + " game"); }

    static const GameObjClassInfo s_info;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};
const GameObjClassInfo LoggingObj::s_info = { "LoggingObj", nullptr, CAT_PICKUP };

using Journal = std::vector<std::string>;

TEST(Level, Defaults)
{
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    EXPECT_EQ(mgr->getType(), "normal");
    EXPECT_EQ(mgr->getName(), "");
    EXPECT_EQ(mgr->getEditorTheme(), "");
    EXPECT_EQ(mgr->getMusicOverload(), "");
    EXPECT_EQ(mgr->getMaxLetterCount(), 1);
    EXPECT_EQ(mgr->getLetterDelayRange().min, 25.0f);
    EXPECT_EQ(mgr->getLetterDelayRange().max, 45.0f);
    EXPECT_EQ(mgr->getPlayerSpawner(), nullptr);
    EXPECT_TRUE(mgr->getObjects().empty());
    ASSERT_NE(mgr->getGrid(), nullptr);

    mgr->setLetterDelayRange(10, 25);
    mgr->setMaxLetterCount(2);
    mgr->setType("bonus");
    mgr->setTime(90);
    EXPECT_EQ(mgr->getLetterDelayRange().max, 25.0f);
    EXPECT_EQ(mgr->getMaxLetterCount(), 2);
    EXPECT_EQ(mgr->getType(), "bonus");
    EXPECT_EQ(mgr->getTime(), 90);
}

TEST(Level, RemoveObjectDetachesEveryEntry)
{
    Journal journal;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<GameObj> a(new LoggingObj(mgr, "a", &journal));
    RefPtr<GameObj> b(new LoggingObj(mgr, "b", &journal));
    mgr->addObject(a);
    mgr->addObject(b);
    mgr->addObject(a);
    EXPECT_EQ(a->getRefCount(), 3);

    mgr->removeObject(a);
    EXPECT_EQ(journal, (Journal { "a editor", "a game", "a editor", "a game" }));
    ASSERT_EQ(mgr->getObjects().size(), 1u);
    EXPECT_EQ(mgr->getObjects()[0].get(), b.get());
    EXPECT_EQ(a->getRefCount(), 1);

    // Not in the list: nothing happens.
    journal.clear();
    mgr->removeObject(a);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(mgr->getObjects().size(), 1u);

    // The list's reference may be the last one.
    b = nullptr;
    mgr->removeObject(mgr->getObjects()[0].get());
    EXPECT_EQ(journal, (Journal { "b editor", "b game", "b gone" }));
    EXPECT_TRUE(mgr->getObjects().empty());
}

TEST(Level, OnePlayerSpawner)
{
    Journal journal;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    RefPtr<GameObj> first(new LoggingObj(mgr, "first", &journal));
    RefPtr<GameObj> second(new LoggingObj(mgr, "second", &journal));
    mgr->addObject(first);
    mgr->setPlayerSpawner(first);
    mgr->addObject(second);
    mgr->setPlayerSpawner(second);
    EXPECT_EQ(mgr->getPlayerSpawner(), second.get());
    ASSERT_EQ(mgr->getObjects().size(), 1u);
    EXPECT_EQ(mgr->getObjects()[0].get(), second.get());
    EXPECT_EQ(first->getRefCount(), 1);

    // Removing the spawner forgets it too.
    mgr->removeObject(second);
    EXPECT_EQ(mgr->getPlayerSpawner(), nullptr);
    EXPECT_EQ(second->getRefCount(), 1);
}

TEST(Level, ClearLevelDetachesInOrderAndEmptiesTheGrid)
{
    Journal journal;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    ASSERT_TRUE(mgr->getGrid()->init(3, 3, 40, engine::Vector2<int>(6, 6)));
    GameObj* a = new LoggingObj(mgr, "a", &journal);
    GameObj* b = new LoggingObj(mgr, "b", &journal);
    mgr->addObject(a);
    mgr->addObject(b);
    mgr->setPlayerSpawner(b);
    mgr->getGrid()->addCellObject(engine::Vector2<int>(1, 1), a);
    mgr->getGrid()->setCellFlag(engine::Vector2<int>(1, 1), CELL_FLAG_HOME);
    mgr->getGrid()->setFloorTile(engine::Vector2<int>(1, 1), 3);

    mgr->clearLevel();
    EXPECT_EQ(journal, (Journal { "a editor", "a game", "b editor", "b game", "b gone", "a gone" }));
    EXPECT_TRUE(mgr->getObjects().empty());
    EXPECT_EQ(mgr->getPlayerSpawner(), nullptr);
    EXPECT_TRUE(mgr->getGrid()->getCellObjects(engine::Vector2<int>(1, 1))->empty());
    EXPECT_FALSE(mgr->getGrid()->hasCellFlag(engine::Vector2<int>(1, 1), CELL_FLAG_HOME));
    EXPECT_EQ(mgr->getGrid()->getFloorTile(engine::Vector2<int>(1, 1)), 3);
}

// Objects point back at their manager without holding it, so dropping the
// manager frees the whole level (LeakSanitizer checks the rest).
TEST(Level, DroppingTheManagerFreesItsObjects)
{
    Journal journal;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
    GameObj* obj = new LoggingObj(mgr, "obj", &journal);
    mgr->addObject(obj);
    obj->setGameMgr(mgr);
    mgr->getGrid()->init(2, 2, 40, engine::Vector2<int>(0, 0));
    mgr->getGrid()->addCellObject(engine::Vector2<int>(0, 0), obj);
    EXPECT_EQ(mgr->getRefCount(), 1);
    mgr = nullptr;
    EXPECT_EQ(journal, (Journal { "obj gone" }));
}

} // namespace

namespace {

// Counts the decorations its manager is asked to remove.
class CountingMgr : public testsupport::TestGameMgr {
public:
    void removeDeco(Deco* deco) override
    {
        ++removed;
        TestGameMgr::removeDeco(deco);
    }
    int removed = 0;
};

TEST(Level, HoldsThemesManifestAndDecorations)
{
    RefPtr<CountingMgr> mgr = new CountingMgr();
    RefPtr<GameTheme> level = new GameTheme();
    RefPtr<Theme> creatures = new Theme();
    RefPtr<MonsterManifest> manifest = new MonsterManifest();
    mgr->setTheme(level);
    mgr->setMimbleTheme(creatures);
    mgr->setMonsterManifest(manifest);
    EXPECT_EQ(mgr->getTheme(), level.get());
    EXPECT_EQ(mgr->getMimbleTheme(), creatures.get());
    EXPECT_EQ(mgr->getMonsterManifest(), manifest.get());
    EXPECT_EQ(level->getRefCount(), 2);
    EXPECT_EQ(creatures->getRefCount(), 2);
    EXPECT_EQ(manifest->getRefCount(), 2);

    RefPtr<Deco> a = new Deco("a", nullptr, true);
    RefPtr<Deco> b = new Deco("b", nullptr, true);
    mgr->addDeco(a);
    mgr->addDeco(b);
    mgr->addDeco(a);
    mgr->clearDecos();
    EXPECT_TRUE(mgr->getDecos().empty());
    EXPECT_EQ(mgr->removed, 2);
    EXPECT_EQ(a->getRefCount(), 1);

    mgr->addDeco(b);
    mgr = nullptr;
    EXPECT_EQ(level->getRefCount(), 1);
    EXPECT_EQ(creatures->getRefCount(), 1);
    EXPECT_EQ(manifest->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
}

} // namespace
