// The program's client: libcurl comes in with the module on the first
// request, errors cross the module boundary as the HttpErrors they are, and
// a module that cannot be loaded is an error that the next request retries.
// This test program links no libcurl itself.
#include "platform/DeferredHttpClient.h"
#include "support/ErrorOf.h"
#include "support/RawHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

bool LibcurlIsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("/libcurl") != std::string::npos;
}

TEST(DeferredHttpClient, LoadsLibcurlWithItsFirstRequestAndKeepsOneClient) {
    const std::string module = platform::DeferredHttpClient::ProgramModuleFile();
    ASSERT_TRUE(std::filesystem::is_regular_file(module)) << module;

    RawHttpServer server;
    server.Queue(RawHttpServer::Ok("first", "Set-Cookie: sid=abc123; Path=/\r\n"));
    server.Queue(RawHttpServer::Ok("second"));
    platform::DeferredHttpClient client(module);
    EXPECT_FALSE(LibcurlIsMapped());
    EXPECT_EQ(client.Get(server.Url("/a")), "first");
    EXPECT_TRUE(LibcurlIsMapped());
    // The same client answers the second request: it sends the cookie back.
    EXPECT_EQ(client.Get(server.Url("/b")), "second");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("\r\nCookie: sid=abc123\r\n"), std::string::npos) << requests[1];
}

TEST(DeferredHttpClient, TheModulesErrorsAreHttpErrorsWithTheirMessages) {
    RawHttpServer server;
    server.SetDefaultReply(RawHttpServer::Reply{"HTTP/1.1 404 Not Found\r\n\r\n"});
    platform::DeferredHttpClient client(platform::DeferredHttpClient::ProgramModuleFile());
    EXPECT_EQ(HttpErrorOf(client, server.Url("/")), "HTTP/1.1 404 Not Found");
}

TEST(DeferredHttpClient, AModuleThatCannotBeUsedIsAnErrorNamingItAndIsTriedAgain) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("deferred-http-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string missing = (folder / "quorvane-http.so").string();
    const std::string notALibrary = (folder / "text.so").string();
    std::ofstream(notALibrary) << "not a library";

    struct Row {
        std::string file;
        std::string says;
    };
    // A library that loads but is not ours: the C library's math part.
    const Row rows[] = {{missing, "无法载入换算所需的网络模块 " + missing + "："},
                        {notALibrary, "无法载入换算所需的网络模块 " + notALibrary + "："},
                        {"libm.so.6", "网络模块 libm.so.6 不是本程序的模块"}};
    RawHttpServer server;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        platform::DeferredHttpClient client(row.file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string error = HttpErrorOf(client, server.Url("/"));
            EXPECT_EQ(error.rfind(row.says, 0), 0u) << error;
        }
    }
    EXPECT_TRUE(server.Requests().empty());

    // Once the module is in its place, the client that failed works.
    platform::DeferredHttpClient client(missing);
    EXPECT_NE(HttpErrorOf(client, server.Url("/")), kNoError);
    std::filesystem::copy_file(platform::DeferredHttpClient::ProgramModuleFile(), missing);
    server.SetDefaultReply(RawHttpServer::Ok("now"));
    EXPECT_EQ(client.Get(server.Url("/")), "now");
    std::filesystem::remove_all(folder);
}

}  // namespace
