#pragma once

#include <string>

// The one receiver of a screen layout's actions: button clicks, the Enter
// and Escape keys, mapped keys and radio-group selections all arrive here as
// plain action strings.
class ILayoutActionListener {
public:
    virtual void onLayoutAction(std::string action) = 0;

protected:
    ~ILayoutActionListener() = default;
};
