#pragma once

#include "KorvoShared/ILayoutActionListener.h"

#include <string>
#include <vector>

namespace screentest {

// Collects the actions a layout hands to its listener, in order.
class RecordingListener : public ILayoutActionListener {
public:
    virtual ~RecordingListener() = default;
    void onLayoutAction(std::string action) override { actions.push_back(std::move(action)); }

    std::vector<std::string> actions;
};

} // namespace screentest
