#pragma once

#include "Korvo/Object.h"
#include "Korvo/sigslot.h"

#include <string>

namespace engine {

// The rows a list box shows. A concrete model emits m_changedSignal when its
// rows change.
class ListModel : public Object {
public:
    virtual int getRowCount() = 0;
    virtual std::string getRowText(int row) = 0;

    sigslot::signal0 m_changedSignal;
};

} // namespace engine
