// A scripted server on 127.0.0.1 for the HTTP client's tests, on a thread
// of its own so a blocking client can talk to it. Each request is recorded
// byte for byte and answered with the next scripted reply (or the default
// one); a reply says whether the connection then closes, and may instead
// hold the connection open without answering, or hold all or the rest of its
// bytes until the test lets them go.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RawHttpServer {
public:
    struct Reply {
        std::string bytes;
        bool close = true;                   // close the connection after sending
        bool silent = false;                 // accept the request and never answer
        std::chrono::milliseconds delay{0};  // wait this long before answering
        bool held = false;                   // answer only once the test releases held replies
        std::size_t sentBeforeHold = 0;      // bytes of a held reply sent at once
    };

    RawHttpServer();
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& pathAndQuery) const {
        return "http://" + HostAndPort() + pathAndQuery;
    }

    void SetDefaultReply(Reply reply);
    void Queue(Reply reply);
    // Answers every request for the target (the request line's second
    // word: a path and query, or a whole address for a proxy) with the reply,
    // before the queue and the default.
    void Route(const std::string& target, Reply reply);
    // Lets held replies go, those waiting and those still to come.
    void ReleaseHeld();
    std::vector<std::string> Requests() const;
    // How many GET requests came for the target (as Route names it).
    std::size_t RequestsFor(const std::string& target) const;
    int Connections() const { return connections_; }
    // The client's port of each connection, in the order they came.
    std::vector<std::uint16_t> ClientPorts() const;
    // How many connections held by a silent reply the client has closed.
    int ClosedWhileSilent() const { return closedWhileSilent_; }
    // How many connections of a held reply the client has let go before the
    // release: the end of a download the client refused or dropped.
    int ClosedWhileHeld() const { return closedWhileHeld_; }

    // A 200 reply with a Content-Length body, the connection kept open.
    static Reply Ok(const std::string& body, const std::string& extraHeaders = "");
    // The status line and header fields given (each ending its line), a
    // Content-Length for the body and the body; the connection closed after
    // it, or kept open. A closing reply says so (Connection: close), as a
    // server must: a client that took the connection for a kept one sends
    // its next request on it, and the close throws that request away (seen
    // when the server's thread is slow to close, on a busy machine).
    static Reply Closing(const std::string& head, const std::string& body);
    static Reply KeptOpen(const std::string& head, const std::string& body);
    // The bytes as they are, the connection closed after them: a reply cut
    // short, or not well formed.
    static Reply AsIs(std::string bytes) { return {std::move(bytes)}; }
    // A download: rates.csv as an attachment, the connection closed after it.
    static Reply CsvAttachment(const std::string& body = "USD,7.10\n");
    // Accepts the request and never answers.
    static Reply Silent() { return {"", false, true, {}}; }

private:
    // The body's Content-Length, the blank line and the body.
    static std::string Framed(const std::string& body);
    void Serve();
    void ServeConnection(int fd);
    Reply NextReply(const std::string& request);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> closedWhileSilent_{0};
    std::atomic<int> closedWhileHeld_{0};
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool heldReleased_ = false;
    std::deque<Reply> queue_;
    std::map<std::string, Reply> routes_;
    Reply default_;
    std::vector<std::string> requests_;
    std::vector<std::uint16_t> clientPorts_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> workers_;  // touched by the acceptor thread only
    std::thread acceptor_;
};
