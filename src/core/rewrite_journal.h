#pragma once
// What files_posix.cpp and files_windows.cpp share of a rewrite in place: the journal that
// records which file is being rewritten, and the names of the journal and of the copy of the old
// text in the recovery folder.

#include "core/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mmg::detail {

// FNV-1a over 64 bits: tells the whole new text from a torn one, and a whole copy from a damaged
// one.
class TextHash {
public:
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            m_value ^= static_cast<unsigned char>(c);
            m_value *= 1099511628211u;
        }
    }
    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037u;
};

// One rewrite in place: the file (its path and its identity on the disk, so that a start-up never
// writes into another file that took the name since), and the old and the new text by length and
// hash.
struct RewriteJournal {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t oldLength = 0;
    std::uint64_t oldHash = 0;
    std::uint64_t newLength = 0;
    std::uint64_t newHash = 0;
    Path target;
};

// The journal's bytes; it ends with a line of its own, so a journal cut short is told apart.
std::string JournalText(const RewriteJournal& journal);
// Nothing when the bytes are not a whole journal.
std::optional<RewriteJournal> ParseJournal(std::string_view bytes);

// In the recovery folder, "<pid>-<n>.journal" and "<pid>-<n>.old" (the old text), so that a start
// can tell whether the process that wrote them still runs. A copy that could not be put back at
// start-up stays as "<pid>-<n>.kept", which nothing removes.
inline constexpr std::string_view kJournalSuffix = ".journal";
inline constexpr std::string_view kCopySuffix = ".old";
inline constexpr std::string_view kKeptSuffix = ".kept";

std::string RewriteStem(std::uint64_t pid, unsigned n);
// The process that wrote a file of this name and suffix; nothing when the name is not one of
// ours (nor ever process 0).
std::optional<std::uint64_t> WriterOfRewriteFile(std::string_view name, std::string_view suffix);

} // namespace mmg::detail
