#include "model/GameObj.h"

#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "model/CollisionCircle.h"
#include "model/CollisionSquare.h"
#include "objects/GameObjKind.h"
#include "support/RecordingDrawContext.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "support/TestGameMgr.h"
#include "view/GameScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A placeable object whose shape the test chooses.
class ProbeObj : public GameObj {
public:
    explicit ProbeObj(Level* owner)
        : GameObj(owner)
    {
    }

    const std::string& getClassName() const override { return s_classInfo.name; }
    const GameObjClassInfo& getClassInfo() const override { return s_classInfo; }

    void setShape(CollisionObj* shape) { m_collisionObj = shape; }
    void finish() { m_finished = true; }

    static GameObj* create(Level* owner) { return new ProbeObj(owner); }
    static const GameObjClassInfo s_classInfo;
};

const GameObjClassInfo ProbeObj::s_classInfo = { "ProbeObj", &ProbeObj::create, CAT_PICKUP };

class GameObjTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
    testsupport::TestGameApp app;
    RefPtr<Level> mgr = new testsupport::TestGameMgr();
};

TEST_F(GameObjTest, FreshObject)
{
    RefPtr<ProbeObj> obj(new ProbeObj(mgr));
    EXPECT_EQ(obj->getCellLoc(), engine::Vector2<int>(-1, -1));
    EXPECT_EQ(obj->getCollisionObj(), nullptr);
    EXPECT_EQ(obj->getGameScreen(), nullptr);
    EXPECT_EQ(obj->getGameMgr(), nullptr);
    EXPECT_EQ(obj->getOwner(), mgr.get());
    EXPECT_FALSE(obj->isFinished());
    EXPECT_EQ(obj->getParams(), nullptr);
    obj->setCellLoc(engine::Vector2<int>(3, 4));
    EXPECT_EQ(obj->getCellLoc(), engine::Vector2<int>(3, 4));
    obj->setGameMgr(mgr);
    EXPECT_EQ(obj->getGameMgr(), mgr.get());
    obj->finish();
    EXPECT_TRUE(obj->isFinished());
}

TEST_F(GameObjTest, RegistryCreatesRegisteredNamesAndRefusesOthers)
{
    // Any look-up, even one that fails, fills the registry.
    EXPECT_THROW(GameObjRegistry::findClassInfo("NoSuchThing"), engine::Exception);
    EXPECT_TRUE(GameObjRegistry::areClassesRegistered());

    GameObjRegistry::registerClass("ProbeObj", &ProbeObj::s_classInfo);
    GameObj* made = GameObjRegistry::create("ProbeObj", mgr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getRefCount(), 0);
    RefPtr<GameObj> held(made);
    EXPECT_EQ(held->getClassName(), "ProbeObj");
    EXPECT_EQ(held->getClassInfo().category, CAT_PICKUP);
    EXPECT_EQ(held->getOwner(), mgr.get());
    EXPECT_EQ(&GameObjRegistry::findClassInfo("ProbeObj"), &ProbeObj::s_classInfo);

    // Names are case-sensitive, and a class record alone does not make a
    // name creatable: only registered names are.
    for (const char* name : { "probeObj", "PROBEOBJ", "ProbeObj ", "", "FollowMimble", "HeroMimble" }) {
        try {
            GameObjRegistry::create(name, mgr);
            ADD_FAILURE() << "created " << name;
        } catch (const engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Construction Error (") + name + ")");
        }
    }
}

TEST_F(GameObjTest, CollidesWithNeedsBothShapes)
{
    RefPtr<ProbeObj> a(new ProbeObj(mgr));
    RefPtr<ProbeObj> b(new ProbeObj(mgr));
    EXPECT_FALSE(a->collidesWith(b));
    RefPtr<CollisionObj> ring(new CollisionCircle(10));
    ring->setPosition(engine::Vector2<float>(50, 50));
    a->setShape(ring);
    EXPECT_FALSE(a->collidesWith(b));
    EXPECT_FALSE(b->collidesWith(a));
    EXPECT_FALSE(a->collidesWith(nullptr));

    RefPtr<CollisionObj> box(new CollisionSquare(10));
    box->setPosition(engine::Vector2<float>(62, 50));
    b->setShape(box);
    EXPECT_TRUE(a->collidesWith(b));
    EXPECT_TRUE(b->collidesWith(a));
    box->setPosition(engine::Vector2<float>(65, 50));
    EXPECT_FALSE(a->collidesWith(b));
    EXPECT_FALSE(b->collidesWith(a));
}

TEST_F(GameObjTest, DebugDrawersFollowTheSwitch)
{
    RefPtr<GameScreen> screen(new GameScreen());
    RefPtr<ProbeObj> quiet(new ProbeObj(mgr));
    quiet->attachGameDisplay(screen);
    EXPECT_EQ(quiet->getGameScreen(), screen.get());
    EXPECT_TRUE(screen->getDebugDraws().empty());

    app.debugBuild = true;
    RefPtr<ProbeObj> loud(new ProbeObj(mgr));
    loud->setShape(new CollisionCircle(4));
    loud->attachGameDisplay(screen);
    ASSERT_EQ(screen->getDebugDraws().size(), 1u);
    testsupport::RecordingDrawContext dc;
    screen->getDebugDraws()[0]->debugDraw(&dc);
    EXPECT_EQ(dc.calls().size(), 1u);

    loud->detachEditorDisplay();
    loud->detachGameDisplay();
    EXPECT_TRUE(screen->getDebugDraws().empty());
    EXPECT_EQ(loud->getGameScreen(), screen.get()); // the screen stays held

    // Destroying an object still listed takes it out, whatever the switch
    // says by then: the screen must not keep a dangling drawer.
    loud->attachGameDisplay(screen);
    app.debugBuild = false;
    loud = nullptr;
    EXPECT_TRUE(screen->getDebugDraws().empty());
}

TEST_F(GameObjTest, EditorAttachOnlyKeepsTheScreen)
{
    app.debugBuild = true;
    RefPtr<GameScreen> first(new GameScreen());
    RefPtr<GameScreen> second(new GameScreen());
    RefPtr<ProbeObj> obj(new ProbeObj(mgr));
    obj->attachEditorDisplay(first);
    obj->attachEditorDisplay(second);
    EXPECT_EQ(obj->getGameScreen(), second.get());
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_TRUE(second->getDebugDraws().empty());
}

} // namespace
