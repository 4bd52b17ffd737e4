#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include <deque>
#include <string>

class SubDocHandler;

// The one handler given to the parser: it keeps a stack of element readers
// and routes every event to the reader on top. At the end tag of the top
// reader's own element that reader is popped and released; the root reader
// gets endDocument first. Events that arrive with an empty stack are ignored.
class MasterDocHandler : public BaseDocHandler {
public:
    MasterDocHandler();
    // Releases the readers still stacked (after a parse that threw, or a
    // document whose root was not the root reader's), bottom first.
    ~MasterDocHandler() override;

    MasterDocHandler(const MasterDocHandler&) = delete;
    MasterDocHandler& operator=(const MasterDocHandler&) = delete;

    // Takes a reference on handler and puts it on top: it receives every
    // event from now on until the end tag of its own element.
    void pushHandler(SubDocHandler* handler);

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;
    void startDocument() override;
    // Nothing: the root reader's endDocument comes with its end tag.
    void endDocument() override;
    void text(const std::string& text) override;

private:
    std::deque<SubDocHandler*> m_handlerStack;
};
