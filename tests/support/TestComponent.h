#pragma once

#include "Korvo/Component.h"
#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/sigslot.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A leaf component for tree tests: a local rectangle around its position
// (scaled like an image's), every update and draw written to a shared log,
// and hooks through which a test runs code inside a pass.
class TestComponent : public engine::Component {
public:
    TestComponent(std::string label, std::vector<std::string>* log = nullptr)
        : m_label(std::move(label))
        , m_log(log)
    {
    }

    void setLocalRect(float left, float top, float right, float bottom)
    {
        m_rect.set(left, top, right, bottom);
        raiseFlags(engine::COMPONENT_BOUNDS_DIRTY);
    }

    void draw(engine::DrawContext* dc) override
    {
        record("draw " + m_label);
        drawnAt.push_back(dc->currentState().position);
        if (onDraw)
            onDraw(this);
    }

    void update(engine::UpdateContext* context) override
    {
        record("update " + m_label);
        ++updates;
        engine::Component::update(context);
        if (onUpdate)
            onUpdate(this);
    }

    void updateBounds() override
    {
        engine::Rect<float> bounds = m_rect;
        bounds.scale(std::fabs(m_scale.x), std::fabs(m_scale.y));
        bounds.offset(m_position.x, m_position.y);
        setBounds(bounds);
        lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
    }

    engine::Component* hitTest(uint32_t bits, engine::Vector2<float>& point) override
    {
        if (onHitTest)
            onHitTest(this);
        return engine::Component::hitTest(bits, point);
    }

    const std::string& label() const { return m_label; }

    std::function<void(TestComponent*)> onUpdate;
    std::function<void(TestComponent*)> onDraw;
    std::function<void(TestComponent*)> onHitTest;
    int updates = 0;
    std::vector<engine::Vector2<float>> drawnAt;

private:
    void record(const std::string& line)
    {
        if (m_log)
            m_log->push_back(line);
    }

    std::string m_label;
    std::vector<std::string>* m_log;
    engine::Rect<float> m_rect;
};

// Logs every mouse signal of the components it listens to as
// "<signal> <target label> (x,y) <buttons>".
class MouseRecorder : public sigslot::HasSlots {
public:
    void listen(engine::Component* c)
    {
        c->m_leftDownSignal.connect(this, &MouseRecorder::leftDown);
        c->m_leftUpSignal.connect(this, &MouseRecorder::leftUp);
        c->m_rightDownSignal.connect(this, &MouseRecorder::rightDown);
        c->m_rightUpSignal.connect(this, &MouseRecorder::rightUp);
        c->m_mouseMoveSignal.connect(this, &MouseRecorder::move);
        c->m_mouseEnterSignal.connect(this, &MouseRecorder::enter);
        c->m_mouseExitSignal.connect(this, &MouseRecorder::exit);
    }

    void leftDown(const engine::MouseEvent& e) { record("leftDown", e); }
    void leftUp(const engine::MouseEvent& e) { record("leftUp", e); }
    void rightDown(const engine::MouseEvent& e) { record("rightDown", e); }
    void rightUp(const engine::MouseEvent& e) { record("rightUp", e); }
    void move(const engine::MouseEvent& e) { record("move", e); }
    void enter(const engine::MouseEvent& e) { record("enter", e); }
    void exit(const engine::MouseEvent& e) { record("exit", e); }

    std::vector<std::string> log;

private:
    void record(const char* what, const engine::MouseEvent& e)
    {
        std::string target = "null";
        if (auto* t = dynamic_cast<TestComponent*>(e.target))
            target = t->label();
        else if (e.target)
            target = e.target->getClassName();
        log.push_back(
            std::string(what) + " " + target + " " + e.position.toString() + " " + std::to_string(e.buttons));
    }
};

} // namespace testsupport
