#include "support/command_run.h"

#include "support/platform.h"
#include "support/temp_dir.h"

#include <windows.h>

namespace mmg::test {

namespace {

// One argument as CommandLineToArgvW splits it back: quoted, a quote escaped, and the
// backslashes before a quote (or the closing one) doubled.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE Inheritable(const Path& file) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

CommandRun RunCommand(const Path& program, const std::vector<std::string>& args, const Path& scratch) {
    const Path out = scratch / "out.txt", err = scratch / "err.txt";
    std::wstring command = Quoted(program.native());
    for (const std::string& arg : args)
        command += L" " + Quoted(Wide(arg));

    CommandRun run;
    const HANDLE outFile = Inheritable(out), errFile = Inheritable(err);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    // No console: one of its own would open a window, and under Wine its host keeps the output
    // files open after the program has ended.
    const bool started = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE &&
                         ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                          DETACHED_PROCESS, nullptr, nullptr, &startup, &process);
    if (started) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    if (outFile != INVALID_HANDLE_VALUE) ::CloseHandle(outFile);
    if (errFile != INVALID_HANDLE_VALUE) ::CloseHandle(errFile);
    if (started) {
        run.out = ReadFileForTest(out);
        run.err = ReadFileForTest(err);
    }
    return run;
}

} // namespace mmg::test
