#pragma once
// What mobforge-check needs of the system: its arguments and its two output streams.
// console_posix.cpp, console_windows.cpp.

#include <string>
#include <string_view>
#include <vector>

namespace mmg::check {

// The arguments after the program's name, as UTF-8 (on POSIX: the bytes as given).
std::vector<std::string> CommandArguments(int argc, char** argv);

enum class Stream { Out, Err };

// Writes UTF-8 text to the stream: on a Windows console as its characters, elsewhere as the
// bytes. False when it could not all be written.
bool WriteText(Stream stream, std::string_view utf8);

} // namespace mmg::check
