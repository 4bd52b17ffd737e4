#pragma once

#include <string>

// How a button reports to whoever listens to it: each call carries the
// action string under which the listener was registered.
class IButtonListener {
public:
    virtual void onButtonOver(std::string action) = 0;
    virtual void onButtonOut(std::string action) = 0;
    virtual void onButtonPressed(std::string action) = 0;
    virtual void onButtonReleased(std::string action) = 0;
    virtual void onButtonClicked(std::string action) = 0;

protected:
    ~IButtonListener() = default;
};
