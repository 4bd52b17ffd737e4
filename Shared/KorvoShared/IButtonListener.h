#pragma once

#include <string>

// What a button tells the objects that listen to it. Each call carries the
// action string under which the listener was registered.
class IButtonListener {
public:
    virtual ~IButtonListener() = default;

    virtual void onButtonOver(std::string action) = 0;
    virtual void onButtonOut(std::string action) = 0;
    virtual void onButtonPressed(std::string action) = 0;
    virtual void onButtonReleased(std::string action) = 0;
    virtual void onButtonClicked(std::string action) = 0;
};
