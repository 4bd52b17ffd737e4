#pragma once

#include "Korvo/Object.h"

namespace engine {

class DocHandler;
class Reader;

// A small streaming XML parser. It reads characters one at a time from the
// reader, reports elements, text and CDATA to the handler and builds no tree.
// Errors are thrown as engine::Exception; the reader is never closed here.
class QDParser : public Object {
public:
    static void parse(DocHandler* handler, Reader* reader);
};

} // namespace engine
