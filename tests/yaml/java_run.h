#pragma once
// Running a SnakeYAML harness (a single-file Java program) and reading its output lines, shared by
// the harnesses' wrappers.

#include "core/files.h"

#include <string>
#include <vector>

namespace mmg::test {

// Runs `java [jvmOptions] -cp snakeyaml.jar program args...` with its standard output into
// output. Throws when Java does not run.
void RunSnakeYamlHarness(const std::string& jvmOptions, const std::string& program,
                         const std::vector<std::string>& args, const Path& output);

// A line's tab-separated fields, the last one holding whatever follows the count-1'th tab.
std::vector<std::string> TabFields(const std::string& line, std::size_t count);

// A field as the harnesses escape it (\\ \t \n \r), back as it was.
std::string Unescaped(const std::string& s);

} // namespace mmg::test
