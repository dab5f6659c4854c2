// The crash-safe rewrite in place, the start-up that settles an interrupted one, and the sweep of
// killed writers' temporaries: the order of their steps, over the system operations of
// files_system.h.

#include "core/files.h"
#include "core/files_system.h"
#include "core/rewrite_journal.h"

#include <atomic>
#include <string_view>
#include <system_error>
#include <vector>

namespace mmg {

namespace detail {

std::error_code WriteAll(const SystemFile& file, std::string_view bytes, const Path& name) {
    while (!bytes.empty()) {
        if (std::error_code ec = BeforeFileCall(FileCall::Write, name)) return ec;
        std::size_t written = 0;
        if (std::error_code ec = WriteSome(file, bytes, written)) return ec;
        if (written == 0) return std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code Truncate(const SystemFile& file, std::uint64_t length, const Path& name) {
    if (std::error_code ec = BeforeFileCall(FileCall::Truncate, name)) return ec;
    return CutTo(file, length);
}

std::error_code Flush(const SystemFile& file, const Path& name) {
    if (std::error_code ec = BeforeFileCall(FileCall::Flush, name)) return ec;
    return FlushToDisk(file);
}

} // namespace detail

namespace {

using detail::FileIdentity;
using detail::SystemFile;

// Every writer of the file takes this one lock, so a second writer waits: the system shares it
// among the names of a hard-linked file and drops it when a writer dies.
std::error_code LockWhole(const SystemFile& file, const Path& name) {
    if (std::error_code ec = detail::BeforeFileCall(detail::FileCall::Lock, name)) return ec;
    return detail::LockExclusive(file);
}

// The whole content of a file from its start, given in chunks to f, which returns false to stop;
// the read error, or operation_canceled when f stopped.
template <typename F> std::error_code ReadFrom(const SystemFile& file, F f) {
    std::string buffer(std::size_t{1} << 16, '\0');
    for (std::uint64_t at = 0;;) {
        std::size_t got = 0;
        if (std::error_code ec = detail::ReadAt(file, at, buffer.data(), buffer.size(), got)) return ec;
        if (got == 0) return {};
        if (!f(std::string_view(buffer.data(), got)))
            return std::make_error_code(std::errc::operation_canceled);
        at += got;
    }
}

struct Content {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
};

std::optional<Content> ContentOf(const SystemFile& file) {
    Content content;
    detail::TextHash hash;
    const std::error_code ec = ReadFrom(file, [&](std::string_view chunk) {
        hash.add(chunk);
        content.length += chunk.size();
        return true;
    });
    if (ec) return std::nullopt;
    content.hash = hash.value();
    return content;
}

// Puts text (the whole of from) back into the locked file: written, cut to its length, flushed.
std::error_code WriteBack(const SystemFile& from, std::uint64_t length, const SystemFile& to,
                          const Path& file) {
    if (std::error_code ec = detail::Rewind(to)) return ec;
    std::error_code written;
    const std::error_code read = ReadFrom(
        from, [&](std::string_view chunk) { return !(written = detail::WriteAll(to, chunk, file)); });
    if (written) return written;
    if (read) return read;
    if (std::error_code truncated = detail::Truncate(to, length, file)) return truncated;
    return detail::Flush(to, file);
}

// A rewrite's own files in the recovery folder.
struct RewriteFiles {
    Path journal;
    Path copy;
    void remove(const Path& folder) const {
        // The journal first: without it, a copy means nothing to the next start.
        DeleteFile(journal);
        detail::FlushFolder(folder);
        DeleteFile(copy);
    }
};

RewriteFiles FilesOf(const Path& folder, std::string_view stem) {
    return {folder / (std::string(stem) + std::string(detail::kJournalSuffix)),
            folder / (std::string(stem) + std::string(detail::kCopySuffix))};
}

// Finishes or undoes an interrupted rewrite of the file open and locked as target. The file keeps
// the new text only when it holds it whole; otherwise the copy goes back.
InterruptedRewrite SettleRewrite(const Path& folder, const RewriteFiles& files,
                                 const detail::RewriteJournal& j, const SystemFile& target) {
    InterruptedRewrite result{j.target, InterruptedRewrite::Outcome::NotRestored, files.copy};
    const std::optional<Content> now = ContentOf(target);
    if (now && now->length == j.newLength && now->hash == j.newHash) {
        result.outcome = InterruptedRewrite::Outcome::Completed;
    } else {
        SystemFile copy;
        if (detail::OpenToRead(files.copy, copy)) return result;
        const std::optional<Content> kept = ContentOf(copy);
        // A damaged copy is not written over the file.
        if (!kept || kept->length != j.oldLength || kept->hash != j.oldHash) return result;
        if (WriteBack(copy, j.oldLength, target, j.target)) return result;
        result.outcome = InterruptedRewrite::Outcome::Restored;
    }
    result.oldText.clear();
    files.remove(folder);
    return result;
}

// The files of that suffix in the recovery folder whose writer has ended, by their stem; with this
// process's own when asked (a rewrite of its own that could not put the old text back).
std::vector<std::string> JournalsOfEndedWriters(const Path& folder, std::string_view suffix,
                                                bool own = false) {
    std::vector<std::string> stems;
    const std::optional<std::vector<std::string>> names = detail::NamesInFolder(folder);
    if (!names) return stems;
    for (const std::string& name : *names) {
        const std::optional<std::uint64_t> writer = detail::WriterOfRewriteFile(name, suffix);
        if (!writer) continue;
        const bool self = *writer == detail::CurrentProcessId();
        if (self ? own || detail::WrittenBeforeThisProcess(folder / name) : detail::ProcessEnded(*writer))
            stems.push_back(name.substr(0, name.size() - suffix.size()));
    }
    return stems;
}

// A journal is a few hundred bytes; one of another user, or what is no regular file, is none.
std::optional<detail::RewriteJournal> ReadJournal(const Path& journal) {
    SystemFile file;
    if (detail::OpenToRead(journal, file)) return std::nullopt;
    const std::optional<std::uint64_t> size = detail::SizeOfOwnFile(file);
    if (!size || *size > 1 << 16) return std::nullopt;
    std::string bytes;
    if (ReadFrom(file, [&bytes](std::string_view chunk) {
            bytes += chunk;
            return true;
        }))
        return std::nullopt;
    return detail::ParseJournal(bytes);
}

// Before a rewrite: an earlier rewrite of the same file that was killed, or that could not put the
// old text back, is settled first, so that the copy kept below is of a whole text.
void SettleEarlierRewrites(const Path& folder, const FileIdentity& file, const SystemFile& target) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix, true)) {
        const RewriteFiles files = FilesOf(folder, stem);
        const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
        if (j && FileIdentity{j->device, j->file} == file) SettleRewrite(folder, files, *j, target);
    }
}

// A new copy of a stem of its own, whose journal name is free too.
std::error_code CreateCopy(const Path& folder, RewriteFiles& files, SystemFile& copy) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        files = FilesOf(folder, detail::RewriteStem(detail::CurrentProcessId(), counter.fetch_add(1)));
        if (!detail::IsMissing(files.journal)) continue;
        const std::error_code ec = detail::CreatePrivate(files.copy, copy);
        if (ec != std::errc::file_exists) return ec;
    }
    return std::make_error_code(std::errc::file_exists);
}

// Keeps the old text of the locked file in the recovery folder: the copy, whole and flushed, then
// the journal that names the file, flushed with its folder entry. Nothing is left on failure.
std::error_code KeepOldText(const Path& folder, const SystemFile& target, detail::RewriteJournal& j,
                            RewriteFiles& files) {
    SystemFile copy;
    if (std::error_code ec = CreateCopy(folder, files, copy)) return ec;
    detail::TextHash hash;
    std::error_code ec;
    const std::error_code read = ReadFrom(target, [&](std::string_view chunk) {
        hash.add(chunk);
        j.oldLength += chunk.size();
        return !(ec = detail::WriteAll(copy, chunk, files.copy));
    });
    if (!ec) ec = read;
    if (!ec) ec = detail::Flush(copy, files.copy);
    if (std::error_code closed = copy.close(); closed && !ec) ec = closed;
    if (ec) {
        DeleteFile(files.copy);
        return ec;
    }
    j.oldHash = hash.value();

    SystemFile journal;
    ec = detail::CreatePrivate(files.journal, journal);
    if (!ec) ec = detail::WriteAll(journal, detail::JournalText(j), files.journal);
    if (!ec) ec = detail::Flush(journal, files.journal);
    if (std::error_code closed = journal.close(); closed && !ec) ec = closed;
    if (ec) {
        files.remove(folder);
        return ec;
    }
    detail::FlushFolder(folder);
    return {};
}

// The open file, locked, is still the one of that name: the writer that held the lock may have
// replaced the file meanwhile.
std::error_code LockAsNamed(const Path& file, const SystemFile& opened, FileIdentity& identity) {
    if (std::error_code ec = detail::IdentityOf(opened, identity)) return ec;
    if (std::error_code ec = LockWhole(opened, file)) return ec;
    FileIdentity named;
    if (std::error_code ec = detail::IdentityAt(file, named)) return ec;
    if (named != identity) return std::make_error_code(std::errc::device_or_resource_busy);
    return {};
}

// The new text over the old, from the start: the growth reserved first, so that a full disk is
// met before the old text changes where the system can tell; then cut to its length, flushed.
std::error_code WriteOver(const SystemFile& fd, const std::string& bytes, std::uint64_t oldLength,
                          const Path& file) {
    std::error_code ec;
    if (bytes.size() > oldLength) ec = detail::Reserve(fd, oldLength, bytes.size());
    // From the start, wherever settling an earlier rewrite left the position.
    if (!ec) ec = detail::Rewind(fd);
    if (!ec) ec = detail::WriteAll(fd, bytes, file);
    if (!ec) ec = detail::Truncate(fd, bytes.size(), file);
    if (!ec) ec = detail::Flush(fd, file);
    return ec;
}

} // namespace

namespace detail {

std::error_code WriteInPlace(const Path& file, const std::string& bytes, Path& oldTextAt) {
    SystemFile fd;
    if (std::error_code ec = OpenForRewrite(file, fd)) return ec;
    FileIdentity identity;
    if (std::error_code ec = LockAsNamed(file, fd, identity)) return ec;

    const Path folder = RecoveryFolder();
    if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    SettleEarlierRewrites(folder, identity, fd);
    TextHash newHash;
    newHash.add(bytes);
    RewriteJournal j{identity.device, identity.file, 0, 0, bytes.size(), newHash.value(), file};
    RewriteFiles kept;
    if (std::error_code ec = KeepOldText(folder, fd, j, kept)) return ec;

    if (std::error_code ec = WriteOver(fd, bytes, j.oldLength, file)) {
        SystemFile copy;
        const bool back = !OpenToRead(kept.copy, copy) && !WriteBack(copy, j.oldLength, fd, file);
        copy.close(); // on Windows a removed file lingers while it is open
        if (back)
            kept.remove(folder);
        else
            oldTextAt = kept.copy; // the journal stays, so the next start tries again
        return ec;
    }
    kept.remove(folder);
    return fd.close();
}

} // namespace detail

namespace {

// The folder refuses what a replacement needs (a new name in it, a rename over another user's file
// in a sticky folder), where the old file may still be written in place.
bool FolderRefuses(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

// A new, empty file next to the target with a name of its own, so that a later start can tell
// whether the process that wrote it still runs.
std::error_code CreateTemporary(const Path& folder, const detail::ExistingFile& old, SystemFile& file,
                                Path& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path candidate =
            folder / detail::TemporaryName(detail::CurrentProcessId(), counter.fetch_add(1));
        const std::error_code ec = detail::CreateTemporaryFile(candidate, old, file);
        if (!ec) created = candidate;
        if (ec != std::errc::file_exists) return ec;
    }
    return std::make_error_code(std::errc::file_exists);
}

// The new text in a temporary of the folder, renamed over the target once complete and flushed,
// so that the old file is replaced only by a whole new one.
WriteResult Replace(const Path& target, const std::string& bytes, const detail::ExistingFile& old,
                    Path& oldTextAt) {
    const Path folder = target.has_parent_path() ? target.parent_path() : Path(".");
    Path temporary;
    SystemFile file;
    if (std::error_code ec = CreateTemporary(folder, old, file, temporary))
        return old.exists && FolderRefuses(ec) ? detail::WriteInPlace(target, bytes, oldTextAt) : ec;

    std::error_code ec = detail::WriteAll(file, bytes, temporary);
    if (!ec && old.exists) {
        bool inPlace = false;
        ec = detail::KeepTraits(file, target, old, inPlace);
        if (inPlace) {
            detail::DiscardTemporary(file, temporary);
            return detail::WriteInPlace(target, bytes, oldTextAt);
        }
    }
    if (!ec) ec = detail::Flush(file, temporary);
    if (!ec) ec = file.close();
    if (!ec) ec = detail::BeforeFileCall(detail::FileCall::Rename, temporary);
    if (ec) {
        detail::DiscardTemporary(file, temporary);
        return ec;
    }
    bool inPlace = false;
    ec = detail::ReplaceWith(temporary, target, old.exists, inPlace);
    if (inPlace) return detail::WriteInPlace(target, bytes, oldTextAt);
    if (ec) return ec;
    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    detail::FlushFolder(folder);
    return {};
}

} // namespace

WriteResult WriteWholeFile(const Path& path, const std::string& bytes) {
    Path oldTextAt;
    return WriteWholeFile(path, bytes, oldTextAt);
}

WriteResult WriteWholeFile(const Path& path, const std::string& bytes, Path& oldTextAt) {
    if (path.empty() || !path.has_filename()) return std::make_error_code(std::errc::invalid_argument);
    Path target;
    if (WriteResult refused = detail::ResolveTarget(path, target)) return refused;
    detail::ExistingFile old;
    if (WriteResult refused = detail::ExamineTarget(path, target, old)) return refused;
    // A rename would split the names: the others would keep the old text.
    if (old.exists && old.links > 1) return detail::WriteInPlace(target, bytes, oldTextAt);
    if (std::optional<std::error_code> written = detail::WriteWithoutTemporary(target, bytes, old, oldTextAt))
        return *written;
    return Replace(target, bytes, old, oldTextAt);
}

namespace {

std::vector<Path> RecoveryFolders() {
    std::vector<Path> candidates = detail::RecoveryFolderCandidates();
    // The plugin would read what is kept there, and the check find it.
    std::erase_if(candidates, detail::InsidePluginTree);
    return candidates;
}

} // namespace

Path RecoveryFolder() {
    for (const Path& folder : RecoveryFolders())
        if (detail::UsableRecoveryFolder(folder, true)) return folder;
    return {};
}

namespace {

// One interrupted rewrite of an ended writer, by its journal.
void SettleInterrupted(const Path& folder, const std::string& stem,
                       std::vector<InterruptedRewrite>& settled) {
    const RewriteFiles files = FilesOf(folder, stem);
    const std::optional<detail::RewriteJournal> j = ReadJournal(files.journal);
    // A journal cut short: the writer died before it changed a byte of the file.
    if (!j) {
        files.remove(folder);
        return;
    }
    SystemFile target;
    const std::error_code opened = detail::OpenForRewrite(j->target, target);
    // Held open by another program that shares no writing: the next start tries again.
    if (opened == std::errc::device_or_resource_busy) {
        settled.push_back({j->target, InterruptedRewrite::Outcome::NotRestored, files.copy});
        return;
    }
    FileIdentity identity;
    if (!opened && !detail::IdentityOf(target, identity) && identity == FileIdentity{j->device, j->file} &&
        !LockWhole(target, j->target)) {
        // Another writer may have settled it while this one waited for the lock.
        if (detail::IsMissing(files.journal)) return;
        settled.push_back(SettleRewrite(folder, files, *j, target));
        return;
    }
    // The file is gone, or another file has its name: the old text stays where it is, under a
    // name that no start removes.
    const Path kept = folder / (stem + std::string(detail::kKeptSuffix));
    if (detail::MoveToFreeName(files.copy, kept)) return;
    DeleteFile(files.journal);
    settled.push_back({j->target, InterruptedRewrite::Outcome::NotRestored, kept});
}

void RecoverInterruptedRewrites(const Path& folder, std::vector<InterruptedRewrite>& settled) {
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kJournalSuffix))
        SettleInterrupted(folder, stem, settled);
    // A copy without its journal: the writer died before it wrote the journal, or after the new
    // text was whole and the journal gone.
    for (const std::string& stem : JournalsOfEndedWriters(folder, detail::kCopySuffix)) {
        const RewriteFiles files = FilesOf(folder, stem);
        if (detail::IsMissing(files.journal)) DeleteFile(files.copy);
    }
}

} // namespace

std::vector<InterruptedRewrite> RecoverInterruptedRewrites() {
    std::vector<InterruptedRewrite> settled;
    // Each place a rewrite may have used, none created: a start leaves no trace where there was
    // nothing to settle.
    for (const Path& folder : RecoveryFolders())
        if (detail::UsableRecoveryFolder(folder, false)) RecoverInterruptedRewrites(folder, settled);
    return settled;
}

void RemoveStaleTemporaries(const std::vector<Path>& folders) {
    for (const Path& folder : folders) {
        const std::optional<std::vector<std::string>> names = detail::NamesInFolder(folder);
        if (!names) continue;
        for (const std::string& name : *names) {
            const std::optional<std::uint64_t> writer = detail::WriterOfTemporary<std::uint64_t>(name);
            if (!writer) continue;
            // One of this process's id is a predecessor's only when it was written before this
            // process began.
            const bool stale = *writer == detail::CurrentProcessId()
                                   ? detail::WrittenBeforeThisProcess(folder / name)
                                   : detail::ProcessEnded(*writer);
            // Only a regular file: a link or a folder of that name is not ours to follow or remove.
            if (stale) detail::RemoveIfPlainFile(folder, name);
        }
    }
}

} // namespace mmg
