// For the life of the object, the code page is one the system has no
// conversion for, as on a system without the CP936 conversion.
#pragma once

#include "forex/TextCodec.h"

class ScopedFailingCodePage {
public:
    ScopedFailingCodePage() : previous_(forex::SwapCp936Charset(kCharset)) {}
    ~ScopedFailingCodePage() { forex::SwapCp936Charset(previous_); }
    ScopedFailingCodePage(const ScopedFailingCodePage&) = delete;
    ScopedFailingCodePage& operator=(const ScopedFailingCodePage&) = delete;

    static constexpr const char* kCharset = "QUORVANE-NO-SUCH-CHARSET";

private:
    const char* previous_;
};
