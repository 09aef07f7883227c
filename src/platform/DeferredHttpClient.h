// The program's HttpClient: the libcurl client lives in a module that is
// loaded on the first request, so a run that converts nothing never maps
// libcurl and the libraries it brings. The module sits at a fixed place
// relative to the program file, the same in the build folder and in the
// installed tree; nothing from the environment or the working folder
// changes where it is looked for.
//
// A module that cannot be loaded is an HttpError naming it, and the next
// request tries again. One thread at a time may call Get.
#pragma once

#include "forex/HttpClient.h"

#include <memory>
#include <string>

namespace platform {

class DeferredHttpClient final : public forex::HttpClient {
public:
    explicit DeferredHttpClient(std::string moduleFile);
    ~DeferredHttpClient() override;

    std::string Get(const std::string& address) override;

    // The module that belongs to the running program.
    static std::string ProgramModuleFile();

private:
    std::string moduleFile_;
    std::unique_ptr<forex::HttpClient> client_;
};

}  // namespace platform
