/*
 * Has SnakeYAML load the files in one run of Java and reads its report back. A `file` line opens a
 * new entry, and the error or value lines after it go to the entry opened last. Callers match
 * results to files by index, so a count that differs from the input throws.
 */
#include "yaml/server_load.h"

#include "support/temp_dir.h"
#include "yaml/java_run.h"

#include <fstream>
#include <stdexcept>

namespace mmg::test {

std::vector<LoadedFile> LoadAsServer(const std::string& charset, const std::vector<Path>& files) {
    // Holds the report until it has been read; its destructor removes the folder on a throw too.
    TempDir scratch;
    const Path output = scratch.path() / "loaded.txt";
    std::vector<std::string> args = {charset};
    for (const Path& file : files)
        args.push_back(file.string());
    RunSnakeYamlHarness("", MMG_SNAKEYAML_LOAD, args, output);

    std::vector<LoadedFile> loaded;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("file\t")) {
            loaded.emplace_back();
        } else if (loaded.empty()) {
            throw std::runtime_error("unexpected output: " + line);
        } else if (line.starts_with("error\t")) {
            // The message is the last field; a line with fewer than four makes at() throw.
            const std::vector<std::string> f = TabFields(line, 4);
            loaded.back().refused = true;
            loaded.back().errorLine = std::stoi(f.at(1));
            loaded.back().errorColumn = std::stoi(f.at(2));
            loaded.back().error = Unescaped(f.at(3));
        } else {
            const std::vector<std::string> f = TabFields(line, 3);
            if (f.size() != 3) throw std::runtime_error("unexpected output: " + line);
            loaded.back().values[f[0]] = {f[1], Unescaped(f[2])};
        }
    }
    if (loaded.size() != files.size()) throw std::runtime_error("Java loaded too few files");
    return loaded;
}

} // namespace mmg::test
