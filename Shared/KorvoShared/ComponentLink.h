#pragma once

#include "Korvo/Object.h"

namespace engine {
class Component;
}

// A weak reference to a component: get() answers the component while it
// lives and null once it is gone. It leaves an anchor modifier on the
// component whose destruction (the component's, or the anchor's removal)
// cuts the link; the anchor is removed again when the last holder of the
// link lets go, so a long-lived component does not collect anchors.
// A link never keeps its component alive, so no cycle can form through it.
class ComponentLink : public engine::Object {
public:
    explicit ComponentLink(engine::Component* target);
    ~ComponentLink() override;

    ComponentLink(const ComponentLink&) = delete;
    ComponentLink& operator=(const ComponentLink&) = delete;

    engine::Component* get() const { return m_target; }

private:
    class Anchor;

    engine::Component* m_target; // cleared by the anchor when it goes
    Anchor* m_anchor; // held by the target, not by the link
};
