#include "KorvoShared/FadeTransition.h"

#include "Korvo/Component.h"

void FadeTransition::apply()
{
    if (!m_target)
        return;
    m_target->setAlpha(m_progress);
    if (m_progress == 0)
        m_target->setMask(engine::COMPONENT_MASK_HIDDEN);
    else
        m_target->clearMask(engine::COMPONENT_MASK_HIDDEN);
}
