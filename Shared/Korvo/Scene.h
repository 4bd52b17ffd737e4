#pragma once

#include "Korvo/Container.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/sigslot.h"

namespace engine {

// The root of the component tree. Once its input is enabled it updates the
// tree and recomputes dirty bounds each frame, draws it, and routes the
// engine's mouse events to the mouse-enabled component under the pointer,
// with enter and exit events as the pointer moves between components and a
// capture that takes every event while it is held.
class Scene : public Container, public sigslot::HasSlots {
public:
    Scene();
    ~Scene() override;

    std::string getClassName() const override;
    // Connects the update, draw and five mouse signals of the engine, in
    // that order, each only when not yet connected; the children's input is
    // left alone.
    void enableInput() override;
    // The children's input, then the seven engine signals.
    void disableInput() override;
    // The scene's own transform is never applied.
    void draw(DrawContext* dc) override;
    void update(UpdateContext* context) override;

    // Every button and move event goes to the component, relative to its
    // absolute position, until the capture is released or replaced.
    void setCapture(Component* component);
    void releaseCapture();
    Component* getCapture() const { return m_capture.get(); }
    Component* getHoverTarget() const { return m_hover.get(); }

    // The scene at the root of the component's tree, or null.
    static Scene* of(Component* component);
    // The component has stopped taking the mouse and shows its idle look by
    // itself: the scene lets go of it, and of everything inside it, as hover
    // target and capture, without an exit event. The pointer's next event
    // finds it anew, with an enter event, once it takes the mouse again.
    void forgetPointer(const Component* component);
    // Something has begun to take the mouse again: at the end of the next
    // update the pointer is routed from where the engine says it is, as if
    // it had just moved there, so that what now lies under a pointer that
    // has not moved gets its enter event.
    void refreshHover();

    // Window pixels.
    void onEngineLeftDown(const Vector2<int>& position);
    void onEngineLeftUp(const Vector2<int>& position);
    void onEngineRightDown(const Vector2<int>& position);
    void onEngineRightUp(const Vector2<int>& position);
    void onEngineMouseMove(const Vector2<int>& position);

    // The receiver of an event at the window position, or null; sends the
    // exit and enter events that the move to it causes.
    RefPtr<Component> findTarget(const Vector2<int>& position);

private:
    bool isInTree(const Component* component) const;

    RefPtr<Component> m_hover;
    RefPtr<Component> m_capture;
    MouseEvent m_event;
    // Whether the scene has routed any pointer event: until then the engine
    // does not know where the pointer is, and a refresh routes nothing.
    bool m_pointerSeen;
    bool m_hoverStale;
};

} // namespace engine
