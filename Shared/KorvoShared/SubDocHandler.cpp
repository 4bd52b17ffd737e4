#include "KorvoShared/SubDocHandler.h"

SubDocHandler::SubDocHandler(const std::string& tagName, MasterDocHandler* master)
    : m_master(master)
    , m_tagName(tagName)
{
}

SubDocHandler::~SubDocHandler()
{
    m_master = nullptr;
}
