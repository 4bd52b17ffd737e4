#include "KorvoShared/MasterDocHandler.h"

#include "KorvoShared/SubDocHandler.h"

MasterDocHandler::MasterDocHandler() = default;

MasterDocHandler::~MasterDocHandler()
{
    // Taken off first, so no reader's destructor can see a half-emptied stack.
    std::deque<SubDocHandler*> stack;
    stack.swap(m_handlerStack);
    for (SubDocHandler* handler : stack)
        handler->release();
}

void MasterDocHandler::pushHandler(SubDocHandler* handler)
{
    handler->addRef();
    m_handlerStack.push_back(handler);
}

void MasterDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (!m_handlerStack.empty())
        m_handlerStack.back()->startElement(tag, attributes);
}

void MasterDocHandler::endElement(const std::string& tag)
{
    if (m_handlerStack.empty())
        return;
    m_handlerStack.back()->endElement(tag);
    // The reader on top now (the callback may have pushed one) is popped when
    // this end tag is its own element's.
    SubDocHandler* top = m_handlerStack.back();
    if (top->getTagName() != tag)
        return;
    if (m_handlerStack.size() == 1)
        top->endDocument();
    m_handlerStack.pop_back();
    top->release();
}

void MasterDocHandler::startDocument()
{
    if (!m_handlerStack.empty())
        m_handlerStack.back()->startDocument();
}

void MasterDocHandler::endDocument()
{
}

void MasterDocHandler::text(const std::string& text)
{
    if (!m_handlerStack.empty())
        m_handlerStack.back()->text(text);
}
