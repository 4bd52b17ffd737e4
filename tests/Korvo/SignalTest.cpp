#include "Korvo/sigslot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A receiver that writes its name (and argument) into a log kept outside it,
// and can run an extra action from inside a slot.
struct Receiver : sigslot::HasSlots {
    Receiver(Log* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }

    void onVoid()
    {
        m_log->push_back(m_name);
        if (m_action)
            m_action();
    }
    void onInt(int v)
    {
        m_log->push_back(m_name + std::to_string(v));
        if (m_action)
            m_action();
    }
    void onPair(const std::string& a, int b) { m_log->push_back(m_name + a + std::to_string(b)); }

    Log* m_log;
    std::string m_name;
    std::function<void()> m_action;
};

struct Base : sigslot::HasSlots {
    explicit Base(Log* log)
        : m_log(log)
    {
    }
    virtual void onInt(int v) { m_log->push_back("base" + std::to_string(v)); }
    Log* m_log;
};

struct Derived : Base {
    using Base::Base;
    void onInt(int v) override { m_log->push_back("derived" + std::to_string(v)); }
};

TEST(Signal, CallsInConnectionOrderAndPassesArguments)
{
    Log log;
    Receiver a(&log, "a"), b(&log, "b"), c(&log, "c");
    sigslot::signal1<int> s;
    s.connect(&b, &Receiver::onInt);
    s.connect(&a, &Receiver::onInt);
    s.connect(&c, &Receiver::onInt);
    s.connect(&b, &Receiver::onInt);
    s.emit(7);
    EXPECT_EQ(log, (Log { "b7", "a7", "c7", "b7" }));

    sigslot::signal2<const std::string&, int> pair;
    pair.connect(&a, &Receiver::onPair);
    pair.emit("x", 3);
    EXPECT_EQ(log.back(), "ax3");
}

TEST(Signal, DisconnectRemovesOnlyTheFirstOfTwoConnections)
{
    Log log;
    Receiver a(&log, "a"), b(&log, "b");
    sigslot::signal0 s;
    s.connect(&a, &Receiver::onVoid);
    s.connect(&b, &Receiver::onVoid);
    s.connect(&a, &Receiver::onVoid);
    s.disconnect(&a);
    s.emit();
    EXPECT_EQ(log, (Log { "b", "a" }));

    Receiver stranger(&log, "x");
    s.disconnect(&stranger);
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "b", "a" }));
}

// A receiver connected twice and disconnected once still holds a connection;
// its destruction must remove it, whichever side goes first.
TEST(Signal, ReceiverConnectedTwiceDisconnectedOnceLeavesNothingBehind)
{
    Log log;
    sigslot::signal0 s;
    Receiver b(&log, "b");
    {
        Receiver a(&log, "a");
        s.connect(&a, &Receiver::onVoid);
        s.connect(&b, &Receiver::onVoid);
        s.connect(&a, &Receiver::onVoid);
        s.disconnect(&a);
    }
    s.emit();
    EXPECT_EQ(log, (Log { "b" }));

    auto owned = std::make_unique<sigslot::signal0>();
    {
        Receiver a(&log, "a");
        owned->connect(&a, &Receiver::onVoid);
        owned->connect(&a, &Receiver::onVoid);
        owned->disconnect(&a);
        owned.reset();
    }
}

TEST(Signal, DestroyedReceiverLeavesEverySignal)
{
    Log log;
    sigslot::signal0 s0;
    sigslot::signal1<int> s1;
    Receiver keep(&log, "k");
    {
        Receiver gone(&log, "g");
        s0.connect(&gone, &Receiver::onVoid);
        s1.connect(&gone, &Receiver::onInt);
        s0.connect(&keep, &Receiver::onVoid);
        s1.connect(&keep, &Receiver::onInt);
    }
    s0.emit();
    s1.emit(1);
    EXPECT_EQ(log, (Log { "k", "k1" }));
}

TEST(Signal, DestroyedSignalIsForgottenByItsReceivers)
{
    Log log;
    Receiver a(&log, "a");
    auto s = std::make_unique<sigslot::signal1<int>>();
    s->connect(&a, &Receiver::onInt);
    s.reset();

    // The receiver still works with other signals and dies without touching
    // the freed one.
    sigslot::signal1<int> other;
    other.connect(&a, &Receiver::onInt);
    other.emit(2);
    EXPECT_EQ(log, (Log { "a2" }));
}

TEST(Signal, DisconnectAllEmptiesTheSignal)
{
    Log log;
    sigslot::signal0 s;
    {
        Receiver a(&log, "a"), b(&log, "b");
        s.connect(&a, &Receiver::onVoid);
        s.connect(&b, &Receiver::onVoid);
        s.disconnectAll();
        s.emit();
        EXPECT_TRUE(log.empty());
    }
    Receiver c(&log, "c");
    s.connect(&c, &Receiver::onVoid);
    s.emit();
    EXPECT_EQ(log, (Log { "c" }));
}

TEST(Signal, VirtualMemberReachesTheOverride)
{
    Log log;
    Derived d(&log);
    sigslot::signal1<int> s;
    s.connect(&d, &Base::onInt);
    s.emit(5);
    EXPECT_EQ(log, (Log { "derived5" }));
    s.disconnect(&d);
    s.emit(6);
    EXPECT_EQ(log, (Log { "derived5" }));
}

TEST(Signal, CopiedReceiverTakesOverTheConnections)
{
    Log log;
    sigslot::signal1<int> s;
    auto original = std::make_unique<Receiver>(&log, "o");
    s.connect(original.get(), &Receiver::onInt);
    Receiver copy(*original);
    copy.m_name = "c";
    s.emit(1);
    EXPECT_EQ(log, (Log { "o1", "c1" }));

    original.reset();
    log.clear();
    s.emit(2);
    EXPECT_EQ(log, (Log { "c2" }));
}

TEST(Signal, CopiedSignalReachesTheSameReceivers)
{
    Log log;
    Receiver a(&log, "a");
    auto s = std::make_unique<sigslot::signal0>();
    s->connect(&a, &Receiver::onVoid);
    sigslot::signal0 copy(*s);
    s.reset();
    copy.emit();
    EXPECT_EQ(log, (Log { "a" }));
}

// Changes made by a slot while the signal is emitting.
class SignalDuringEmit : public ::testing::Test {
protected:
    Log log;
    sigslot::signal0 s;
    Receiver a { &log, "a" }, b { &log, "b" }, c { &log, "c" };

    void connectAll()
    {
        for (Receiver* r : { &a, &b, &c })
            s.connect(r, &Receiver::onVoid);
    }
};

TEST_F(SignalDuringEmit, SlotDisconnectsItself)
{
    connectAll();
    b.m_action = [this] { s.disconnect(&b); };
    s.emit();
    EXPECT_EQ(log, (Log { "a", "b", "c" }));
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "a", "c" }));
}

TEST_F(SignalDuringEmit, SlotDisconnectsOthers)
{
    connectAll();
    b.m_action = [this] {
        s.disconnect(&a);
        s.disconnect(&c);
    };
    s.emit();
    EXPECT_EQ(log, (Log { "a", "b" }));
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "b" }));
}

TEST_F(SignalDuringEmit, SlotDisconnectsEverything)
{
    connectAll();
    a.m_action = [this] { s.disconnectAll(); };
    s.emit();
    EXPECT_EQ(log, (Log { "a" }));
    log.clear();
    s.emit();
    EXPECT_TRUE(log.empty());
}

TEST_F(SignalDuringEmit, SlotDestroysReceivers)
{
    auto later = std::make_unique<Receiver>(&log, "later");
    auto self = std::make_unique<Receiver>(&log, "self");
    s.connect(&a, &Receiver::onVoid);
    s.connect(self.get(), &Receiver::onVoid);
    s.connect(later.get(), &Receiver::onVoid);
    s.connect(&c, &Receiver::onVoid);
    // The slot destroys its own receiver and one that comes after it.
    self->m_action = [&] {
        later.reset();
        self.reset();
    };
    s.emit();
    EXPECT_EQ(log, (Log { "a", "self", "c" }));
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "a", "c" }));
}

TEST_F(SignalDuringEmit, ConnectionsMadeDuringAnEmissionStartWithTheNext)
{
    s.connect(&a, &Receiver::onVoid);
    // Connecting on every call must not make one emission run forever.
    a.m_action = [this] { s.connect(&b, &Receiver::onVoid); };
    s.emit();
    EXPECT_EQ(log, (Log { "a" }));
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "a", "b" }));
}

TEST_F(SignalDuringEmit, NestedEmissionsSeeRemovalsOfEachOther)
{
    connectAll();
    int depth = 0;
    a.m_action = [&] {
        if (depth++ == 0)
            s.emit();
    };
    b.m_action = [this] { s.disconnect(&c); };
    s.emit();
    // The inner emission removes c before either reaches it.
    EXPECT_EQ(log, (Log { "a", "a", "b", "b" }));
    log.clear();
    depth = 1;
    s.emit();
    EXPECT_EQ(log, (Log { "a", "b" }));
}

TEST_F(SignalDuringEmit, SlotDestroysTheSignal)
{
    auto owned = std::make_unique<sigslot::signal1<int>>();
    owned->connect(&a, &Receiver::onInt);
    owned->connect(&b, &Receiver::onInt);
    owned->connect(&c, &Receiver::onInt);
    bool nested = false;
    a.m_action = [&] {
        if (!nested) {
            nested = true;
            owned->emit(2);
        }
    };
    b.m_action = [&] { owned.reset(); };
    owned->emit(1);
    EXPECT_EQ(log, (Log { "a1", "a2", "b2" }));
    // The receivers outlive the signal and still leave cleanly.
    sigslot::signal0 other;
    other.connect(&a, &Receiver::onVoid);
}

// A slot that throws ends the emission; what it removed on the way is
// gone afterwards and the signal works as before.
TEST_F(SignalDuringEmit, SlotThatThrowsLeavesTheSignalConsistent)
{
    connectAll();
    b.m_action = [this] {
        s.disconnect(&c);
        throw std::runtime_error("slot failed");
    };
    EXPECT_THROW(s.emit(), std::runtime_error);
    EXPECT_EQ(log, (Log { "a", "b" }));
    EXPECT_FALSE(c.isConnectedTo(&s));
    b.m_action = nullptr;
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "a", "b" }));
    // Outside an emission a disconnect takes effect at once.
    s.disconnect(&a);
    s.connect(&c, &Receiver::onVoid);
    log.clear();
    s.emit();
    EXPECT_EQ(log, (Log { "b", "c" }));
}

} // namespace
