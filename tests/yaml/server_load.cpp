#include "yaml/server_load.h"

#include "support/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mmg::test {

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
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

std::vector<std::string> Fields(const std::string& line, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < count) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace

std::vector<LoadedFile> LoadAsServer(const std::string& charset, const std::vector<Path>& files) {
    TempDir scratch;
    const Path output = scratch.path() / "loaded.txt";
    std::string command = Quoted(MMG_JAVA) + " -cp " + Quoted(MMG_SNAKEYAML_JAR) + " " +
                          Quoted(MMG_SNAKEYAML_LOAD) + " " + Quoted(charset);
    for (const Path& file : files)
        command += " " + Quoted(file.string());
    command += " > " + Quoted(output.string());
    if (std::system(command.c_str()) != 0) throw std::runtime_error("Java did not run: " + command);

    std::vector<LoadedFile> loaded;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("file\t")) {
            loaded.emplace_back();
        } else if (loaded.empty()) {
            throw std::runtime_error("unexpected output: " + line);
        } else if (line.starts_with("error\t")) {
            const std::vector<std::string> f = Fields(line, 4);
            loaded.back().refused = true;
            loaded.back().errorLine = std::stoi(f.at(1));
            loaded.back().errorColumn = std::stoi(f.at(2));
            loaded.back().error = Unescaped(f.at(3));
        } else {
            const std::vector<std::string> f = Fields(line, 3);
            if (f.size() != 3) throw std::runtime_error("unexpected output: " + line);
            loaded.back().values[f[0]] = {f[1], Unescaped(f[2])};
        }
    }
    if (loaded.size() != files.size()) throw std::runtime_error("Java loaded too few files");
    return loaded;
}

} // namespace mmg::test
