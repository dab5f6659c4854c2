/*
 * Runs a program with its output sent to two files, or a function in a forked child that sends its
 * result back through a pipe. Both wait for the child to end before they return, and both tell a
 * normal exit from a death by signal.
 */
#include "support/command_run.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mmg::test {

CommandRun RunCommand(const Path& program, const std::vector<std::string>& args, const Path& scratch) {
    const Path out = scratch / "out.txt", err = scratch / "err.txt";
    // argv points into these strings, so words must be complete before the first pointer is taken
    // and must outlive the spawn call.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CommandRun run;
    if (spawned != 0) return run;
    int status = 0;
    pid_t ended = 0;
    // A signal handled by this process can break off the wait, which is then taken up again.
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != child) return run;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = ReadFileForTest(out);
    run.err = ReadFileForTest(err);
    return run;
}

std::string RunInChild(const std::function<std::string()>& body, std::optional<unsigned> user) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string result;
        // The order matters: once the user id is given up, the child may no longer change its
        // groups.
        if (user && (::setgroups(0, nullptr) != 0 || ::setresgid(*user, *user, *user) != 0 ||
                     ::setresuid(*user, *user, *user) != 0))
            result = "cannot become the user";
        else
            result = body();
        // One write may take only part of the text, so the loop sends what is left.
        for (std::string_view rest = result; !rest.empty();) {
            const ssize_t put = ::write(out[1], rest.data(), rest.size());
            if (put <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(put));
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string got;
    char buffer[4096];
    // The pipe is emptied before the wait, because a child with more text than the pipe holds
    // blocks in write and could not exit. The loop sees the end only once this process has closed
    // its own writing end too.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? got : "the child died";
}

} // namespace mmg::test
