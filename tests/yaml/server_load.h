#pragma once
// Files loaded as the server loads them, through SnakeYamlLoad.java.

#include "core/files.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace mmg::test {

struct LoadedValue {
    std::string type;  // the Java class of the loaded value ("String", "Integer"...) or "null"
    std::string value; // UTF-8
    bool operator==(const LoadedValue&) const = default;
    friend void PrintTo(const LoadedValue& v, std::ostream* os) { *os << v.type << " " << v.value; }
};

struct LoadedFile {
    std::map<std::string, LoadedValue> values; // by path: "Boss.Drops[0]"
    bool refused = false;
    int errorLine = 0, errorColumn = 0;
    std::string error;
};

// Each file loaded with SnakeYAML, its bytes read in the charset ("UTF-8", "GBK"), in one run of
// Java. Throws when Java does not run.
std::vector<LoadedFile> LoadAsServer(const std::string& charset, const std::vector<Path>& files);

} // namespace mmg::test
