#include "yaml/server_tree.h"

#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace mmg::test {

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

} // namespace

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
    std::ofstream(list, std::ios::binary) << names;
    const std::string command = Quoted(MMG_JAVA) + " -Xss16m -cp " + Quoted(MMG_SNAKEYAML_JAR) + " " +
                                Quoted(MMG_SNAKEYAML_TREE) + " " + Quoted(list.string()) + " > " +
                                Quoted(output.string());
    if (std::system(command.c_str()) != 0) throw std::runtime_error("Java did not run: " + command);

    std::vector<ServerTree> trees;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        ServerTree t;
        if (line.starts_with("tree\t")) {
            t.tree = line.substr(5);
        } else if (line.starts_with("error\t")) {
            const std::size_t a = line.find('\t', 6), b = line.find('\t', a + 1);
            if (b == std::string::npos) throw std::runtime_error("unexpected output: " + line);
            t.refused = true;
            t.line = std::stoi(line.substr(6, a - 6));
            t.column = std::stoi(line.substr(a + 1, b - a - 1));
            t.error = Unescaped(line.substr(b + 1));
        } else {
            throw std::runtime_error("unexpected output: " + line);
        }
        trees.push_back(std::move(t));
    }
    if (trees.size() != utf8Texts.size()) throw std::runtime_error("Java loaded too few files");
    return trees;
}

} // namespace mmg::test
