/*
 * Runs a Java program through the shell with its output sent to a file, and takes apart the lines
 * later read from such a file. Callers split a line with TabFields first and pass single fields to
 * Unescaped afterwards; the other way round, a tab that belongs to a field would be taken for a
 * separator.
 */
#include "yaml/java_run.h"

#include <cstdlib>
#include <stdexcept>

namespace mmg::test {

namespace {

// One word for the shell, whatever it holds.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    // A quote closes the word, adds an escaped quote and opens the word again: a'b becomes
    // 'a'\''b'.
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

void RunSnakeYamlHarness(const std::string& jvmOptions, const std::string& program,
                         const std::vector<std::string>& args, const Path& output) {
    // jvmOptions goes in unquoted, so the shell splits several options into words and an empty
    // string adds none.
    std::string command =
        Quoted(MMG_JAVA) + " " + jvmOptions + " -cp " + Quoted(MMG_SNAKEYAML_JAR) + " " + Quoted(program);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " > " + Quoted(output.string());
    if (std::system(command.c_str()) != 0) throw std::runtime_error("Java did not run: " + command);
}

std::vector<std::string> TabFields(const std::string& line, std::size_t count) {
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

std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

} // namespace mmg::test
