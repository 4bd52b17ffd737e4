#include "KorvoShared/StateMgr.h"
#include "KorvoShared/AbstractStateMgr.h"
#include "KorvoShared/State.h"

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
    LoggingState(std::string name, Log& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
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
    EXPECT_EQ(log, (Log { "A.enter" }));
    EXPECT_EQ(a->getRefCount(), 1);
    mgr.update(&context);
    mgr.onEvent("blur");
    EXPECT_EQ(log, (Log { "A.enter", "A.update:20", "A.event:blur" }));
}

TEST(StateMgr, OldStateExitsAndIsReleasedBeforeTheNewOneEnters)
{
    Log log;
    StateMgr mgr;
    mgr.changeState(new LoggingState("A", log));
    EXPECT_TRUE(mgr.setState(new LoggingState("B", log)));
    EXPECT_EQ(log, (Log { "A.enter", "A.exit", "A.deleted", "B.enter" }));
}

TEST(StateMgr, ChangingToTheCurrentStateExitsAndReentersIt)
{
    Log log;
    StateMgr mgr;
    LoggingState* a = new LoggingState("A", log);
    mgr.changeState(a);
    mgr.changeState(a);
    EXPECT_EQ(log, (Log { "A.enter", "A.exit", "A.enter" }));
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
    EXPECT_EQ(log, (Log { "A.enter" }));
    kept = nullptr;
    EXPECT_EQ(log, (Log { "A.enter", "A.deleted" }));
}

// A change made from update or onEvent is complete when the manager's call
// returns: the caller has been left and the new state entered. The manager
// holds the caller until its hook returns, so the caller is destroyed only
// then (under ASan a use of the state after its own change would show).
TEST(StateMgr, StateChangesFromUpdateAndOnEvent)
{
    using Hook = std::function<void(LoggingState&, std::function<void()>)>;
    using Drive = std::function<void(StateMgr&)>;
    const Hook onUpdate = [](LoggingState& s, std::function<void()> f) { s.onUpdate = std::move(f); };
    const Hook onEvent = [](LoggingState& s, std::function<void()> f) { s.onEventAction = std::move(f); };
    const Drive update = [](StateMgr& m) {
        engine::UpdateContext context;
        context.dt = 0.1f;
        m.update(&context);
    };
    const Drive event = [](StateMgr& m) { m.onEvent("go"); };
    const struct {
        const char* label;
        Hook arm;
        Drive drive;
        Log expected;
    } cases[] = {
        { "update", onUpdate, update, { "A.enter", "A.update:100", "A.exit", "B.enter", "A.deleted" } },
        { "onEvent", onEvent, event, { "A.enter", "A.event:go", "A.exit", "B.enter", "A.deleted" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Log log;
        StateMgr mgr;
        LoggingState* a = new LoggingState("A", log);
        LoggingState* b = new LoggingState("B", log);
        c.arm(*a, [&mgr, b, a, &log] {
            mgr.changeState(b);
            // Still alive: the manager's call holds it.
            log.push_back("A.after:" + std::to_string(a->getRefCount()));
        });
        mgr.changeState(a);
        c.drive(mgr);
        Log expected = c.expected;
        expected.insert(expected.end() - 1, "A.after:1");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(b->getRefCount(), 1);
        // The manager now forwards to B.
        log.clear();
        mgr.onEvent("x");
        EXPECT_EQ(log, (Log { "B.event:x" }));
    }
}

// Two changes from one hook: the first new state is entered and left again
// within the call, and each state lives until nothing holds it.
TEST(StateMgr, TwoStateChangesFromOneUpdateOrEvent)
{
    for (const bool fromUpdate : { true, false }) {
        SCOPED_TRACE(fromUpdate ? "update" : "onEvent");
        Log log;
        StateMgr mgr;
        LoggingState* a = new LoggingState("A", log);
        LoggingState* b = new LoggingState("B", log);
        LoggingState* c = new LoggingState("C", log);
        std::function<void()> twice = [&mgr, a, b, c, &log] {
            mgr.changeState(b);
            mgr.changeState(c);
            log.push_back("A.after:" + std::to_string(a->getRefCount()));
        };
        (fromUpdate ? a->onUpdate : a->onEventAction) = std::move(twice);
        mgr.changeState(a);
        if (fromUpdate) {
            engine::UpdateContext context;
            mgr.update(&context);
        } else {
            mgr.onEvent("go");
        }
        const std::string hook = fromUpdate ? "A.update:0" : "A.event:go";
        EXPECT_EQ(log,
            (Log { "A.enter", hook, "A.exit", "B.enter", "B.exit", "B.deleted", "C.enter", "A.after:1",
                "A.deleted" }));
        EXPECT_EQ(c->getRefCount(), 1);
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
    EXPECT_EQ(log, (Log { "A.enter", "A.exit", "B.enter", "A.deleted" }));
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
    EXPECT_EQ(log, (Log { "A.enter", "A.exit", "C.deleted", "A.deleted", "B.enter" }));
    EXPECT_NE(engine.errors().find("refused"), std::string::npos) << engine.errors();

    // The manager works normally afterwards.
    log.clear();
    mgr.changeState(new LoggingState("D", log));
    EXPECT_EQ(log, (Log { "B.exit", "B.deleted", "D.enter" }));
}

class Owner;

class OwnerState : public AbstractState<Owner> {
public:
    explicit OwnerState(int id_)
        : id(id_)
    {
    }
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

// A programming error with a safe answer: refused and reported in every
// build; the state handed over is freed and the current one stays.
TEST(AbstractStateMgr, UntypedChangeIsRefused)
{
    testsupport::TestEngine engine;
    Log log;
    AbstractStateMgr<OwnerState> mgr;
    OwnerState* current = new OwnerState(1);
    mgr.changeState(current);
    StateMgr& untyped = mgr;
    EXPECT_FALSE(untyped.setState(new LoggingState("X", log)));
    EXPECT_FALSE(untyped.changeState(new LoggingState("Y", log)));
    EXPECT_EQ(log, (Log { "X.deleted", "Y.deleted" }));
    EXPECT_EQ(mgr.getCurrentState(), current);
    EXPECT_EQ(current->getRefCount(), 1);
    EXPECT_NE(engine.errors().find("refused"), std::string::npos) << engine.errors();
}

TEST(StateMgr, NullStateIsRefused)
{
    testsupport::TestEngine engine;
    Log log;
    StateMgr mgr;
    mgr.changeState(new LoggingState("A", log));
    EXPECT_FALSE(mgr.changeState(nullptr));
    EXPECT_EQ(log, (Log { "A.enter" }));
    EXPECT_NE(engine.errors().find("refused"), std::string::npos) << engine.errors();
}

} // namespace
