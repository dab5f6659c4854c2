/*
 * Writes each text to a file of its own and has one run of Java answer with one line for each, a
 * tree or an error. Answers carry no file name and are matched to the texts by order, which is why
 * an unknown line or a wrong count throws instead of being skipped.
 */
#include "yaml/server_tree.h"

#include "support/temp_dir.h"
#include "yaml/java_run.h"

#include <fstream>
#include <stdexcept>

namespace mmg::test {

std::vector<ServerTree> LoadTreesAsServer(const std::vector<std::string>& utf8Texts) {
    TempDir scratch;
    const Path list = scratch.path() / "files.txt";
    const Path output = scratch.path() / "trees.txt";
    std::string names;
    for (std::size_t i = 0; i < utf8Texts.size(); ++i) {
        const Path file = scratch.path() / ("f" + std::to_string(i) + ".yml");
        std::ofstream(file, std::ios::binary) << utf8Texts[i];
        names += file.string() + "\n";
    }
    // The paths go through a file, as thousands of arguments could pass the system's limit for a
    // command.
    std::ofstream(list, std::ios::binary) << names;
    RunSnakeYamlHarness("-Xss16m", MMG_SNAKEYAML_TREE, {list.string()}, output);

    std::vector<ServerTree> trees;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        ServerTree t;
        if (line.starts_with("tree\t")) {
            // Cuts off the five characters of "tree\t". The escapes stay, being part of the
            // notation.
            t.tree = line.substr(5);
        } else if (line.starts_with("error\t")) {
            const std::vector<std::string> f = TabFields(line, 4);
            if (f.size() != 4) throw std::runtime_error("unexpected output: " + line);
            t.refused = true;
            t.line = std::stoi(f[1]);
            t.column = std::stoi(f[2]);
            t.error = Unescaped(f[3]);
        } else {
            throw std::runtime_error("unexpected output: " + line);
        }
        trees.push_back(std::move(t));
    }
    if (trees.size() != utf8Texts.size()) throw std::runtime_error("Java loaded too few files");
    return trees;
}

} // namespace mmg::test
