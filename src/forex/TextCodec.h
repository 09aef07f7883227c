// The code-page-936 view the converter's reply is rewritten in: every
// character that code page cannot represent becomes "?".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace forex {

// The system cannot convert to or from code page 936.
class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Well-formed UTF-8 as code page 936 holds it, back in UTF-8: each character
// the code page lacks becomes one "?". Throws CodePageError when the system
// has no conversion for the code page.
std::string Cp936View(std::string_view utf8);

// The name the code page is asked of iconv by ("CP936"); tests name one the
// system lacks to see the failure reach the user. Returns the previous name.
const char* SwapCp936Charset(const char* charset);

}  // namespace forex
