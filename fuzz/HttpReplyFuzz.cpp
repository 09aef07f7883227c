// The HTTP client reading any reply from a loopback server: a body or an
// HttpError, never a crash, a hang or anything else.
#include "platform/http/CurlHttpClient.h"
#include "support/RawHttpServer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* server = new RawHttpServer;
    static auto* client = [] {
        platform::HttpLimits limits;
        limits.connect = std::chrono::milliseconds(2000);
        limits.total = std::chrono::milliseconds(2000);
        limits.maxBodyBytes = 1 << 16;
        return new platform::CurlHttpClient(limits);
    }();
    server->Queue({std::string(reinterpret_cast<const char*>(data), size), true, false, {}});
    try {
        const std::string body = client->Get(server->Url("/ucc/convert.cgi?template=zh&Amount=1"));
        if (body.size() > (1u << 16)) std::abort();
    } catch (const forex::HttpError& error) {
        if (std::string(error.what()).empty()) std::abort();
    }
    return 0;
}
