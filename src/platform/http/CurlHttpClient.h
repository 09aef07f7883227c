// HttpClient on libcurl: an HTTP/1.1 GET with exactly the converter's header
// fields, no proxy, no redirect, only chunked transfer coding undone, and
// cookies and connections shared for the client's life. Each request has an
// easy handle of its own (Debian's libcurl 7.88 reads freed memory when a
// malformed reply follows another on one handle). Every outcome but a
// complete 2xx reply is an HttpError with the message the user is shown.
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
    std::chrono::milliseconds connect{15000};  // the name lookup included
    std::chrono::milliseconds total{60000};
    // How long a kept connection may lie idle and still be used again
    // (libcurl's own is 118 s); counted in whole seconds.
    std::chrono::milliseconds idleReuse{30000};
    // How long bytes sent on a connection may go unacknowledged by the
    // server's system before the connection is taken for dead (a path that
    // forgot a kept connection drops what is sent on it); a request that
    // went out on a kept connection and heard nothing then goes once more on
    // a fresh one. A server slow to answer has acknowledged the request, and
    // is waited for up to the total bound.
    std::chrono::milliseconds unacknowledged{5000};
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

// A status line (or a transfer coding's name) as the user is shown it: as
// received, but without the characters text::IsInvisible names (controls,
// direction marks and other format characters, line separators), each byte
// that begins no UTF-8 character as U+FFFD, and cut with "…" after
// kShownStatusLength characters.
std::string ShownStatusLine(std::string_view line);

}  // namespace platform
