#pragma once
// A fresh program folder for one test, removed afterwards.

#include "core/files.h"

namespace mmg::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const Path& path() const { return m_path; }

private:
    Path m_path;
};

// Reads a file that a test expects to exist (throws otherwise).
std::string ReadFileForTest(const Path& path);

} // namespace mmg::test
