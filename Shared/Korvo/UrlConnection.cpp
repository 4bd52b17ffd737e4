#include "Korvo/UrlConnection.h"

namespace engine {

UrlConnection::UrlConnection()
    : m_flag(true)
{
}

UrlConnection::~UrlConnection() = default;

void UrlConnection::setFlag(bool flag)
{
    m_flag = flag;
}

bool UrlConnection::getFlag()
{
    return m_flag;
}

} // namespace engine
