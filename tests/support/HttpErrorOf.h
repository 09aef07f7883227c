// What a client's request fails with, as the user would read it, or
// kNoHttpError when it did not fail.
#pragma once

#include "forex/HttpClient.h"

#include <string>

inline constexpr const char* kNoHttpError = "<no error>";

inline std::string HttpErrorOf(forex::HttpClient& client, const std::string& address) {
    try {
        client.Get(address);
    } catch (const forex::HttpError& error) {
        return error.what();
    }
    return kNoHttpError;
}
