// The HTTP client against a scripted loopback server: the exact request,
// cookies, and every way a reply can fail.
#include "platform/http/CurlHttpClient.h"
#include "support/ErrorOf.h"
#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Reply = RawHttpServer::Reply;

constexpr const char* kPath = "/ucc/convert.cgi?template=zh&Amount=100&From=CNY&To=RUB";

std::string Get(platform::CurlHttpClient& client, const std::string& url) {
    return client.Get(url);
}

TEST(CurlHttpClient, SendsExactlyTheConverterRequest) {
    RawHttpServer server;
    platform::CurlHttpClient client;
    EXPECT_EQ(Get(client, server.Url(kPath)), "<html><body>ok</body></html>");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::string("GET ") + kPath +
                               " HTTP/1.1\r\n"
                               "Host: " +
                               server.HostAndPort() +
                               "\r\n"
                               "Content-Type: text/html\r\n"
                               "Accept: text/html, */*\r\n"
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                               "\r\n");
}

TEST(CurlHttpClient, SendsBackCookiesAndReusesTheConnection) {
    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first", "Set-Cookie: sid=abc123; Path=/\r\n"));
    server.Queue(RawHttpServer::Ok("second"));
    platform::CurlHttpClient client;
    EXPECT_EQ(Get(client, server.Url(kPath)), "first");
    EXPECT_EQ(Get(client, server.Url(kPath)), "second");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nCookie: sid=abc123\r\n"), std::string::npos) << requests[1];
    EXPECT_EQ(server.Connections(), 1);
}

TEST(CurlHttpClient, AMalformedReplyAfterAGoodOneIsJustAFailure) {
    // Found by fuzzing: on a reused easy handle libcurl 7.88 unfolds the
    // " K" line onto a header of the previous reply that it has already
    // freed. The sanitizer build of this test catches the read.
    RawHttpServer server;
    server.Queue(RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nX-A: a\r\nContent-Length: 2\r\n\r\nok"));
    server.Queue(RawHttpServer::AsIs(
        "HTTP/P/1.1 2pTP/1.1 200\n K\rOContent-Length: 4\r\n\r\n2\r\nok\r\n0\r\n"));
    server.Queue(RawHttpServer::Ok("again"));
    platform::CurlHttpClient client;
    EXPECT_EQ(Get(client, server.Url(kPath)), "ok");
    EXPECT_NE(HttpErrorOf(client, server.Url(kPath)), kNoError);
    EXPECT_EQ(Get(client, server.Url(kPath)), "again");
}

TEST(CurlHttpClient, IgnoresProxiesFromTheEnvironment) {
    struct ScopedEnv {
        const char* before = std::getenv("http_proxy");
        std::string saved = before ? before : "";
        ScopedEnv() { setenv("http_proxy", "http://127.0.0.1:1", 1); }
        ~ScopedEnv() {
            if (before)
                setenv("http_proxy", saved.c_str(), 1);
            else
                unsetenv("http_proxy");
        }
    } proxy;
    RawHttpServer server;
    platform::CurlHttpClient client;
    EXPECT_EQ(Get(client, server.Url(kPath)), "<html><body>ok</body></html>");
}

struct ReplyCase {
    const char* name;
    std::vector<Reply> replies;       // one per request; only the first is asked for
    std::optional<std::string> body;  // the body returned, or
    std::string error = {};           // the message raised
};

// A row is named in the test log as it is in the table.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class Replies : public testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, AreUsedOrReported) {
    RawHttpServer server;
    for (const Reply& reply : GetParam().replies) server.Queue(reply);
    platform::HttpLimits limits;
    limits.total = std::chrono::milliseconds(700);
    limits.maxBodyBytes = 4096;
    platform::CurlHttpClient client(limits);
    if (GetParam().body)
        EXPECT_EQ(Get(client, server.Url(kPath)), *GetParam().body);
    else
        EXPECT_EQ(HttpErrorOf(client, server.Url(kPath)), GetParam().error);
}

// A status line's reply, whole and closed, with a body of four bytes.
Reply Status(const std::string& line, const std::string& headers = "") {
    return RawHttpServer::Closing(line + "\r\n" + headers, "body");
}
const std::string kLong(16385, 'x');

// 300 KiB of header lines, each well under the line limit.
std::string HeaderFlood() {
    std::string reply = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 300; ++i)
        reply += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
    return reply + "Content-Length: 2\r\n\r\nok";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Replies,
    testing::Values(
        ReplyCase{"Chunked",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                       "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n")},
                  "hello, world"},
        ReplyCase{
            "CloseDelimited",
            {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\nto the end")},
            "to the end"},
        ReplyCase{"ShortContentLengthIsUsedAsFar",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart")},
                  "part"},
        ReplyCase{"NoContent", {RawHttpServer::AsIs("HTTP/1.1 204 No Content\r\n\r\n")}, ""},
        ReplyCase{"CharsetIgnored",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n"
                                       "Content-Length: 3\r\n\r\n\xe4\xb8\xad")},
                  "\xe4\xb8\xad"},
        ReplyCase{"LongestHeaderLineAllowed",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nX-Long: " + std::string(16384 - 8, 'x') +
                                       "\r\nContent-Length: 2\r\n\r\nok")},
                  "ok"},
        ReplyCase{
            "NotFound", {Status("HTTP/1.1 404 Not Found")}, std::nullopt, "HTTP/1.1 404 Not Found"},
        ReplyCase{"Unauthorized",
                  {Status("HTTP/1.1 401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n")},
                  std::nullopt,
                  "HTTP/1.1 401 Unauthorized"},
        ReplyCase{"ProxyAuthentication",
                  {Status("HTTP/1.1 407 Proxy Authentication Required")},
                  std::nullopt,
                  "HTTP/1.1 407 Proxy Authentication Required"},
        ReplyCase{"ServerError",
                  {Status("HTTP/1.0 500 Internal Server Error")},
                  std::nullopt,
                  "HTTP/1.0 500 Internal Server Error"},
        ReplyCase{"RedirectNotFollowed",
                  {Status("HTTP/1.1 302 Found", "Location: /elsewhere\r\n")},
                  std::nullopt,
                  "HTTP/1.1 302 Found"},
        ReplyCase{"NotModified",
                  {RawHttpServer::AsIs("HTTP/1.1 304 Not Modified\r\n\r\n")},
                  std::nullopt,
                  "HTTP/1.1 304 Not Modified"},
        ReplyCase{"OkWithLocation",
                  {Status("HTTP/1.1 200 OK", "Location: http://127.0.0.1:1/\r\n")},
                  std::nullopt,
                  "HTTP/1.1 200 OK"},
        ReplyCase{"LocationInATrailer",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                       "2\r\nok\r\n0\r\nLocation: /elsewhere\r\n\r\n")},
                  std::nullopt,
                  "HTTP/1.1 200 OK"},
        ReplyCase{"InterimReplyThenTheReply",
                  {RawHttpServer::AsIs("HTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n" +
                                       Status("HTTP/1.1 200 OK").bytes)},
                  "body"},
        ReplyCase{"SwitchingProtocolsNobodyAskedFor",
                  {RawHttpServer::AsIs("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n" +
                                       Status("HTTP/1.1 200 OK").bytes)},
                  std::nullopt,
                  "HTTP/1.1 101 Switching Protocols"},
        ReplyCase{"StatusLineTooLong",
                  {RawHttpServer::AsIs("HTTP/1.1 200 " + kLong + "\r\n\r\n")},
                  std::nullopt,
                  "Max line length exceeded."},
        ReplyCase{"HeaderLineTooLong",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nX-Long: " + kLong + "\r\n\r\n")},
                  std::nullopt,
                  "Max line length exceeded."},
        ReplyCase{"HeaderLineFarTooLong",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nX-Long: " +
                                       std::string(200 * 1024, 'x') + "\r\n\r\n")},
                  std::nullopt,
                  "Max line length exceeded."},
        ReplyCase{"NothingAtAll",
                  {RawHttpServer::AsIs("")},
                  std::nullopt,
                  "Connection Closed Gracefully."},
        ReplyCase{"HeadersCutOff",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n")},
                  std::nullopt,
                  "Connection Closed Gracefully."},
        ReplyCase{"ChunkedCutOff",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                       "10\r\nonly part")},
                  std::nullopt,
                  "Connection Closed Gracefully."},
        ReplyCase{"ChunkedInCapitalsCutOff",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                                       "10\r\nonly part")},
                  std::nullopt,
                  "Connection Closed Gracefully."},
        ReplyCase{"NeverAnswers",
                  {RawHttpServer::Silent()},
                  std::nullopt,
                  "换算服务在 1 秒内没有完成回复"},
        ReplyCase{"BodyOverTheCap",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" +
                                       std::string(5000, 'x'))},
                  std::nullopt,
                  "换算服务的回复太大（超过 4 KiB），已停止接收"},
        ReplyCase{
            "ChunkedBodyOverTheCap",
            {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" +
                                 std::string(5000, 'x') + "\r\n0\r\n\r\n")},
            std::nullopt,
            "换算服务的回复太大（超过 4 KiB），已停止接收"},
        ReplyCase{"BodyAtTheCap",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\n\r\n" + std::string(4096, 'x'))},
                  std::string(4096, 'x')},
        ReplyCase{"CloseDelimitedBodyOneByteOverTheCap",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\n\r\n" + std::string(4097, 'x'))},
                  std::nullopt,
                  "换算服务的回复太大（超过 4 KiB），已停止接收"},
        ReplyCase{"GzipTransferCoding",
                  {RawHttpServer::AsIs("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
                                       "4\r\nbody\r\n0\r\n\r\n")},
                  std::nullopt,
                  "换算服务的回复使用了不支持的传输编码（gzip）"},
        ReplyCase{
            "ContentCodingLeftAsItCame",
            {RawHttpServer::AsIs(
                "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nbody")},
            "body"},
        ReplyCase{"HeaderFlood",
                  {RawHttpServer::AsIs(HeaderFlood())},
                  std::nullopt,
                  "换算服务的回复头部太大（超过 64 KiB），已停止接收"},
        ReplyCase{"StatusLineWithControlAndDirectionCharacters",
                  {Status("HTTP/1.1 500 Bad\x01\x1b[2J\xe2\x80\xae gnol\xe2\x81\xa6 \xff "
                          "\xe2\x80\x8b\xef\xbb\xbf\xe2\x80\xa8"
                          "end")},
                  std::nullopt,
                  "HTTP/1.1 500 Bad[2J gnol \xef\xbf\xbd end"},
        ReplyCase{"LongStatusLineCut",
                  {Status("HTTP/1.1 404 " + std::string(300, 'y'))},
                  std::nullopt,
                  "HTTP/1.1 404 " + std::string(200 - 13, 'y') + "…"}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// A service that stops answering is a reply that did not come, also when
// the request went on the connection kept from the reply before: that one
// has no connect time of its own.
TEST(CurlHttpClient, ASilenceOnAKeptConnectionIsAReplyTimeOut) {
    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first"));
    server.SetDefaultReply(RawHttpServer::Silent());
    platform::HttpLimits limits;
    limits.total = std::chrono::milliseconds(700);
    platform::CurlHttpClient client(limits);
    EXPECT_EQ(Get(client, server.Url(kPath)), "first");
    EXPECT_EQ(HttpErrorOf(client, server.Url(kPath)), "换算服务在 1 秒内没有完成回复");
    EXPECT_EQ(server.Connections(), 1);
}

// A connection idle for longer than the reuse age is not used again, since
// the path may have forgotten it: the next request goes on a fresh one.
TEST(CurlHttpClient, AConnectionIdleTooLongIsNotUsedAgain) {
    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first"));
    server.Queue(RawHttpServer::Ok("second"));
    platform::HttpLimits limits;
    limits.idleReuse = std::chrono::seconds(1);
    platform::CurlHttpClient client(limits);
    EXPECT_EQ(Get(client, server.Url(kPath)), "first");
    // The user's pause: libcurl counts idle time in whole seconds past the age.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_EQ(Get(client, server.Url(kPath)), "second");
    EXPECT_EQ(server.Connections(), 2);
}

// A server that has taken the request on a kept connection and answers
// later than the bound on unacknowledged bytes is waited for: its system
// acknowledged the request.
TEST(CurlHttpClient, ASlowServerOnAKeptConnectionIsWaitedFor) {
    const platform::HttpLimits limits;
    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first"));
    RawHttpServer::Reply late = RawHttpServer::Ok("late");
    late.delay = limits.unacknowledged + std::chrono::seconds(3);
    server.Queue(late);
    platform::CurlHttpClient client(limits);
    EXPECT_EQ(Get(client, server.Url(kPath)), "first");
    EXPECT_EQ(Get(client, server.Url(kPath)), "late");
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Connections(), 1);
}

TEST(CurlHttpClient, ReportsARefusedConnectionAsASocketError) {
    int port;
    {
        RawHttpServer closed;
        port = closed.Port();
    }
    platform::CurlHttpClient client;
    EXPECT_EQ(HttpErrorOf(client, "http://127.0.0.1:" + std::to_string(port) + kPath),
              "Socket Error # 111\nConnection refused.");
}

TEST(CurlHttpClient, BoundsTheTimeToConnect) {
    // A listener whose queue is full and never accepts: the handshake gets
    // no answer, so connecting hangs.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(s);
    }
    platform::HttpLimits limits;
    limits.connect = std::chrono::milliseconds(400);
    platform::CurlHttpClient client(limits);
    EXPECT_EQ(
        HttpErrorOf(client, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + kPath),
        "连接换算服务超时（1 秒）");
    for (int s : fillers) ::close(s);
    ::close(listener);
}

// A request given up through its stop flag ends with its own message, long
// before the bound on the whole request (a minute); a request whose flag is
// already set never connects.
TEST(CurlHttpClient, GivesUpARequestWhenItsStopFlagIsSet) {
    RawHttpServer server;
    server.SetDefaultReply(RawHttpServer::Silent());
    platform::CurlHttpClient client;
    forex::StopFlag stop{false};
    std::thread stopper([&] {
        while (server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    });
    EXPECT_EQ(ErrorOf<forex::HttpError>([&] { client.Get(server.Url(kPath), &stop); }),
              "换算已中止");
    stopper.join();
    EXPECT_EQ(ErrorOf<forex::HttpError>([&] { client.Get(server.Url(kPath), &stop); }),
              "换算已中止");
    EXPECT_EQ(server.Connections(), 1);
}

// A name server that takes every query and never answers, on the address
// the resolv.conf of tests/support/in-own-mounts.sh names; the lookup there
// would wait 30 s for it.
class SilentNameServer : public testing::Test {
protected:
    void SetUp() override {
        const char* address = std::getenv("QUORVANE_SILENT_RESOLVER");
        if (!address || !*address)
            GTEST_SKIP() << "needs a name server of its own: run as root through in-own-mounts.sh";
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(53);
        ASSERT_EQ(::inet_pton(AF_INET, address, &where.sin_addr), 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
    }
    // Waits for the first query: the lookup is under way.
    void WaitForAQuery() const {
        char query[512];
        ASSERT_GT(::recv(socket_, query, sizeof query, 0), 0);
    }

    // A name found in no hosts file, so the lookup asks the name server.
    static constexpr const char* kAddress = "http://converter.quorvane-test/ucc/convert/";
    static constexpr auto kLookupTakes = std::chrono::seconds(30);

private:
    int socket_ = -1;
};

// A stop ends the wait at once, however long the lookup would still take.
TEST_F(SilentNameServer, AStopDuringTheNameLookupEndsTheRequestAtOnce) {
    platform::CurlHttpClient client;
    forex::StopFlag stop{false};
    std::chrono::steady_clock::time_point stopped;
    std::thread stopper([&] {
        WaitForAQuery();
        stopped = std::chrono::steady_clock::now();
        stop = true;
    });
    EXPECT_EQ(ErrorOf<forex::HttpError>([&] { client.Get(kAddress, &stop); }), "换算已中止");
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_LT(ended - stopped, kLookupTakes / 3);
}

// The connect bound holds for the lookup, and its words name the lookup.
TEST_F(SilentNameServer, ALookupPastTheConnectBoundFailsAtTheBound) {
    platform::HttpLimits limits;
    limits.connect = std::chrono::seconds(2);
    platform::CurlHttpClient client(limits);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpErrorOf(client, kAddress), "查找换算服务的地址超时（2 秒）");
    EXPECT_LT(std::chrono::steady_clock::now() - started, kLookupTakes / 2);
}

// A network of the test's own, which tests/support/in-own-mounts.sh makes,
// where the test's firewall drops packets: a path that forgets a kept
// connection without a word (a NAT or a firewall on the way), or a host
// that never answers.
class OwnNetwork : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUORVANE_OWN_NETWORK"))
            GTEST_SKIP() << "needs a network of its own: run as root through in-own-mounts.sh";
        if (std::system("nft list tables >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs nftables (nft) to drop a connection's packets";
    }
    void TearDown() override {
        if (dropping_) {
            EXPECT_EQ(std::system("nft delete table inet quorvane-dropped"), 0);
        }
    }
    // From now on every packet that goes out with the port ("sport 4711",
    // "dport 9") is lost.
    void Drop(const std::string& port) {
        const std::string rules =
            std::string(dropping_ ? ""
                                  : "nft add table inet quorvane-dropped && "
                                    "nft add chain inet quorvane-dropped out "
                                    "'{ type filter hook output priority 0; }' && ") +
            "nft add rule inet quorvane-dropped out tcp " + port + " drop";
        ASSERT_EQ(std::system(rules.c_str()), 0) << rules;
        dropping_ = true;
    }
    // Every packet of the connection from the client's port is lost, both ways.
    void Forget(std::uint16_t clientPort) {
        Drop("sport " + std::to_string(clientPort));
        Drop("dport " + std::to_string(clientPort));
    }

private:
    bool dropping_ = false;
};

// The bound on unacknowledged bytes does not cut the handshake short: a host
// that never answers has the whole connect bound, and is told as before.
TEST_F(OwnNetwork, AnUnansweredHandshakeHasTheWholeConnectBound) {
    Drop("dport 9");
    platform::HttpLimits limits;
    limits.connect = 2 * limits.unacknowledged;
    platform::CurlHttpClient client(limits);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpErrorOf(client, std::string("http://127.0.0.1:9") + kPath),
              "连接换算服务超时（" + std::to_string(limits.connect.count() / 1000) + " 秒）");
    // Well past where the system would have given the handshake up.
    EXPECT_GT(std::chrono::steady_clock::now() - started,
              limits.unacknowledged + std::chrono::seconds(2));
}

class ForgottenConnection : public OwnNetwork,
                            public testing::WithParamInterface<std::chrono::seconds> {};

// The next request, whether it comes soon after the reply or once the idle
// connection's probes have gone unanswered, still gets its result, and
// within the connect bound: the request sent on the dead connection is given
// up once it stays unacknowledged, and goes again on a fresh one.
TEST_P(ForgottenConnection, CostsSecondsAtAnyIdleTime) {
    platform::HttpLimits limits;
    limits.total = limits.connect;
    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first"));
    server.Queue(RawHttpServer::Ok("second"));
    platform::CurlHttpClient client(limits);
    EXPECT_EQ(Get(client, server.Url(kPath)), "first");
    ASSERT_EQ(server.ClientPorts().size(), 1u);
    Forget(server.ClientPorts()[0]);
    std::this_thread::sleep_for(GetParam());  // the user's pause
    // As the window asks: with a stop flag it may set.
    const forex::StopFlag stop{false};
    EXPECT_EQ(client.Get(server.Url(kPath), &stop), "second");
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Connections(), 2);
}

INSTANTIATE_TEST_SUITE_P(IdleFor, ForgottenConnection,
                         // Soon after the reply; after the first keep-alive probe went unanswered.
                         testing::Values(std::chrono::seconds(2), std::chrono::seconds(12)),
                         [](const testing::TestParamInfo<std::chrono::seconds>& info) {
                             return std::to_string(info.param.count()) + "s";
                         });

TEST(SocketErrorMessage, NamesTheCommonErrors) {
    EXPECT_EQ(platform::SocketErrorMessage(11001), "Host not found.");
    EXPECT_EQ(platform::SocketErrorMessage(ECONNRESET), "Connection reset by peer.");
    EXPECT_EQ(platform::SocketErrorMessage(EHOSTUNREACH), "No route to host.");
}

}  // namespace
