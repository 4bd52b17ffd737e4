#pragma once

#include "Korvo/BltFx.h"
#include "Korvo/Color.h"
#include "Korvo/Font.h"
#include "Korvo/ListWalk.h"
#include "Korvo/Modifier.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Object.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Container;
class DrawContext;
struct UpdateContext;

// Bits of a component's own and aggregate flag words. The aggregate word is
// the own word plus every bit raised by or for a descendant, so one test per
// child tells a pass whether the child's subtree needs it.
enum : uint32_t {
    COMPONENT_DRAWABLE = 0x01,
    COMPONENT_MOUSE = 0x02,
    // The subtree wants update calls.
    COMPONENT_MODIFIERS = 0x04,
    // Raised into the aggregate words only; cleared by updateBounds.
    COMPONENT_BOUNDS_DIRTY = 0x08,
    // The container removes the component after its next update.
    COMPONENT_NEEDS_UPDATE = 0x10,
};

// Bits of the mask word; each suppresses the same bit of the flag words
// wherever they are tested.
enum : uint32_t {
    COMPONENT_MASK_HIDDEN = 0x01,
    COMPONENT_MASK_MOUSE = 0x02,
};

// The base node of the scene graph: a transform relative to the parent, the
// draw state it pushes before drawing, bounds for hit testing, modifiers run
// on each update, seven mouse signals and a name under which the engine
// finds it.
//
// A component starts with count 0. While it has a parent it holds a
// reference to itself, which is its container's hold on it.
class Component : public Object {
public:
    Component();
    ~Component() override;

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual float getX() const { return m_position.x; }
    virtual float getY() const { return m_position.y; }
    virtual const Vector2<float>& getPosition() const { return m_position; }
    // Scene coordinates as of the last update this component received.
    virtual const Vector2<float>& getAbsolutePosition() const { return m_absolutePosition; }
    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vector2<float>& position);
    virtual void setScale(float s);
    virtual void setScale(float x, float y);
    virtual const Vector2<float>& getScale() const { return m_scale; }
    // Radians.
    virtual void setRotation(float radians);
    virtual const Rect<float>& getBounds() const { return m_bounds; }
    virtual void setAlpha(float alpha);
    virtual float getAlpha() const { return m_alpha; }
    virtual void setFont(Font* font);
    virtual void setColor(const Color& color);
    // Keeps the colour's alpha.
    virtual void setColor(float r, float g, float b);
    virtual const Color& getColor() const { return m_color; }
    virtual void setColorMode(int mode);
    virtual int getColorMode() const { return m_colorMode; }
    virtual void setSmoothing(int smoothing);
    virtual void setBltFx(BltFx* fx);
    // Moves the component in the engine's registry from the old name to the
    // new one; an empty name is not registered.
    virtual void setName(const std::string& name);
    virtual const std::string& getName() const { return m_name; }
    virtual std::string getClassName() const;

    // Composes this component's transform and looks into the context's top
    // state; the container pushes a state around it.
    virtual void applyDrawState(DrawContext* dc);
    // The point is in the parent's coordinates; the bounds are half-open.
    virtual bool contains(const Vector2<float>& point) const;
    // This component when its aggregate word has one of bits not masked and
    // the point is inside; containers move the point into the coordinates of
    // the component they answer with.
    virtual Component* hitTest(uint32_t bits, Vector2<float>& point);
    // Scene coordinates into this component's own frame, through every
    // ancestor below the root.
    virtual void globalToLocal(Vector2<float>& point) const;
    // Scene coordinates into the frame in which this component is placed.
    virtual void globalToParent(Vector2<float>& point) const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;
    virtual void setMouseEnabled(bool enabled);
    virtual bool isMouseEnabled() const;
    virtual void enableInput() { }
    virtual void disableInput() { }
    // Draws at the context's current state.
    virtual void draw(DrawContext* dc) = 0;
    virtual void update(UpdateContext* context);
    // Recomputes the bounds, then lowers COMPONENT_BOUNDS_DIRTY.
    virtual void updateBounds() = 0;
    // One line through the engine's debug output.
    virtual void dump(int depth);

    // Mouse slots. Each event has a hook without arguments, a hook with the
    // position that calls it, and the form with the whole event that emits
    // the event's signal and then calls the position hook. Move has no hook
    // without arguments. A class overriding one form brings the others into
    // scope with a using-declaration.
    virtual void onLeftDown() { }
    virtual void onLeftDown(const Vector2<float>& position);
    virtual void onLeftDown(const MouseEvent& event);
    virtual void onLeftUp() { }
    virtual void onLeftUp(const Vector2<float>& position);
    virtual void onLeftUp(const MouseEvent& event);
    virtual void onRightDown() { }
    virtual void onRightDown(const Vector2<float>& position);
    virtual void onRightDown(const MouseEvent& event);
    virtual void onRightUp() { }
    virtual void onRightUp(const Vector2<float>& position);
    virtual void onRightUp(const MouseEvent& event);
    virtual void onMouseMove(const Vector2<float>&) { }
    virtual void onMouseMove(const MouseEvent& event);
    virtual void onMouseEnter() { }
    virtual void onMouseEnter(const Vector2<float>& position);
    virtual void onMouseEnter(const MouseEvent& event);
    virtual void onMouseExit() { }
    virtual void onMouseExit(const Vector2<float>& position);
    virtual void onMouseExit(const MouseEvent& event);

    // Called by the container that takes or drops the component.
    virtual void setParent(Container* parent);
    // Releases the parent's hold, which may destroy this component.
    virtual void clearParent();
    virtual Container* getParent() const { return m_parent; }
    // Adds bits to the aggregate words of this component and its ancestors,
    // stopping at the first one that has them all.
    virtual void raiseFlags(uint32_t bits);
    // Takes back bits that no longer come from this component's own word (or,
    // for a container, from its children), up the ancestors.
    virtual void lowerFlags(uint32_t bits);
    virtual void runModifiers(UpdateContext* context);

    void setFlags(uint32_t bits);
    void clearFlags(uint32_t bits);
    uint32_t getFlags() const { return m_flags; }
    uint32_t getAggregateFlags() const { return m_aggregateFlags; }
    void setMask(uint32_t bits) { m_mask |= bits; }
    void clearMask(uint32_t bits) { m_mask &= ~bits; }
    uint32_t getMask() const { return m_mask; }

    float getRotation() const { return m_rotation; }
    Font* getFont() const { return m_font.get(); }
    BltFx* getBltFx() const { return m_bltFx.get(); }
    int getSmoothing() const { return m_smoothing; }

    // A modifier is held once however often it is added; adding always sets
    // COMPONENT_MODIFIERS. Removing leaves the flags alone.
    void addModifier(Modifier* modifier);
    void removeModifier(Modifier* modifier);
    void clearModifiers();
    const std::vector<Modifier*>& getModifiers() const { return m_modifiers; }

protected:
    // Set by updateBounds; in the parent's coordinates.
    void setBounds(const Rect<float>& bounds) { m_bounds = bounds; }
    // The point moved from the parent's frame into this component's own.
    bool toLocal(Vector2<float>& point) const;

    // Back-link: the container holds this component, not the reverse.
    Container* m_parent;
    std::string m_name;
    Vector2<float> m_position;
    Vector2<float> m_absolutePosition;
    Vector2<float> m_scale;
    float m_rotation;
    float m_alpha;
    RefPtr<Font> m_font;
    Color m_color;
    int m_colorMode;
    int m_smoothing;
    RefPtr<BltFx> m_bltFx;
    uint32_t m_flags;
    uint32_t m_aggregateFlags;
    uint32_t m_mask;
    Rect<float> m_bounds;
    // Each entry holds one reference.
    std::vector<Modifier*> m_modifiers;

private:
    friend class Container;

    // The runs of runModifiers in progress.
    ListWalk* m_modifierWalks;
    // The container's update pass that last updated this component: a child
    // that moves within the list during a pass is not updated twice.
    uint64_t m_updatePass;

public:
    // Declared last: they disconnect their receivers before the font and the
    // blit effect are released.
    sigslot::signal1<const MouseEvent&> m_leftDownSignal;
    sigslot::signal1<const MouseEvent&> m_leftUpSignal;
    sigslot::signal1<const MouseEvent&> m_rightDownSignal;
    sigslot::signal1<const MouseEvent&> m_rightUpSignal;
    sigslot::signal1<const MouseEvent&> m_mouseMoveSignal;
    sigslot::signal1<const MouseEvent&> m_mouseEnterSignal;
    sigslot::signal1<const MouseEvent&> m_mouseExitSignal;
};

} // namespace engine
