/*
 * Reads a named test data file whole, in binary mode so that its line ends arrive unchanged.
 */
#include "support/TestData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadTestData(const std::string& name) {
    std::ifstream in(std::string(QUORVANE_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("test data not found: " + name);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
