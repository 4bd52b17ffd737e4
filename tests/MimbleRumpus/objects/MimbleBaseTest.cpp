#include "objects/MimbleBase.h"

#include "model/CollisionObj.h"
#include "support/TestTailLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = engine::Vector2<float>;

using TestLink = testsupport::TestTailLink;

// A head and n links behind it, held by the test as the manager would hold
// them; the chain is broken up before the links go.
struct Chain {
    explicit Chain(int followers)
    {
        links.emplace_back(new TestLink(MC_NONE));
        for (int i = 0; i < followers; ++i) {
            links.emplace_back(new TestLink());
            links.front()->appendToTail(links.back().get());
        }
    }
    ~Chain() { links.front()->detachFromChain(); }
    MimbleBase* operator[](size_t i) const { return links[i].get(); }

    std::vector<RefPtr<MimbleBase>> links;
};

TEST(TailLinks, AppendingJoinsAtTheEndAndTouchesNothingElse)
{
    Chain chain(3);
    RefPtr<MimbleBase> fresh = new TestLink();
    chain[0]->appendToTail(fresh.get());

    EXPECT_EQ(chain[3]->getChild(), fresh.get());
    EXPECT_EQ(fresh->getParent(), chain[3]);
    EXPECT_EQ(fresh->getChild(), nullptr);
    EXPECT_EQ(chain[0]->getParent(), nullptr);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(chain[i]->getParent(), chain[i - 1]) << i;
        EXPECT_EQ(chain[i - 1]->getChild(), chain[i]) << i;
    }
    EXPECT_EQ(chain[0]->getLast(), fresh.get());
    fresh->detachFromChain();
    EXPECT_EQ(chain[0]->getLast(), chain[3]);
}

TEST(TailLinks, DetachingASecondFollowerLeavesItAndEverythingBehindLoose)
{
    Chain chain(4);
    chain[2]->detachFromChain();

    EXPECT_EQ(chain[0]->getChild(), chain[1]);
    EXPECT_EQ(chain[1]->getChild(), nullptr);
    EXPECT_EQ(chain[0]->getLast(), chain[1]);
    for (size_t i = 2; i <= 4; ++i) {
        EXPECT_EQ(chain[i]->getParent(), nullptr) << i;
        EXPECT_EQ(chain[i]->getChild(), nullptr) << i;
    }
    // Only the test's references are left: the cycle is gone.
    for (size_t i = 2; i <= 4; ++i)
        EXPECT_EQ(chain.links[i]->getRefCount(), 1) << i;
}

TEST(TailLinks, AHeadWithoutFollowersIsItsOwnLastLink)
{
    RefPtr<MimbleBase> hero = new TestLink(MC_NONE);
    EXPECT_EQ(hero->getLast(), hero.get());
    hero->detachFromChain();
    EXPECT_EQ(hero->getRefCount(), 1);
}

TEST(TailLinks, ALinkCutFromItsOnlyHolderStaysAliveUntilTheCallReturns)
{
    RefPtr<MimbleBase> head = new TestLink(MC_NONE);
    MimbleBase* loose = new TestLink();
    head->appendToTail(loose); // the head's reference is the only one
    loose->detachFromChain();
    EXPECT_EQ(head->getChild(), nullptr);
}

struct TrimCase {
    const char* name;
    float maxLength;
    std::vector<V> expected;
    float length;
};

TEST(Trail, TrimmingKeepsThatMuchPathFromTheFront)
{
    const std::vector<V> trail = { V(100, 100), V(100, 130), V(160, 130) };
    const TrimCase cases[] = {
        { "inside the second segment", 40.0f, { V(100, 100), V(100, 130), V(110, 130) }, 40.0f },
        { "exactly at a corner", 30.0f, trail, 90.0f },
        { "inside the first segment", 20.0f, { V(100, 100), V(100, 120) }, 20.0f },
        { "longer than the trail", 500.0f, trail, 90.0f },
        { "zero", 0.0f, trail, 90.0f },
        { "negative", -5.0f, trail, 90.0f },
    };
    for (const TrimCase& c : cases) {
        RefPtr<TestLink> link = new TestLink();
        link->getTrail().assign(trail.begin(), trail.end());
        link->trimTrail(c.maxLength);
        EXPECT_EQ(std::vector<V>(link->getTrail().begin(), link->getTrail().end()), c.expected) << c.name;
        EXPECT_FLOAT_EQ(link->getTrailLength(), c.length) << c.name;
    }
}

TEST(Trail, TrimmingRunsAgainstTheDirectionOfEachSegment)
{
    // Westward and northward segments shorten towards their newer end too.
    RefPtr<TestLink> link = new TestLink();
    link->getTrail().assign({ V(200, 200), V(150, 200), V(150, 100) });
    link->trimTrail(60.0f);
    EXPECT_EQ(std::vector<V>(link->getTrail().begin(), link->getTrail().end()),
        (std::vector<V> { V(200, 200), V(150, 200), V(150, 190) }));
}

TEST(Trail, LengthAndEndOfShortTrails)
{
    RefPtr<TestLink> link = new TestLink();
    link->getCollisionObj()->setPosition(V(46, 86));
    EXPECT_EQ(link->getTrailLength(), 0.0f);
    EXPECT_EQ(link->getTrailEnd(), V(46, 86));
    link->trimTrail(10.0f);
    EXPECT_TRUE(link->getTrail().empty());

    link->getTrail().push_back(V(10, 20));
    EXPECT_EQ(link->getTrailLength(), 0.0f);
    link->trimTrail(5.0f);
    ASSERT_EQ(link->getTrail().size(), 1u);
    EXPECT_EQ(link->getTrailEnd(), V(10, 20));

    link->getTrail().push_back(V(10, 60));
    link->getTrail().push_back(V(-30, 60));
    EXPECT_EQ(link->getTrailLength(), 80.0f);
    EXPECT_EQ(link->getTrailEnd(), V(-30, 60));
}

} // namespace
