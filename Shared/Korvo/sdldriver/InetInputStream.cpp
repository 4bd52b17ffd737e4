#include "Korvo/sdldriver/InetInputStream.h"

#include "Korvo/sdldriver/UnixInetUrlConnection.h"

namespace sdldriver {

InetInputStream::InetInputStream(UnixInetUrlConnection* connection)
    : m_connection(connection)
{
}

InetInputStream::~InetInputStream()
{
    if (m_connection)
        m_connection->disconnect();
}

int InetInputStream::read(void* buffer, int count)
{
    // A request for nothing would never drain the buffer and so never end.
    if (!m_connection || count <= 0)
        return 0;
    int32_t got = m_connection->readBody(buffer, static_cast<uint32_t>(count));
    while (got == 0) {
        // Bounded by the transfer time-out, and cut short by cancel().
        m_connection->pause();
        got = m_connection->readBody(buffer, static_cast<uint32_t>(count));
    }
    return got < 0 ? 0 : got;
}

bool InetInputStream::close()
{
    if (!m_connection)
        return m_result;
    m_result = !m_connection->hasFailed();
    m_connection->disconnect();
    m_connection = nullptr;
    return m_result;
}

} // namespace sdldriver
