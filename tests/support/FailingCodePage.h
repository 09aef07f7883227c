// For the life of the object, the code page's table comes from a source that
// fails the way a system without the CP936 conversion fails.
#pragma once

#include "forex/TextCodec.h"

class ScopedFailingCodePage {
public:
    ScopedFailingCodePage() : previous_(forex::SwapCp936TableSource(&Failing)) {}
    ~ScopedFailingCodePage() { forex::SwapCp936TableSource(previous_); }
    ScopedFailingCodePage(const ScopedFailingCodePage&) = delete;
    ScopedFailingCodePage& operator=(const ScopedFailingCodePage&) = delete;

    static constexpr const char* kCharset = "QUORVANE-NO-SUCH-CHARSET";

private:
    static const forex::Cp936Table& Failing() {
        static const forex::Cp936Table table = forex::Cp936Table::Build(kCharset);
        return table;
    }

    forex::Cp936TableSource previous_;
};
