#include "Korvo/Mutex.h"
#include "Korvo/RunningAverage.h"
#include "Korvo/UrlConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

TEST(RunningAverage, DividesByTheWindowAndForgetsTheOldest)
{
    RunningAverage<int64_t> avg(30);
    EXPECT_EQ(avg.average(), 0);
    avg.addSample(33);
    EXPECT_EQ(avg.average(), 1);
    for (int i = 1; i < 30; ++i)
        avg.addSample(33);
    EXPECT_EQ(avg.average(), 33);
    // The 31st sample replaces the first: (29 * 33 + 63) / 30 = 34.
    avg.addSample(63);
    EXPECT_EQ(avg.average(), 34);
    for (int i = 0; i < 30; ++i)
        avg.addSample(3);
    EXPECT_EQ(avg.average(), 3);

    RunningAverage<float> f(4);
    f.addSample(1.0f);
    f.addSample(2.0f);
    EXPECT_FLOAT_EQ(f.average(), 0.75f);
}

TEST(Mutex, ExcludesTheOtherThread)
{
    engine::Mutex mutex;
    int64_t counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            mutex.lock();
            // A read and a later write, so an unguarded race would lose counts.
            const int64_t seen = counter;
            counter = seen + 1;
            mutex.unlock();
        }
    };
    std::thread t1(work), t2(work);
    t1.join();
    t2.join();
    EXPECT_EQ(counter, 40000);
}

struct TestConnection : engine::UrlConnection {
    bool connect() override { return false; }
    engine::InputStream* getInputStream() override { return nullptr; }
};

TEST(UrlConnection, FlagStartsTrue)
{
    TestConnection c;
    EXPECT_TRUE(c.getFlag());
    c.setFlag(false);
    EXPECT_FALSE(c.getFlag());
}

} // namespace
