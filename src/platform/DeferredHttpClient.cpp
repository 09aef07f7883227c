/*
 * Get passes requests on to a client that LoadClient obtains from a shared module through dlopen
 * and dlsym.
 */
#include "platform/DeferredHttpClient.h"

#include "platform/HttpModule.h"

#include <filesystem>

#include <dlfcn.h>

namespace platform {

namespace {

std::unique_ptr<forex::HttpClient> LoadClient(const std::string& moduleFile) {
    // Never closed: the client's code and its libraries stay for the run.
    void* module = dlopen(moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // Reading dlerror also clears it, so the one result is kept for both the test and the
        // message.
        const char* why = dlerror();
        throw forex::HttpError("无法载入换算所需的网络模块 " + moduleFile + "：" +
                               (why ? why : "原因不明"));
    }
    auto* make = reinterpret_cast<QuorvaneMakeHttpClient*>(dlsym(module, kMakeHttpClientSymbol));
    if (!make) throw forex::HttpError("网络模块 " + moduleFile + " 不是本程序的模块");
    return std::unique_ptr<forex::HttpClient>(make());
}

}  // namespace

DeferredHttpClient::DeferredHttpClient(std::string moduleFile) : moduleFile_(std::move(moduleFile)) {}

DeferredHttpClient::~DeferredHttpClient() = default;

std::string DeferredHttpClient::Get(const std::string& address) {
    // Assigned only once LoadClient returns; a throw leaves client_ null, so the next call loads
    // again.
    if (!client_) client_ = LoadClient(moduleFile_);
    return client_->Get(address);
}

std::string DeferredHttpClient::ProgramModuleFile() {
    namespace fs = std::filesystem;
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // Folds ".." textually, without touching the disk: /a/bin joined with ../lib/m.so would give
    // /a/lib/m.so.
    return (program.parent_path() / QUORVANE_HTTP_MODULE).lexically_normal().string();
}

}  // namespace platform
