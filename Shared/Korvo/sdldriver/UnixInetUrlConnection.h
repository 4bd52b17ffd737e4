#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/UrlConnection.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sdldriver {

class InetInputStream;

// One HTTP GET of a full address through libcurl's multi interface. The
// transfer has no thread of its own: it advances while the body is read, on
// the reading thread. Only http and https are fetched; a non-2xx status, a
// body over kMaxBodySize, a transfer error, the time-outs and cancel() all
// end the body early and make the stream's close() answer false.
class UnixInetUrlConnection : public engine::UrlConnection {
public:
    static constexpr std::size_t kMaxBodySize = 1024 * 1024;
    static constexpr long kConnectTimeoutMs = 10000;
    static constexpr long kTransferTimeoutMs = 30000;

    explicit UnixInetUrlConnection(const std::string& url);
    UnixInetUrlConnection(const UnixInetUrlConnection&) = delete;
    UnixInetUrlConnection& operator=(const UnixInetUrlConnection&) = delete;
    ~UnixInetUrlConnection() override;

    // The time-outs of the next connect(), in milliseconds; the defaults
    // are kConnectTimeoutMs and kTransferTimeoutMs. Tests shorten them.
    void setTimeouts(long connectMs, long transferMs);

    bool connect() override;
    // The body's stream; the same one on every call, without a reference
    // for the caller. Null when the first connect failed.
    engine::InputStream* getInputStream() override;

    // More than 0: bytes copied; 0: nothing has arrived yet (one transfer
    // step was run); -1: the body has ended or the transfer failed.
    int32_t readBody(void* buffer, uint32_t count);
    void disconnect();

    // Ends a download in flight: a read blocked on this connection returns
    // promptly with the end of the body, and no new transfer is started.
    // May be called from any thread while the caller holds a reference.
    void cancel();
    // Why the transfer failed; empty while it has not. Read it on the
    // reading thread, or after that thread is done.
    const std::string& getError() const { return m_error; }
    // The reply's HTTP status, 0 until a reply arrived (and for a transfer
    // that never got one). Kept after the stream is closed; read it like
    // getError.
    long getStatus() const { return m_status; }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* connection);

private:
    friend class InetInputStream;

    void fail(const std::string& reason);
    void finishTransfer();
    // Fetches the status from libcurl once the reply's head is in.
    void recordStatus();
    // Pauses the reading thread between transfer steps; cancel() wakes it.
    void pause();
    bool hasFailed() const { return !m_error.empty(); }

    std::string m_url;
    RefPtr<InetInputStream> m_inputStream;
    void* m_multi = nullptr; // CURLM
    void* m_easy = nullptr; // CURL
    // Received body bytes; those before m_bufferStart have been handed out.
    std::vector<unsigned char> m_buffer;
    std::size_t m_bufferStart = 0;
    std::size_t m_received = 0;
    bool m_done = true;
    bool m_statusChecked = false;
    long m_status = 0;
    long m_connectTimeoutMs = kConnectTimeoutMs;
    long m_transferTimeoutMs = kTransferTimeoutMs;
    std::string m_error;

    std::atomic<bool> m_cancelled { false };
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCond;
};

} // namespace sdldriver
