// HttpClient on libcurl. Cookies the service sets stay in memory for the
// client's life and go back on later requests, and connections are reused:
// both live in one share object. Each request gets an easy handle of its own,
// so nothing of one reply's parsing carries over into the next (libcurl 7.88
// reads freed memory when a malformed reply follows another on one handle).
//
// The request is an HTTP/1.1 GET with exactly the header fields Content-Type,
// Host, Accept and User-Agent (and Cookie once set); no proxy, no redirect
// followed; of the transfer codings only chunked is undone, and no content
// coding. Every outcome but a complete 2xx reply is an HttpError: a socket
// error ("Socket Error # n" and its text on a second line), a reply cut off
// ("Connection Closed Gracefully."), the status line of any other status or
// of a reply with a Location field (without control or direction characters,
// and cut short when long), an over-long line ("Max line length exceeded."),
// the bounds on connecting, on the whole request, on the header block and on
// the body size, another transfer coding, and a request given up through its
// stop flag.
//
// One thread at a time may call Get.
#pragma once

#include "forex/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <string_view>

using CURL = void;
using CURLSH = void;

namespace platform {

// The bounds of one request.
struct HttpLimits {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds total{60000};
    std::size_t maxBodyBytes = std::size_t(4) << 20;  // after any decoding
    std::size_t maxHeaderBytes = std::size_t(64) << 10;
};

class CurlHttpClient final : public forex::HttpClient {
public:
    using Limits = HttpLimits;

    explicit CurlHttpClient(Limits limits = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::string Get(const std::string& address, const forex::StopFlag* stop = nullptr) override;

    static constexpr std::size_t kMaxLineLength = 16384;
    // How many characters of a refused reply's status line the user is shown.
    static constexpr std::size_t kShownStatusLength = 200;

private:
    void Configure(CURL* handle) const;

    CURLSH* share_;
    Limits limits_;
};

// The text of a socket error number, as the user sees it.
std::string SocketErrorMessage(long errorNumber);

// A status line as the user is shown it: as received, but without control
// characters or characters that change the direction of text, each byte
// that is not UTF-8 as U+FFFD, and cut with "…" after kShownStatusLength
// characters.
std::string ShownStatusLine(std::string_view line);

}  // namespace platform
