#include "support/RawHttpServer.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

RawHttpServer::RawHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("raw server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    default_ = Ok("<html><body>ok</body></html>");
    acceptor_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    acceptor_.join();
    for (Worker& worker : workers_) worker.thread.join();
    ::close(listener_);
}

RawHttpServer::Reply RawHttpServer::Ok(const std::string& body, const std::string& extraHeaders) {
    return KeptOpen("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n" + extraHeaders,
                    body);
}

RawHttpServer::Reply RawHttpServer::Closing(const std::string& head, const std::string& body) {
    return AsIs(head + "Connection: close\r\n" + Framed(body));
}

RawHttpServer::Reply RawHttpServer::KeptOpen(const std::string& head, const std::string& body) {
    Reply reply = AsIs(head + Framed(body));
    reply.close = false;
    return reply;
}

std::string RawHttpServer::Framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

RawHttpServer::Reply RawHttpServer::CsvAttachment(const std::string& body) {
    return Closing(
        "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n"
        "Content-Disposition: attachment; filename=\"rates.csv\"\r\n",
        body);
}

void RawHttpServer::SetDefaultReply(Reply reply) {
    std::lock_guard lock(mutex_);
    default_ = std::move(reply);
}

void RawHttpServer::Queue(Reply reply) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(reply));
}

std::vector<std::string> RawHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::uint16_t> RawHttpServer::ClientPorts() const {
    std::lock_guard lock(mutex_);
    return clientPorts_;
}

std::size_t RawHttpServer::RequestsFor(const std::string& target) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const std::string& r : requests_) n += r.rfind("GET " + target + " ", 0) == 0;
    return n;
}

void RawHttpServer::ReleaseHeld() {
    {
        std::lock_guard lock(mutex_);
        heldReleased_ = true;
    }
    released_.notify_all();
}

void RawHttpServer::Route(const std::string& target, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(reply);
}

RawHttpServer::Reply RawHttpServer::NextReply(const std::string& request) {
    std::lock_guard lock(mutex_);
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start != std::string::npos && end != std::string::npos) {
        const auto route = routes_.find(request.substr(start + 1, end - start - 1));
        if (route != routes_.end()) return route->second;
    }
    if (queue_.empty()) return default_;
    Reply reply = std::move(queue_.front());
    queue_.pop_front();
    return reply;
}

void RawHttpServer::Serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int fd =
            ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (fd < 0) continue;
        {
            const std::lock_guard lock(mutex_);
            clientPorts_.push_back(ntohs(peer.sin_port));
        }
        ++connections_;
        // Threads of connections that have ended are joined as new ones come.
        std::erase_if(workers_, [](Worker& w) {
            if (!w.finished->load()) return false;
            w.thread.join();
            return true;
        });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([this, fd, finished] {
                                ServeConnection(fd);
                                finished->store(true);
                            }),
                            finished});
    }
}

void RawHttpServer::ServeConnection(int fd) {
    std::string pending;
    char buffer[4096];
    while (!stopping_) {
        // Read one request: everything up to the blank line (a GET has no body).
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos && !stopping_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            pending.append(buffer, std::size_t(n));
        }
        if (stopping_) break;
        const std::string request = pending.substr(0, end + 4);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        pending.erase(0, end + 4);
        const Reply reply = NextReply(request);
        if (reply.silent) {
            while (!stopping_) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                    ++closedWhileSilent_;
                    break;
                }
            }
            break;
        }
        const auto send = [&](std::size_t from, std::size_t to) {
            for (std::size_t sent = from; sent < to;) {
                const ssize_t n = ::send(fd, reply.bytes.data() + sent, to - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
        };
        std::size_t first = 0;
        if (reply.held) {
            first = std::min(reply.sentBeforeHold, reply.bytes.size());
            send(0, first);
            // Until the release, or until the client lets the connection go.
            bool let = false;
            while (!let) {
                {
                    std::unique_lock lock(mutex_);
                    if (released_.wait_for(lock, std::chrono::milliseconds(50),
                                           [this] { return heldReleased_ || stopping_; }))
                        break;
                }
                pollfd p{fd, POLLIN, 0};
                let = ::poll(&p, 1, 0) > 0 &&
                      ::recv(fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT) <= 0;
            }
            if (let) {
                ++closedWhileHeld_;
                break;
            }
        }
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        send(first, reply.bytes.size());
        if (reply.close) break;
    }
    ::close(fd);
}
