// The converter's one HTTP GET, as the conversion needs it: the body bytes of
// a 2xx reply, or an HttpError whose what() is the message the user sees.
// The program's client is platform::CurlHttpClient; tests use fakes.
#pragma once

#include <stdexcept>
#include <string>

namespace forex {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Blocks until the reply is complete or the request has failed.
    virtual std::string Get(const std::string& address) = 0;
};

}  // namespace forex
