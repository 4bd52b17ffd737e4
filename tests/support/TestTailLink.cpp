#include "TestTailLink.h"

#include "model/CollisionCircle.h"

namespace testsupport {

const GameObjClassInfo TestTailLink::s_classInfo = { "TestTailLink", nullptr, CAT_FOLLOWER };

TestTailLink::TestTailLink(MimbleColor color, Level* owner)
    : MimbleBase(owner)
    , m_color(color)
{
    m_collisionObj = new CollisionCircle(16.0f);
}

const std::string& TestTailLink::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& TestTailLink::getClassInfo() const
{
    return s_classInfo;
}

void TestTailLink::move(engine::UpdateContext*)
{
    ++moves;
}

bool TestTailLink::requestFree(float, int, int)
{
    return false;
}

} // namespace testsupport
