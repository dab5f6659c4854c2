#pragma once
// What the tests need of the system that the standard library does not give alike everywhere:
// process ids, symbolic links, files that take no disk.

#include "core/files.h"

#include <cstdint>
#include <string>

namespace mmg::test {

using ProcessId = std::int64_t;

ProcessId CurrentProcessId();
// The id of a process that has ended (and was waited for).
ProcessId EndedProcessId();

// A symbolic link at link holding target (relative to the link's folder, or absolute). False where
// the system cannot make one for this user. Under Wine, whose CreateSymbolicLinkW does nothing, the
// host's ln makes it: Wine follows the host's links as Windows follows its own, but cannot see
// one that leads nowhere, so there the target must exist.
bool MakeSymlink(const Path& target, const Path& link);
// Whether path is a symbolic link (under Wine: one that the system follows elsewhere).
bool IsSymlink(const Path& path);

// A file of that size that takes no disk.
void PutSparseFile(const Path& path, std::int64_t size);

// True when the tests run under Wine rather than on Windows itself.
bool UnderWine();

#ifdef _WIN32
// UTF-8 text as the wide calls take it.
std::wstring Wide(const std::string& utf8);
#endif

} // namespace mmg::test
