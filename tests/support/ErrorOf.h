// The message of the error of kind Error that an action throws, or kNoError
// when it throws nothing. An exception of any other kind goes on to the test
// framework, which fails the test and names it.
#pragma once

#include "forex/HttpClient.h"

#include <functional>
#include <string>

inline constexpr const char* kNoError = "<no error>";

template <class Error>
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return kNoError;
}

// What a client's request fails with, as the user would read it.
inline std::string HttpErrorOf(forex::HttpClient& client, const std::string& address) {
    return ErrorOf<forex::HttpError>([&] { client.Get(address); });
}
