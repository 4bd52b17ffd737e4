#include "ScriptedHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long the server waits for a client's request before giving up on it.
constexpr int kRequestTimeoutMs = 5000;

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t boundPort(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("getsockname failed");
    return ntohs(address.sin_port);
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address = loopback(0);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(m_listener, 16) != 0) {
        close(m_listener);
        throw std::runtime_error("bind or listen failed");
    }
    m_port = boundPort(m_listener);
    if (pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        close(m_listener);
        throw std::runtime_error("pipe failed");
    }
    m_thread = std::thread(&ScriptedHttpServer::serve, this);
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cond.notify_all();
    const char wake = 'x';
    (void)!write(m_wakePipe[1], &wake, 1);
    m_thread.join();
    close(m_listener);
    close(m_wakePipe[0]);
    close(m_wakePipe[1]);
}

void ScriptedHttpServer::addReply(const ScriptedReply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(reply);
}

void ScriptedHttpServer::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_releases;
    }
    m_cond.notify_all();
}

std::string ScriptedHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> ScriptedHttpServer::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::size_t ScriptedHttpServer::connectionCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

bool ScriptedHttpServer::waitForRequests(std::size_t n, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, limit, [&] { return m_requests.size() >= n; });
}

uint16_t ScriptedHttpServer::closedPort()
{
    // Bound but never listening: the kernel refuses connections to it, and
    // nobody else can take the port while the socket is open.
    static const int s_socket = [] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("cannot reserve a port");
        return fd;
    }();
    return boundPort(s_socket);
}

ScriptedReply ScriptedHttpServer::nextReply()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_replies.empty()) {
        m_lastReply = m_replies.front();
        m_replies.pop_front();
    }
    return m_lastReply;
}

void ScriptedHttpServer::serve()
{
    for (;;) {
        pollfd fds[2] = { { m_listener, POLLIN, 0 }, { m_wakePipe[0], POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_connections;
                }
                handle(client);
                close(client);
            }
        }
    }
}

bool ScriptedHttpServer::readRequest(int client, std::string& requestLine)
{
    std::string received;
    while (received.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = { { client, POLLIN, 0 }, { m_wakePipe[0], POLLIN, 0 } };
        if (poll(fds, 2, kRequestTimeoutMs) <= 0 || fds[1].revents)
            return false;
        char chunk[1024];
        const ssize_t n = recv(client, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return false;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    requestLine = received.substr(0, received.find("\r\n"));
    return true;
}

void ScriptedHttpServer::sendAll(int client, const char* data, std::size_t size)
{
    while (size > 0) {
        // The client may have hung up (a refused body): no SIGPIPE, just stop.
        const ssize_t n = send(client, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void ScriptedHttpServer::handle(int client)
{
    std::string requestLine;
    if (!readRequest(client, requestLine))
        return;
    const ScriptedReply reply = nextReply();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(requestLine);
    }
    m_cond.notify_all();

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.contentLength)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(client, head.data(), head.size());

    const std::size_t held = reply.holdBody ? 1 : 0;
    if (held > 0 && !waitForRelease(held))
        return;
    const std::size_t bodyBytes = std::min(reply.body.size(), reply.bodyBytesToSend);
    std::vector<std::string> pieces;
    std::size_t at = 0;
    for (std::size_t size : reply.bodyPieces) {
        if (at >= bodyBytes)
            break;
        const std::size_t n = std::min(size, bodyBytes - at);
        pieces.push_back(reply.body.substr(at, n));
        at += n;
    }
    if (at < bodyBytes || pieces.empty())
        pieces.push_back(reply.body.substr(at, bodyBytes - at));

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && reply.pieceDelay.count() > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cond.wait_for(lock, reply.pieceDelay, [this] { return m_stopping; }))
                return;
        }
        if (i > 0 && reply.holdPieces && !waitForRelease(held + i))
            return;
        if (reply.chunked) {
            if (pieces[i].empty())
                continue; // an empty chunk would end the body
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", pieces[i].size());
            const std::string chunk = size + pieces[i] + "\r\n";
            sendAll(client, chunk.data(), chunk.size());
        } else {
            sendAll(client, pieces[i].data(), pieces[i].size());
        }
    }
    if (reply.chunked && bodyBytes == reply.body.size())
        sendAll(client, "0\r\n\r\n", 5);
    // Let the client read everything before the close.
    shutdown(client, SHUT_WR);
}

bool ScriptedHttpServer::waitForRelease(std::size_t releases)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [&] { return m_releases >= releases || m_stopping; });
    return !m_stopping;
}
