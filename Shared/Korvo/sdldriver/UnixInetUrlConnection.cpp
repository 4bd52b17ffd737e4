#include "Korvo/sdldriver/UnixInetUrlConnection.h"

#include "Korvo/StringUtil.h"
#include "Korvo/sdldriver/InetInputStream.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace sdldriver {

namespace {

constexpr const char* kAllowedProtocols = "http,https";

void initCurlOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* multiOf(void* handle)
{
    return static_cast<CURLM*>(handle);
}

CURL* easyOf(void* handle)
{
    return static_cast<CURL*>(handle);
}

// Redirects followed before a request fails.
const long kMaxRedirects = 5;

bool isSuccessStatus(long status)
{
    return status >= 200 && status < 300;
}

// Only http and https, for the request and for any redirect.
bool restrictProtocols(CURL* easy)
{
#if LIBCURL_VERSION_NUM >= 0x075500
    return curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
#else
    const long allowed = CURLPROTO_HTTP | CURLPROTO_HTTPS;
    return curl_easy_setopt(easy, CURLOPT_PROTOCOLS, allowed) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, allowed) == CURLE_OK;
#endif
}

std::string bodyTooLargeMessage()
{
    std::string message;
    engine::stringPrintf(message, "Reply body larger than %zu bytes", UnixInetUrlConnection::kMaxBodySize);
    return message;
}

} // namespace

UnixInetUrlConnection::UnixInetUrlConnection(const std::string& url)
    : m_url(url)
{
    initCurlOnce();
    m_multi = curl_multi_init();
}

UnixInetUrlConnection::~UnixInetUrlConnection()
{
    // A reader may still hold the stream; it must not reach back to us, and
    // a body cut short here must not close as a success.
    if (m_inputStream && m_inputStream->m_connection) {
        m_inputStream->m_result = m_done && !hasFailed();
        m_inputStream->m_connection = nullptr;
    }
    if (m_multi) {
        disconnect();
        curl_multi_cleanup(multiOf(m_multi));
    }
}

void UnixInetUrlConnection::setTimeouts(long connectMs, long transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

bool UnixInetUrlConnection::connect()
{
    if (m_cancelled)
        return false;
    if (!m_multi) {
        m_multi = curl_multi_init();
        if (!m_multi)
            return false;
    }
    if (m_easy)
        return false;

    CURL* easy = curl_easy_init();
    if (!easy)
        return false;
    const curl_off_t maxBody = static_cast<curl_off_t>(kMaxBodySize);
    // NOSIGNAL: the transfer runs on a download thread, where libcurl must
    // not use signals for its time-outs.
    const bool configured = curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str()) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &UnixInetUrlConnection::onWrite) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK
        && restrictProtocols(easy)
        // A moved score server keeps working; the redirect protocols are limited above.
        && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, m_transferTimeoutMs) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, maxBody) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (!configured || curl_multi_add_handle(multiOf(m_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return false;
    }

    m_easy = easy;
    m_buffer.clear();
    m_bufferStart = 0;
    m_received = 0;
    m_statusChecked = false;
    m_status = 0;
    m_error.clear();
    m_done = false;
    return true;
}

engine::InputStream* UnixInetUrlConnection::getInputStream()
{
    connect();
    if (m_easy && !m_inputStream)
        m_inputStream = new InetInputStream(this);
    return m_inputStream.get();
}

std::size_t UnixInetUrlConnection::onWrite(char* data, std::size_t size, std::size_t count, void* connection)
{
    UnixInetUrlConnection* self = static_cast<UnixInetUrlConnection*>(connection);
    const std::size_t n = size * count;
    if (n == 0)
        return 0;

    // Any count other than n aborts the transfer.
    if (!self->m_statusChecked) {
        self->m_statusChecked = true;
        self->recordStatus();
        if (!isSuccessStatus(self->m_status)) {
            std::string reason;
            engine::stringPrintf(reason, "HTTP status %ld", self->m_status);
            self->fail(reason);
            return 0;
        }
    }
    if (n > kMaxBodySize - self->m_received) {
        self->fail(bodyTooLargeMessage());
        return 0;
    }

    // Drop what has been handed out before growing, so the block never
    // holds more than the unread rest plus the new chunk.
    if (self->m_bufferStart > 0) {
        self->m_buffer.erase(self->m_buffer.begin(),
            self->m_buffer.begin() + static_cast<std::ptrdiff_t>(self->m_bufferStart));
        self->m_bufferStart = 0;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    self->m_buffer.insert(self->m_buffer.end(), bytes, bytes + n);
    self->m_received += n;
    return n;
}

int32_t UnixInetUrlConnection::readBody(void* buffer, uint32_t count)
{
    if (m_cancelled && !hasFailed())
        fail("Cancelled");
    if (hasFailed()) {
        // A failed body ends at once; what it left unread is not handed out.
        m_buffer.clear();
        m_bufferStart = 0;
        return -1;
    }

    const std::size_t available = m_buffer.size() - m_bufferStart;
    if (available > 0) {
        const std::size_t k = std::min<std::size_t>(count, available);
        std::memcpy(buffer, m_buffer.data() + m_bufferStart, k);
        m_bufferStart += k;
        if (m_bufferStart == m_buffer.size()) {
            m_buffer.clear();
            m_bufferStart = 0;
        }
        return static_cast<int32_t>(k);
    }

    if (!m_done) {
        int running = 1;
        const CURLMcode code = curl_multi_perform(multiOf(m_multi), &running);
        if (code != CURLM_OK) {
            // The transfer cannot advance any more; stop polling it.
            fail(curl_multi_strerror(code));
            m_done = true;
        } else if (running == 0) {
            m_done = true;
            finishTransfer();
        }
        return 0;
    }
    return -1;
}

void UnixInetUrlConnection::finishTransfer()
{
    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(m_multi), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
            result = message->data.result;
    }
    // A transfer that failed or timed out after the head still has its status.
    if (m_status == 0)
        recordStatus();
    if (hasFailed())
        return;
    if (result == CURLE_FILESIZE_EXCEEDED) {
        fail(bodyTooLargeMessage());
    } else if (result != CURLE_OK) {
        fail(curl_easy_strerror(result));
    } else {
        // A reply without a body never reached onWrite's status check.
        if (!isSuccessStatus(m_status)) {
            std::string reason;
            engine::stringPrintf(reason, "HTTP status %ld", m_status);
            fail(reason);
        }
    }
}

void UnixInetUrlConnection::recordStatus()
{
    long status = 0;
    if (m_easy && curl_easy_getinfo(easyOf(m_easy), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        m_status = status;
}

void UnixInetUrlConnection::fail(const std::string& reason)
{
    if (!hasFailed())
        m_error = reason.empty() ? std::string("Transfer failed") : reason;
}

void UnixInetUrlConnection::disconnect()
{
    if (!m_easy)
        return;
    curl_multi_remove_handle(multiOf(m_multi), easyOf(m_easy));
    curl_easy_cleanup(easyOf(m_easy));
    m_easy = nullptr;
    m_done = true;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bufferStart = 0;
}

void UnixInetUrlConnection::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_cancelled = true;
    }
    m_pauseCond.notify_all();
}

void UnixInetUrlConnection::pause()
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseCond.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_cancelled.load(); });
}

} // namespace sdldriver
