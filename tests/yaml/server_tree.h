#pragma once
// Many files loaded as the server loads them, through SnakeYamlTree.java in one run of Java: for
// each, where SnakeYAML refused it, or the tree it loaded in that harness's notation.

#include <string>
#include <vector>

namespace mmg::test {

struct ServerTree {
    bool refused = false;
    int line = 0, column = 0; // 1-based, where it was refused; 0 when SnakeYAML gave no place
    std::string error;        // SnakeYAML's message
    std::string tree;         // what it loaded: "{s\"僵尸王\":{s\"Type\":s\"ZOMBIE\",},}"
};

// Each text (UTF-8) written to a file and loaded by SnakeYAML. Throws when Java does not run.
std::vector<ServerTree> LoadTreesAsServer(const std::vector<std::string>& utf8Texts);

} // namespace mmg::test
