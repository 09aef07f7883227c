// An HTTP client that records the addresses asked for and answers with a
// scripted body or error, for window tests that need no server.
#pragma once

#include "forex/HttpClient.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class FakeHttpClient final : public forex::HttpClient {
public:
    struct Log {
        std::vector<std::string> addresses;
        std::deque<std::string> bodies;  // "!message" raises that message
    };

    explicit FakeHttpClient(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    std::string Get(const std::string& address, const forex::StopFlag* = nullptr) override {
        log_->addresses.push_back(address);
        if (log_->bodies.empty()) throw forex::HttpError("no reply scripted");
        std::string body = log_->bodies.front();
        log_->bodies.pop_front();
        if (!body.empty() && body.front() == '!') throw forex::HttpError(body.substr(1));
        return body;
    }

    static std::unique_ptr<forex::HttpClient> Make(const std::shared_ptr<Log>& log) {
        return std::make_unique<FakeHttpClient>(log);
    }

    // For windows whose tests convert nothing.
    static std::unique_ptr<forex::HttpClient> Unused() { return Make(std::make_shared<Log>()); }

private:
    std::shared_ptr<Log> log_;
};
