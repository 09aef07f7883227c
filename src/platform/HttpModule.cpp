// The converter's HTTP client as a module of its own, loaded by the program
// on the first conversion (see DeferredHttpClient): libcurl and the TLS,
// directory and other libraries it pulls in are mapped then, not at start.
#include "platform/CurlHttpClient.h"

#include "platform/HttpModule.h"

extern "C" __attribute__((visibility("default"))) forex::HttpClient* quorvane_make_http_client() {
    return new platform::CurlHttpClient();
}
