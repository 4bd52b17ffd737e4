#pragma once

#include "Korvo/Interface.h"

#include <string>

namespace engine {

class Params;

// The five callbacks of the XML parser.
class DocHandler : public virtual Interface {
public:
    virtual void startElement(const std::string& tag, Params& attributes) = 0;
    virtual void endElement(const std::string& tag) = 0;
    virtual void startDocument() = 0;
    virtual void endDocument() = 0;
    virtual void text(const std::string& text) = 0;

protected:
    ~DocHandler() = default;
};

} // namespace engine
