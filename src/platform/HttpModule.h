// What the HTTP client module exports: one function that makes a client,
// owned by the caller. The module stays loaded for the rest of the run.
#pragma once

#include "forex/HttpClient.h"

extern "C" {
using QuorvaneMakeHttpClient = forex::HttpClient*();
forex::HttpClient* quorvane_make_http_client();
}

namespace platform {
inline constexpr const char* kMakeHttpClientSymbol = "quorvane_make_http_client";
}
