#pragma once

#include "Korvo/InputStream.h"

namespace sdldriver {

class UnixInetUrlConnection;

// The blocking stream over the body of a reply: a read waits, polling the
// transfer every 50 ms, until bytes arrive or the body ends.
class InetInputStream : public engine::InputStream {
public:
    explicit InetInputStream(UnixInetUrlConnection* connection);
    InetInputStream(const InetInputStream&) = delete;
    InetInputStream& operator=(const InetInputStream&) = delete;
    ~InetInputStream() override;

    int read(void* buffer, int count) override;
    // Frees the transfer; false when the transfer had failed.
    bool close() override;

private:
    friend class UnixInetUrlConnection;

    // Back-link to the connection, which owns this stream and clears the
    // link when it goes; null after closing.
    UnixInetUrlConnection* m_connection;
    // What close() answers once the link is gone: the outcome of our own
    // close, or whether the transfer had ended cleanly when the connection
    // went first.
    bool m_result = true;
};

} // namespace sdldriver
