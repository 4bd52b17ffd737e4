#include "Korvo/sdldriver/ThreadImpl.h"
#include "Korvo/RefPtr.h"

#include "support/WaitFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using sdldriver::ThreadImpl;

namespace {

// What a body and its observer share; held by both so that a failing test
// cannot leave the body touching freed memory.
struct BodyState {
    WaitFlag entered;
    WaitFlag proceed;
    WaitFlag bodyGone;
    std::thread::id bodyThread;
    std::atomic<bool> proceedTimedOut { false };
};

// A body that reports where it runs, waits until the test lets it finish
// and reports its own destruction.
class BlockingBody : public engine::Object, public engine::Runnable {
public:
    explicit BlockingBody(std::shared_ptr<BodyState> shared)
        : m_shared(std::move(shared))
    {
    }
    ~BlockingBody() override { m_shared->bodyGone.raise(); }

    int32_t run() override
    {
        m_shared->bodyThread = std::this_thread::get_id();
        m_shared->entered.raise();
        if (!m_shared->proceed.wait())
            m_shared->proceedTimedOut = true;
        return 7;
    }

private:
    std::shared_ptr<BodyState> m_shared;
};

// A thread object that reports its destruction.
class ObservedThread : public ThreadImpl {
public:
    ObservedThread(engine::Runnable* runnable, std::shared_ptr<WaitFlag> gone)
        : ThreadImpl(runnable)
        , m_gone(std::move(gone))
    {
    }
    ~ObservedThread() override { m_gone->raise(); }

private:
    std::shared_ptr<WaitFlag> m_gone;
};

// Counts its runs; the count is read after the thread has been joined.
class CountingBody : public engine::Object, public engine::Runnable {
public:
    int32_t run() override
    {
        ++runs;
        return 42;
    }
    std::atomic<int> runs { 0 };
};

TEST(ThreadImpl, HoldsItsRunnableUntilTheThreadObjectGoes)
{
    RefPtr<CountingBody> body = new CountingBody;
    {
        RefPtr<ThreadImpl> unstarted = new ThreadImpl(body);
        EXPECT_EQ(body->getRefCount(), 2);
    }
    EXPECT_EQ(body->getRefCount(), 1);
    EXPECT_EQ(body->runs, 0);
    {
        RefPtr<ThreadImpl> thread = new ThreadImpl(body);
        ASSERT_TRUE(thread->start());
        thread->join();
        EXPECT_EQ(body->runs, 1);
        // The body has ended; the thread object still holds it.
        EXPECT_EQ(body->getRefCount(), 2);
        EXPECT_EQ(thread->getRefCount(), 1);
    }
    EXPECT_EQ(body->getRefCount(), 1);
}

TEST(ThreadImpl, OutlivesItsOwnerUntilTheBodyEnds)
{
    auto shared = std::make_shared<BodyState>();
    auto threadGone = std::make_shared<WaitFlag>();
    RefPtr<ThreadImpl> thread = new ObservedThread(new BlockingBody(shared), threadGone);

    ASSERT_TRUE(thread->start());
    // The owner lets go while the body is still blocked.
    thread = nullptr;
    ASSERT_TRUE(shared->entered.wait());
    EXPECT_NE(shared->bodyThread, std::this_thread::get_id());
    EXPECT_FALSE(threadGone->isRaised());
    EXPECT_FALSE(shared->bodyGone.isRaised());

    shared->proceed.raise();
    // The thread drops its own reference at the end of the body, which
    // destroys the object and with it the runnable.
    EXPECT_TRUE(threadGone->wait());
    EXPECT_TRUE(shared->bodyGone.wait());
    EXPECT_FALSE(shared->proceedTimedOut);
}

TEST(ThreadImpl, StartsOnceAndWaitsForTheThreadWhenTheOwnerIsLast)
{
    auto shared = std::make_shared<BodyState>();
    RefPtr<ThreadImpl> thread = new ThreadImpl(new BlockingBody(shared));

    ASSERT_TRUE(thread->start());
    EXPECT_FALSE(thread->start());
    ASSERT_TRUE(shared->entered.wait());
    // Owner plus the running thread.
    EXPECT_EQ(thread->getRefCount(), 2);

    shared->proceed.raise();
    // Releasing on this thread either drops the last reference (and waits for
    // the thread) or leaves the last one to the thread; both must be clean.
    thread = nullptr;
    EXPECT_TRUE(shared->bodyGone.wait());
    EXPECT_FALSE(shared->proceedTimedOut);
}

TEST(ThreadImpl, NullRunnableRunsNothingAndReleasesItself)
{
    auto threadGone = std::make_shared<WaitFlag>();
    RefPtr<ThreadImpl> thread = new ObservedThread(nullptr, threadGone);
    ASSERT_TRUE(thread->start());
    thread = nullptr;
    EXPECT_TRUE(threadGone->wait());
}

TEST(ThreadImpl, ManyThreadsReleasedAtOnceAllRunToTheirEnd)
{
    constexpr int kThreads = 16;
    std::vector<std::shared_ptr<BodyState>> bodies;
    for (int i = 0; i < kThreads; ++i) {
        bodies.push_back(std::make_shared<BodyState>());
        RefPtr<ThreadImpl> thread = new ThreadImpl(new BlockingBody(bodies.back()));
        ASSERT_TRUE(thread->start());
    }
    for (auto& body : bodies)
        body->proceed.raise();
    for (auto& body : bodies) {
        EXPECT_TRUE(body->entered.wait());
        EXPECT_TRUE(body->bodyGone.wait());
        EXPECT_FALSE(body->proceedTimedOut);
    }
}

} // namespace
