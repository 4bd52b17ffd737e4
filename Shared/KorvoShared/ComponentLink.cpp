#include "KorvoShared/ComponentLink.h"

#include "Korvo/Component.h"
#include "Korvo/Modifier.h"

class ComponentLink::Anchor : public engine::Modifier, public engine::Object {
public:
    explicit Anchor(ComponentLink* link)
        : m_link(link)
    {
    }
    ~Anchor() override
    {
        if (m_link) {
            m_link->m_target = nullptr;
            m_link->m_anchor = nullptr;
        }
    }

    void modify(engine::UpdateContext*, engine::Component*) override { }

    ComponentLink* m_link; // back to the link that made it; cleared when the link goes first
};

ComponentLink::ComponentLink(engine::Component* target)
    : m_target(target)
    , m_anchor(nullptr)
{
    if (!m_target)
        return;
    m_anchor = new Anchor(this);
    // The target's modifier list takes the anchor's only reference.
    m_target->addModifier(m_anchor);
}

ComponentLink::~ComponentLink()
{
    if (!m_anchor)
        return;
    Anchor* anchor = m_anchor;
    engine::Component* target = m_target;
    anchor->m_link = nullptr;
    m_anchor = nullptr;
    m_target = nullptr;
    target->removeModifier(anchor);
}
