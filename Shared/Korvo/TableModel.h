#pragma once

#include "Korvo/Object.h"
#include "Korvo/sigslot.h"

#include <string>

namespace engine {

// The cells a table shows. The model may be filled by another thread; it
// keeps its answers consistent itself.
class TableModel : public Object {
public:
    virtual int getRowCount() = 0;
    // The column is named by its title.
    virtual std::string getCellText(int row, const std::string& column) = 0;
    // Whether rows can be shown; until then the table shows the status text.
    virtual bool isReady() = 0;
    virtual std::string getStatusText() = 0;
    // -1 for none.
    virtual int getHighlightRow() = 0;

    sigslot::signal0 m_changedSignal;
};

} // namespace engine
