// Start-up to the first shown window, timed over repeated runs of small programs, each run a
// fresh process: a bare Qt window (the floor), the same with one line of Chinese text, and the
// program's own start-up. A run is timed from the spawn to the byte that the program writes
// after its first paint; its teardown is not counted.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Run(benchmark::State& state, const char* program, const char* argument) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        setenv("MMG_FIRST_PAINT_FD", std::to_string(fds[1]).c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(program)};
        if (argument) argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);

        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const bool spawned = posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) == 0;
        close(fds[1]);
        char byte = 0;
        const bool painted = spawned && read(fds[0], &byte, 1) == 1;
        const auto shown = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        const bool clean =
            spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!painted || !clean) {
            state.SkipWithError("the program did not show its window and quit cleanly");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}

void Register(const char* name, const char* program, const char* argument) {
    benchmark::RegisterBenchmark(name, Run, program, argument)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(40);
}

} // namespace

int main(int argc, char** argv) {
    Register("startup/bare_qt_window", MMG_STARTUP_BARE, nullptr);
    Register("startup/bare_qt_window_with_chinese_label", MMG_STARTUP_BARE, "label");
    Register("startup/mobforge", MMG_STARTUP_PROGRAM, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
