// The program's built-in settings. Nothing is read at run time: the program
// entry hands BuiltInSettings() to the windows, and tests hand over loopback
// hosts of their own servers instead.
#pragma once

#include <string>

namespace forex {

struct Settings {
    std::string MakerWebHost;        // upper case; ends the main window caption
    std::string MakerContactNumber;  // the maker's QQ number, digits only
    std::string QuotationHost;       // the bank's quotation search page
    std::string ConverterHost;       // the currency converter service
    std::string ConverterDomain;     // ConverterHost without its first label
};

inline Settings BuiltInSettings() {
    return Settings{
        .MakerWebHost = "WWW.MIRELKO.CN",
        .MakerContactNumber = "40817235",
        .QuotationHost = "srh.bankofchina.com",
        .ConverterHost = "www.xe.com",
        .ConverterDomain = "xe.com",
    };
}

}  // namespace forex
