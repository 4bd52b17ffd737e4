#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"
#include "KorvoShared/FadeContainer.h"
#include "KorvoShared/IButtonListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ButtonBase;
class ILayoutActionListener;
class RadioGroup;

// A container of widgets read from a screen-layout file that turns the
// user's input into action strings for its one listener: button clicks, the
// Enter key (the default action), the Escape key (the cancel action), mapped
// keys and radio-group selections. Code finds the widgets by the names the
// file gave them.
class ScreenLayout : public FadeContainer, public IButtonListener, public sigslot::HasSlots {
public:
    ScreenLayout();
    ~ScreenLayout() override;

    std::string getClassName() const override;
    // Listens to the engine's key-down signal (once, however often it is
    // called), lets the mouse in again and enables the children.
    void enableInput() override;
    // Stops listening to the keys, blocks the mouse and disables the
    // children (buttons return to their up look).
    void disableInput() override;
    void addChild(engine::Component* child) override;

    // Reads a layout file into this layout, which is not emptied first: only
    // the key actions are cleared. False when the file cannot be read or
    // parsed; whatever was built before the error stays.
    virtual bool load(std::string path);
    // The component stays in the tree; a name registered again points to the
    // new component only.
    virtual void addItem(engine::Component* item, const std::string& name);
    // Listens to the button under the action; the name is registered
    // separately with addItem.
    virtual void addButton(ButtonBase* button, const std::string& name, const std::string& action);
    void onButtonOver(std::string action) override;
    void onButtonOut(std::string action) override;
    void onButtonPressed(std::string action) override;
    void onButtonReleased(std::string action) override;
    // Hands the action to the listener.
    void onButtonClicked(std::string action) override;
    // Listens to the group's selections.
    virtual void addRadioGroup(RadioGroup* group);
    // The selected box's name is the action.
    virtual void onRadioSelection(const std::string& boxName);
    virtual void setDefaultAction(const std::string& action);
    virtual void setCancelAction(const std::string& action);
    // Enter and Escape send the default and cancel actions when they are
    // set; otherwise they, like every other key, go through the key map.
    virtual void onKey(int code);
    // False, keeping the first action, when the code already has one.
    virtual bool addKeyAction(int32_t code, const std::string& action);
    virtual void clearKeyActions();

    // Not owned; null for none.
    void setListener(ILayoutActionListener* listener) { m_listener = listener; }
    ILayoutActionListener* getListener() const { return m_listener; }
    // The component registered under exactly that name, or null.
    engine::Component* findItem(const std::string& name) const;
    // Whether a button on show (it and every container it is in visible)
    // sends this layout the action when clicked.
    bool showsButtonFor(const std::string& action) const;

    const std::string& getDefaultAction() const { return m_defaultAction; }
    const std::string& getCancelAction() const { return m_cancelAction; }
    const std::map<int32_t, std::string>& getKeyActions() const { return m_keyActions; }

protected:
    // The one connection of onKey to the engine's key-down signal, shared
    // by enableInput and disableInput and by screens that take the keys
    // while their input is otherwise off.
    void connectKeys();
    void disconnectKeys();
    bool areKeysConnected() const { return m_keysConnected; }

private:
    void sendAction(const std::string& action);

    // No references: the components belong to the layout's tree.
    std::map<std::string, engine::Component*> m_items;
    // Not held: every screen is its own listener; any other listener is
    // owned by whoever set it, who clears it before it goes.
    ILayoutActionListener* m_listener;
    std::map<int32_t, std::string> m_keyActions;
    std::string m_defaultAction;
    std::string m_cancelAction;
    // The buttons this layout listens to, held so that the layout can
    // unregister from each when it goes: a button can outlive it (the scene
    // holds the one it captured or is dispatching to).
    std::vector<RefPtr<ButtonBase>> m_buttons;
    // Whether onKey is connected to the engine's key-down signal: a second
    // connection would deliver every key twice.
    bool m_keysConnected;
};
