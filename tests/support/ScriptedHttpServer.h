#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// One canned HTTP reply.
struct ScriptedReply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Send a Content-Length header; without it the body ends when the
    // server closes the connection.
    bool contentLength = true;
    // Send only this many bytes of the body, then close (a cut reply).
    std::size_t bodyBytesToSend = static_cast<std::size_t>(-1);
    // Send the status line and headers, then hold the body back until
    // releaseHeld() or the server stops.
    bool holdBody = false;
    // Send the body with "Transfer-Encoding: chunked" (and no
    // Content-Length): one chunk per piece, then the closing chunk unless
    // the body is cut short.
    bool chunked = false;
    // Send the body in pieces of these sizes (the rest as a last piece),
    // each written on its own.
    std::vector<std::size_t> bodyPieces;
    // Pacing: wait this long before every piece after the first.
    std::chrono::milliseconds pieceDelay { 0 };
    // Hold every piece after the first until one more releaseHeld() (counted
    // after the one a held body takes).
    bool holdPieces = false;
};

// A small HTTP server on 127.0.0.1 with an ephemeral port, for tests. Each
// connection reads one request and gets the next queued reply (the last one
// is repeated when the queue runs dry), then is closed. Connections are
// served one at a time on the server's own thread; every wait is bounded.
class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    void addReply(const ScriptedReply& reply);
    // Lets a held reply send its body, or its next held piece.
    void releaseHeld();

    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path = "/") const;

    // The request lines received so far, such as "GET /x HTTP/1.1".
    std::vector<std::string> requests();
    // How many connections were accepted, requests or not.
    std::size_t connectionCount();
    // True once at least n requests have arrived within the limit.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10));

    // A port on 127.0.0.1 on which nothing listens (connecting is refused).
    static uint16_t closedPort();

private:
    void serve();
    void handle(int client);
    bool readRequest(int client, std::string& requestLine);
    void sendAll(int client, const char* data, std::size_t size);
    // Waits until releaseHeld() was called `releases` times in all; false when
    // the server stops first.
    bool waitForRelease(std::size_t releases);
    ScriptedReply nextReply();

    int m_listener = -1;
    int m_wakePipe[2] = { -1, -1 };
    uint16_t m_port = 0;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<ScriptedReply> m_replies;
    ScriptedReply m_lastReply;
    std::vector<std::string> m_requests;
    std::size_t m_connections = 0;
    std::size_t m_releases = 0;
    bool m_stopping = false;
};
