// The converter's one HTTP GET, as the conversion needs it: the body bytes of
// a 2xx reply, or an HttpError whose what() is the message the user sees.
// The program's client is platform::CurlHttpClient; tests use fakes.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace forex {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Set from another thread to give up a request under way.
using StopFlag = std::atomic<bool>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Blocks until the reply is complete or the request has failed. A
    // request whose stop flag is set (before it starts or while it runs)
    // ends soon after with an HttpError, whatever its bounds.
    virtual std::string Get(const std::string& address, const StopFlag* stop = nullptr) = 0;
};

}  // namespace forex
