#include "TestGameMgr.h"

#include "model/GameGrid.h"
#include "view/Deco.h"

#include <algorithm>

namespace testsupport {

TestGameMgr::TestGameMgr()
{
    m_grid = new GameGrid();
}

void TestGameMgr::addDeco(Deco* deco)
{
    m_decos.emplace_back(deco);
}

void TestGameMgr::removeDeco(Deco* deco)
{
    m_decos.erase(std::remove_if(m_decos.begin(), m_decos.end(),
                      [deco](const RefPtr<Deco>& entry) { return entry.get() == deco; }),
        m_decos.end());
}

} // namespace testsupport
