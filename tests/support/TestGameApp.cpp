#include "TestGameApp.h"

namespace testsupport {

TestGameApp::TestGameApp()
    : m_previous(IGameApp::getInstance())
{
    IGameApp::setInstance(this);
}

TestGameApp::~TestGameApp()
{
    IGameApp::setInstance(m_previous);
}

} // namespace testsupport
