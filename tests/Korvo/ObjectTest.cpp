#include "Korvo/Object.h"
#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

namespace {

// Counts destructions so a test can see exactly when an object goes.
struct Tracked : engine::Object {
    explicit Tracked(int* deaths)
        : m_deaths(deaths)
    {
    }
    ~Tracked() override { ++*m_deaths; }
    int* m_deaths;
};

// A second interface beside Object, sharing the one virtual count.
struct Listener : public virtual engine::Interface {
    virtual int ping() = 0;

protected:
    ~Listener() = default;
};

struct Both : engine::Object, Listener {
    explicit Both(int* deaths)
        : m_deaths(deaths)
    {
    }
    ~Both() override { ++*m_deaths; }
    int ping() override { return 7; }
    int* m_deaths;
};

TEST(Object, CountLifeCycle)
{
    int deaths = 0;
    auto* o = new Tracked(&deaths);
    EXPECT_EQ(o->getRefCount(), 0);
    EXPECT_EQ(o->addRef(), 1);
    EXPECT_EQ(o->addRef(), 2);
    EXPECT_EQ(o->release(), 1);
    EXPECT_EQ(deaths, 0);
    o->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Object, ReleaseOfUnreferencedObjectDeletesIt)
{
    int deaths = 0;
    (new Tracked(&deaths))->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Object, OneCountThroughTwoInterfaces)
{
    int deaths = 0;
    auto* both = new Both(&deaths);
    engine::Interface* asObject = static_cast<engine::Object*>(both);
    Listener* asListener = both;
    asListener->addRef();
    EXPECT_EQ(asObject->getRefCount(), 1);
    asObject->addRef();
    EXPECT_EQ(asListener->getRefCount(), 2);
    EXPECT_EQ(asListener->ping(), 7);
    asObject->release();
    EXPECT_EQ(deaths, 0);
    asListener->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Object, CountBelongsToTheObjectNotItsValue)
{
    int deaths = 0;
    RefPtr<Tracked> a = new Tracked(&deaths);
    a->addRef();
    a->addRef();
    Tracked copy(*a);
    EXPECT_EQ(copy.getRefCount(), 0);
    RefPtr<Tracked> b = new Tracked(&deaths);
    *b = *a;
    EXPECT_EQ(b->getRefCount(), 1);
    EXPECT_EQ(a->getRefCount(), 3);
    a->release();
    a->release();
}

TEST(RefPtr, HoldsReleasesAndSurvivesSelfAssignment)
{
    int deaths = 0;
    {
        RefPtr<Tracked> p = new Tracked(&deaths);
        EXPECT_EQ(p->getRefCount(), 1);
        p = p.get();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(p->getRefCount(), 1);
        RefPtr<Tracked>& alias = p;
        p = alias;
        EXPECT_EQ(p->getRefCount(), 1);
        RefPtr<engine::Object> base = p;
        EXPECT_EQ(p->getRefCount(), 2);
        base = nullptr;
        EXPECT_EQ(p->getRefCount(), 1);
        EXPECT_TRUE(base == nullptr);
        EXPECT_TRUE(p != nullptr);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, AssignmentTakesNewBeforeDroppingOld)
{
    int deaths = 0;
    RefPtr<Tracked> p = new Tracked(&deaths);
    Tracked* first = p.get();
    p = new Tracked(&deaths);
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(p.get(), first);
    RefPtr<Tracked> moved = std::move(p);
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(moved->getRefCount(), 1);
}

TEST(Exception, CarriesItsMessageByValue)
{
    try {
        throw engine::Exception("abc");
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "abc");
        const std::exception& std = e;
        EXPECT_STREQ(std.what(), "abc");
    }
    EXPECT_STREQ(engine::Exception().what(), "");
    engine::Exception copy(engine::Exception("copied"));
    EXPECT_STREQ(copy.what(), "copied");
}

} // namespace
