#include "platform/http/CurlHttpClient.h"

#include "text/Invisible.h"
#include "text/Utf8.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

using forex::HttpError;

namespace {

constexpr const char* kClosedGracefully = "Connection Closed Gracefully.";
constexpr const char* kLineTooLong = "Max line length exceeded.";
constexpr const char* kGivenUp = "换算已中止";
// No errno stands for a name that cannot be resolved; this is the number
// users of the converter have always seen for it.
constexpr long kHostNotFound = 11001;

bool StartsWithNoCase(std::string_view text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && curl_strnequal(text.data(), prefix, n);
}

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// "4 MiB", "64 KiB": a bound as the user reads it.
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " 字节";
}

// What one transfer has seen of the reply.
struct Transfer {
    std::size_t maxBody = 0;
    std::size_t maxHeaders = 0;
    std::size_t headerBytes = 0;
    std::string body;
    std::string statusLine;
    int status = -1;  // the status code of statusLine, or -1 when it has none
    // The headers of the reply itself have ended (not those of an interim one).
    bool headersDone = false;
    bool location = false;
    bool chunked = false;
    bool lineTooLong = false;
    bool headersTooLarge = false;
    std::string otherCoding;  // a transfer coding other than chunked
    bool bodyTooLarge = false;
    bool refusedStatus = false;  // a non-2xx or redirecting reply, stopped after its headers
    // libcurl's own words for a failure.
    char error[CURL_ERROR_SIZE] = {};
};

// "HTTP/1.1 200 OK": the three digits after the first blank, or -1.
int StatusCode(std::string_view statusLine) {
    const std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos || statusLine.size() < blank + 4) return -1;
    int code = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        if (statusLine[i] < '0' || statusLine[i] > '9') return -1;
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

bool Is2xx(int status) { return status >= 200 && status <= 299; }

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::string_view line = TrimLineEnd(std::string_view(data, length));
    if (line.size() > CurlHttpClient::kMaxLineLength) {
        t.lineTooLong = true;
        return 0;
    }
    t.headerBytes += length;
    if (t.headerBytes > t.maxHeaders) {
        t.headersTooLarge = true;
        return 0;
    }
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new status line (after an interim 1xx reply) starts the headers afresh.
        t.statusLine = std::string(line);
        t.status = StatusCode(line);
        t.headersDone = t.location = t.chunked = false;
    } else if (line.empty()) {
        // After an interim 1xx reply the reply itself is still to come;
        // libcurl takes a 101 that nobody asked for as the reply.
        if (t.status < 100 || t.status > 199 || t.status == 101) t.headersDone = true;
    } else if (StartsWithNoCase(line, "Location:")) {
        t.location = true;
    } else if (StartsWithNoCase(line, "Transfer-Encoding:")) {
        // libcurl would undo a gzip or deflate coding too, and a little on
        // the wire could then fill the whole body cap.
        std::string_view codings = line.substr(std::strlen("Transfer-Encoding:"));
        while (!codings.empty()) {
            const std::size_t comma = codings.find(',');
            std::string_view coding = codings.substr(0, comma);
            codings = comma == std::string_view::npos ? "" : codings.substr(comma + 1);
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t'))
                coding.remove_prefix(1);
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t'))
                coding.remove_suffix(1);
            if (coding.size() == 7 && StartsWithNoCase(coding, "chunked")) {
                t.chunked = true;
            } else if (!coding.empty()) {
                t.otherCoding = ShownStatusLine(coding);
                return 0;
            }
        }
    }
    // A reply that is not 2xx, or that redirects (a Location trailer too),
    // is refused as soon as its headers say so: nothing of it is used.
    if (t.headersDone && (!Is2xx(t.status) || t.location)) {
        t.refusedStatus = true;
        return 0;
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (t.body.size() + length > t.maxBody) {
        t.bodyTooLarge = true;
        return 0;
    }
    t.body.append(data, length);
    return length;
}

// libcurl asks while data comes; a set stop flag ends the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* stop = static_cast<const forex::StopFlag*>(user);
    return stop && stop->load(std::memory_order_relaxed) ? 1 : 0;
}

[[noreturn]] void ThrowSocketError(long errorNumber) {
    throw HttpError("Socket Error # " + std::to_string(errorNumber) + "\n" +
                    SocketErrorMessage(errorNumber));
}

long Seconds(std::chrono::milliseconds ms) { return long((ms.count() + 999) / 1000); }

// The failure a finished transfer stands for, as the user is told it.
void ThrowIfFailed(CURL* handle, CURLcode rc, const Transfer& transfer, const HttpLimits& limits) {
    if (transfer.lineTooLong) throw HttpError(kLineTooLong);
    if (transfer.headersTooLarge)
        throw HttpError("换算服务的回复头部太大（超过 " + SizeText(limits.maxHeaderBytes) +
                        "），已停止接收");
    if (!transfer.otherCoding.empty())
        throw HttpError("换算服务的回复使用了不支持的传输编码（" + transfer.otherCoding + "）");
    if (transfer.refusedStatus) throw HttpError(ShownStatusLine(transfer.statusLine));
    if (transfer.bodyTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("换算服务的回复太大（超过 " + SizeText(limits.maxBodyBytes) +
                        "），已停止接收");

    switch (rc) {
        case CURLE_OK:
            break;
        case CURLE_PARTIAL_FILE: {
            // A Content-Length body that ends early is used as far as it came;
            // a chunked one is cut off.
            if (transfer.chunked) throw HttpError(kClosedGracefully);
            break;
        }
        case CURLE_ABORTED_BY_CALLBACK:
            throw HttpError(kGivenUp);
        // curl refuses a header line of 100 KiB and more before we see it;
        // libcurl 8.6 and later call that a too large value.
        case CURLE_OUT_OF_MEMORY:
#if LIBCURL_VERSION_NUM >= 0x080600
        case CURLE_TOO_LARGE:
#endif
            if (!transfer.headersDone) throw HttpError(kLineTooLong);
            throw HttpError(curl_easy_strerror(rc));
        case CURLE_BAD_CONTENT_ENCODING: {
            // libcurl 8 refuses a transfer coding other than chunked itself,
            // before the header callback sees its line, and names it in its
            // message: "Unsolicited Transfer-Encoding (gzip) found".
            const std::string_view said(transfer.error);
            const std::size_t open = said.find("Transfer-Encoding (");
            const std::size_t close = said.find(')', open);
            if (open != std::string_view::npos && close != std::string_view::npos) {
                const std::size_t from = open + std::strlen("Transfer-Encoding (");
                throw HttpError("换算服务的回复使用了不支持的传输编码（" +
                                ShownStatusLine(said.substr(from, close - from)) + "）");
            }
            throw HttpError(curl_easy_strerror(rc));
        }
        case CURLE_COULDNT_RESOLVE_HOST:
            ThrowSocketError(kHostNotFound);
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR: {
            long errorNumber = 0;
            curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &errorNumber);
            if (errorNumber != 0) ThrowSocketError(errorNumber);
            throw HttpError(kClosedGracefully);
        }
        case CURLE_GOT_NOTHING:
            throw HttpError(kClosedGracefully);
        case CURLE_OPERATION_TIMEDOUT: {
            // A kept connection has no connect time of this request's own:
            // a request sent is one that reached the service.
            curl_off_t connected = 0;
            curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
            long sent = 0;
            curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &sent);
            // No time for the name lookup: it is what ran out.
            curl_off_t lookedUp = 0;
            curl_easy_getinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &lookedUp);
            if (connected == 0 && sent == 0 && lookedUp == 0)
                throw HttpError("查找换算服务的地址超时（" +
                                std::to_string(Seconds(limits.connect)) + " 秒）");
            if (connected == 0 && sent == 0)
                throw HttpError("连接换算服务超时（" + std::to_string(Seconds(limits.connect)) +
                                " 秒）");
            throw HttpError("换算服务在 " + std::to_string(Seconds(limits.total)) +
                            " 秒内没有完成回复");
        }
        default:
            throw HttpError(curl_easy_strerror(rc));
    }
    if (!transfer.headersDone) throw HttpError(kClosedGracefully);  // headers cut off
}

}  // namespace

std::string ShownStatusLine(std::string_view line) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (characters == CurlHttpClient::kShownStatusLength) return shown + "…";
        const std::size_t length = text::Utf8SequenceLength(line.substr(i));
        if (length == 0) {
            shown += "\xEF\xBF\xBD";  // U+FFFD for a byte that begins no character
            ++i;
            ++characters;
            continue;
        }
        const std::string_view c = line.substr(i, length);
        i += length;
        if (text::IsInvisible(text::Utf8Character(c, length))) continue;
        shown += c;
        ++characters;
    }
    return shown;
}

std::string SocketErrorMessage(long errorNumber) {
    switch (errorNumber) {
        case kHostNotFound:
            return "Host not found.";
        case ECONNREFUSED:
            return "Connection refused.";
        case ECONNRESET:
            return "Connection reset by peer.";
        case ECONNABORTED:
            return "Software caused connection abort.";
        case ETIMEDOUT:
            return "Connection timed out.";
        case ENETUNREACH:
            return "Network is unreachable.";
        case EHOSTUNREACH:
            return "No route to host.";
        case ENETDOWN:
            return "Network is down.";
        case EPIPE:
            return "Broken pipe.";
        default:
            return std::string(std::strerror(int(errorNumber))) + ".";
    }
}

CurlHttpClient::CurlHttpClient(Limits limits) : share_(nullptr), limits_(limits) {
    // Once per run, with the first client, on whatever thread makes it:
    // Debian's libcurl is built thread-safe for its global set-up.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    share_ = curl_share_init();
    if (!share_) throw HttpError("The HTTP client could not be started.");
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

CurlHttpClient::~CurlHttpClient() { curl_share_cleanup(share_); }

namespace {

// An idle connection is probed after 10 s, then every 5 s; after 3 probes
// unanswered the system takes it for dead: well within the reuse age.
constexpr std::chrono::seconds kKeepAliveIdle{10};
constexpr std::chrono::seconds kKeepAliveInterval{5};
constexpr int kKeepAliveProbes = 3;

// The sockets made for one request's connections (more than one when
// addresses are tried side by side), until one of them is connected.
struct Connecting {
    std::chrono::milliseconds unacknowledged;
    std::vector<curl_socket_t> made;
};

int OnSocket(void* user, curl_socket_t socket, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) {
        ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
        static_cast<Connecting*>(user)->made.push_back(socket);
    }
    return CURL_SOCKOPT_OK;
}

std::uint16_t LocalPort(curl_socket_t socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// Called once the connection is made or taken from the kept ones, before
// the request goes out. The bound on unacknowledged bytes is set only on a
// connection made: set before, the system would cut the handshake short of
// the connect bound; a kept connection has it already.
int OnConnected(void* user, char*, char*, int, int localPort) {
    auto& connecting = *static_cast<Connecting*>(user);
    const unsigned int ms = unsigned(connecting.unacknowledged.count());
    for (const curl_socket_t socket : connecting.made)
        if (LocalPort(socket) == localPort)
            ::setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &ms, sizeof ms);
    connecting.made.clear();
    return CURL_PREREQFUNC_OK;
}

}  // namespace

void CurlHttpClient::Configure(CURL* handle) const {
    curl_easy_setopt(handle, CURLOPT_SHARE, share_);
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory only
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(handle, CURLOPT_PROXY, "");  // never a proxy, whatever the environment says
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // The connect bound covers the name lookup too. A lookup runs on a
    // thread of libcurl's, which a stop or a time-out leaves to end by
    // itself: waiting for it would hold the window as long as the name
    // server takes.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.connect.count()));
    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
    // A kept connection is used again only while it is likely alive: not
    // after it has been idle for long, when a NAT or firewall on the way may
    // have forgotten it without a word; and the system probes an idle one,
    // which keeps such a path open, or finds it dead before it is used.
    curl_easy_setopt(handle, CURLOPT_MAXAGE_CONN,
                     long(std::chrono::ceil<std::chrono::seconds>(limits_.idleReuse).count()));
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, long(kKeepAliveIdle.count()));
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, long(kKeepAliveInterval.count()));
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &OnSocket);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(limits_.total.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody);
}

namespace {

// Runs the transfer. While the server is silent libcurl would look at the
// stop flag only once a second; here it is looked at every tenth of one.
CURLcode Perform(CURL* handle, const forex::StopFlag* stop) {
    if (!stop) return curl_easy_perform(handle);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                      &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) return CURLE_FAILED_INIT;
    constexpr int kStopCheckMs = 100;
    CURLcode rc = CURLE_OK;
    for (int running = 1; running;) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        if (running && stop->load(std::memory_order_relaxed)) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running) curl_multi_poll(multi.get(), nullptr, 0, kStopCheckMs, nullptr);
    }
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle && rc == CURLE_OK)
            rc = message->data.result;
    curl_multi_remove_handle(multi.get(), handle);
    return rc;
}

}  // namespace

std::string CurlHttpClient::Get(const std::string& address, const forex::StopFlag* stop) {
    if (stop && stop->load()) throw HttpError(kGivenUp);
    // Host names the server as the address does, with a port only when it
    // is not the scheme's own.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        throw HttpError("Invalid address: " + address);
    char* hostPart = nullptr;
    char* portPart = nullptr;
    curl_url_get(url.get(), CURLUPART_HOST, &hostPart, 0);
    curl_url_get(url.get(), CURLUPART_PORT, &portPart, 0);
    std::string host = hostPart ? hostPart : "";
    if (portPart) host += std::string(":") + portPart;
    curl_free(hostPart);
    curl_free(portPart);

    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                        &curl_slist_free_all);
    for (const std::string& field :
         {std::string("Content-Type: text/html"), "Host: " + host,
          std::string("Accept: text/html, */*"),
          std::string("User-Agent: Mozilla/3.0 (compatible; Indy Library)")})
        headers.reset(curl_slist_append(headers.release(), field.c_str()));

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!easy) throw HttpError("The HTTP client could not be started.");
    CURL* const handle = easy.get();
    Configure(handle);

    Transfer transfer;
    transfer.maxBody = limits_.maxBodyBytes;
    transfer.maxHeaders = limits_.maxHeaderBytes;
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, stop);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    Connecting connecting{limits_.unacknowledged, {}};
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &connecting);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &OnConnected);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &connecting);
    const CURLcode rc = Perform(handle, stop);
    ThrowIfFailed(handle, rc, transfer, limits_);
    return std::move(transfer.body);
}

}  // namespace platform
