// The sample converter pages the tests and benchmarks share, from
// tests/forex/data.
#pragma once

#include <string>

// The whole file, as bytes. Throws std::runtime_error when it is missing.
std::string ReadTestData(const std::string& name);
