#include "KorvoShared/AbstractStateMgr.h"
#include "KorvoShared/State.h"
#include "KorvoShared/StateMgr.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs its hooks and its destruction; each hook may run an action.
class LoggingState : public State {
public:
    LoggingState(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    ~LoggingState() override { m_log.push_back(m_name + ".deleted"); }

    void enter() override
    {
        m_log.push_back(m_name + ".enter");
        run(onEnter);
    }
    void exit() override
    {
        m_log.push_back(m_name + ".exit");
        run(onExit);
    }
    void update(engine::UpdateContext* context) override
    {
        m_log.push_back(m_name + ".update:" + std::to_string(static_cast<int>(context->dt * 1000)));
        run(onUpdate);
    }
    void onEvent(const std::string& name) override
    {
        m_log.push_back(m_name + ".event:" + name);
        run(onEventAction);
    }

    std::function<void()> onEnter, onExit, onUpdate, onEventAction;

private:
    // The action may destroy this state: take it off the object first.
    static void run(std::function<void()>& action)
    {
        if (action) {
            std::function<void()> f = std::move(action);
            action = nullptr;
            f();
        }
    }

    std::string m_name;
    Log& m_log;
};

TEST(StateMgr, FirstChangeEntersWithoutExitAndHoldsOneReference)
{
    Log log;
    StateMgr mgr;
    engine::UpdateContext context;
    context.dt = 0.02f;
    mgr.update(&context);
    mgr.onEvent("blur");
    LoggingState* a = new LoggingState("A", log);
    EXPECT_TRUE(mgr.changeState(a));
    EXPECT_EQ(log, (Log{"A.enter"}));
    EXPECT_EQ(a->getRefCount(), 1);
    mgr.update(&context);
    mgr.onEvent("blur");
    EXPECT_EQ(log, (Log{"A.enter", "A.update:20", "A.event:blur"}));
}

TEST(StateMgr, OldStateExitsAndIsReleasedBeforeTheNewOneEnters)
{
    Log log;
    StateMgr mgr;
    mgr.changeState(new LoggingState("A", log));
    EXPECT_TRUE(mgr.setState(new LoggingState("B", log)));
    EXPECT_EQ(log, (Log{"A.enter", "A.exit", "A.deleted", "B.enter"}));
}

TEST(StateMgr, ChangingToTheCurrentStateExitsAndReentersIt)
{
    Log log;
    StateMgr mgr;
    LoggingState* a = new LoggingState("A", log);
    mgr.changeState(a);
    mgr.changeState(a);
    EXPECT_EQ(log, (Log{"A.enter", "A.exit", "A.enter"}));
    EXPECT_EQ(a->getRefCount(), 1);
}

TEST(StateMgr, DestructionReleasesWithoutExit)
{
    Log log;
    RefPtr<LoggingState> kept;
    {
        StateMgr mgr;
        kept = new LoggingState("A", log);
        mgr.changeState(kept);
        EXPECT_EQ(kept->getRefCount(), 2);
    }
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(log, (Log{"A.enter"}));
    kept = nullptr;
    EXPECT_EQ(log, (Log{"A.enter", "A.deleted"}));
}

// A change made from update or onEvent is complete when the manager's call
// returns, and the calling state is gone when only the manager held it.
TEST(StateMgr, StateChangesFromUpdateAndOnEvent)
{
    using Hook = std::function<void(LoggingState&, std::function<void()>)>;
    using Drive = std::function<void(StateMgr&)>;
    const struct {
        const char* label;
        Hook arm;
        Drive drive;
        Log expected;
    } cases[] = {
        {"update", [](LoggingState& s, std::function<void()> f) { s.onUpdate = std::move(f); },
            [](StateMgr& m) {
                engine::UpdateContext context;
                context.dt = 0.1f;
                m.update(&context);
            },
            {"A.enter", "A.update:100", "A.exit", "A.deleted", "B.enter"}},
        {"onEvent", [](LoggingState& s, std::function<void()> f) { s.onEventAction = std::move(f); },
            [](StateMgr& m) { m.onEvent("go"); }, {"A.enter", "A.event:go", "A.exit", "A.deleted", "B.enter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log log;
        StateMgr mgr;
        LoggingState* a = new LoggingState("A", log);
        LoggingState* b = new LoggingState("B", log);
        c.arm(*a, [&mgr, b] { mgr.changeState(b); });
        mgr.changeState(a);
        c.drive(mgr);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(b->getRefCount(), 1);
        // The manager now forwards to B.
        log.clear();
        mgr.onEvent("x");
        EXPECT_EQ(log, (Log{"B.event:x"}));
    }
}

TEST(StateMgr, ChangeFromEnterRunsInsideTheOuterChange)
{
    Log log;
    StateMgr mgr;
    LoggingState* a = new LoggingState("A", log);
    LoggingState* b = new LoggingState("B", log);
    a->onEnter = [&mgr, b] { mgr.changeState(b); };
    mgr.changeState(a);
    // The outer change still held A while B entered; it lets go last.
    EXPECT_EQ(log, (Log{"A.enter", "A.exit", "B.enter", "A.deleted"}));
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST(StateMgr, ChangeFromExitIsRefusedAndExitRunsOnce)
{
    testsupport::TestEngine engine;
    Log log;
    StateMgr mgr;
    LoggingState* a = new LoggingState("A", log);
    bool answer = true;
    a->onExit = [&] { answer = mgr.changeState(new LoggingState("C", log)); };
    mgr.changeState(a);
    mgr.changeState(new LoggingState("B", log));
    EXPECT_FALSE(answer);
    EXPECT_EQ(log, (Log{"A.enter", "A.exit", "C.deleted", "A.deleted", "B.enter"}));
    EXPECT_NE(engine.errors().find("refused"), std::string::npos) << engine.errors();

    // The manager works normally afterwards.
    log.clear();
    mgr.changeState(new LoggingState("D", log));
    EXPECT_EQ(log, (Log{"B.exit", "B.deleted", "D.enter"}));
}

class Owner;

class OwnerState : public AbstractState<Owner> {
public:
    explicit OwnerState(int id_) : id(id_) {}
    int id;
};

TEST(AbstractStateMgr, SwitchesToStatesOfItsType)
{
    AbstractStateMgr<OwnerState> mgr;
    EXPECT_EQ(mgr.getCurrentState(), nullptr);
    EXPECT_TRUE(mgr.changeState(new OwnerState(1)));
    EXPECT_TRUE(mgr.changeState(new OwnerState(2)));
    ASSERT_NE(mgr.getCurrentState(), nullptr);
    EXPECT_EQ(mgr.getCurrentState()->id, 2);
}

TEST(AbstractStateMgrDeathTest, UntypedChangeFailsTheAssertion)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AbstractStateMgr<OwnerState> mgr;
            StateMgr& untyped = mgr;
            untyped.setState(new OwnerState(1));
        },
        "false");
}

} // namespace
