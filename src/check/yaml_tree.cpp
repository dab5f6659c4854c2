/*
 * Loads a document by parsing it, mending the text where the parse asks for a retry, and parsing
 * the whole text again until no mend applies. The names, guesses, tab placeholder and inserted
 * spaces outlive each pass, because later passes and the final clean-up depend on them. Only the
 * last pass's document is returned, after the mends are undone in it.
 */
#include "check/yaml_tree.h"

#include "check/yaml_stages.h"

#include <atomic>
#include <string_view>
#include <utility>

namespace mmg::check {

using detail::Builder;
using detail::Guess;
using detail::GuessNames;
using detail::Names;
using detail::PatchBlockTab;
using detail::PatchFlowColon;
using detail::PatchName;
using detail::RestoreTabs;
using detail::Retry;
using detail::WithoutSpaces;

// Where libyaml stops on what SnakeYAML reads, the text is mended (PatchName, PatchBlockTab,
// PatchFlowColon) and parsed again.
YamlDocument LoadYaml(std::string_view utf8, const std::atomic<bool>* stop) {
    constexpr int kMaxRetries = 256;
    Names names;
    // '\0' means none chosen yet; PatchBlockTab picks one at its first mend and later mends reuse
    // it.
    char placeholder = '\0';
    std::vector<Mark> spaces; // inserted, in the order they were
    std::string patched;
    std::string_view text = utf8;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3); // SnakeYAML skips a byte-order mark too, and the marks skip it
    }
    std::vector<Guess> guesses;
    patched = GuessNames(text, names, guesses);
    if (!guesses.empty()) {
        text = patched;
    }
    for (int attempt = 0;; ++attempt) {
        for (Guess& g : guesses) {
            g.name = false;
        }
        Builder builder(text, names, guesses, stop);
        YamlDocument doc = builder.run();
        // Checked before any mend, so a stop that arrives as the parse ends still discards its
        // document.
        if (builder.stopped() || (stop != nullptr && stop->load(std::memory_order_relaxed))) {
            YamlDocument stopped;
            stopped.stopped = true;
            return stopped;
        }
        std::optional<std::string> next;
        // The guesses after a mended place move with the characters it added.
        std::size_t movedAfter = 0;
        std::ptrdiff_t moved = 0;
        // At most 256 mends, hence 257 parses; after that the last document stands as it is.
        if (builder.retry() && attempt < kMaxRetries) {
            const Retry& retry = *builder.retry();
            if (retry.kind == Retry::Name) {
                next = PatchName(text, retry, names, moved);
                movedAfter = retry.start;
            } else if (retry.kind == Retry::BlockTab) {
                // One single-byte character replaces the tab, so moved stays 0.
                next = PatchBlockTab(text, retry, placeholder);
            } else {
                next = PatchFlowColon(text, retry, spaces);
                movedAfter = retry.at;
                moved = 1;
            }
        }
        if (next && moved != 0) {
            for (Guess& g : guesses) {
                // With movedAfter 10 and moved 1, a guess at 12 goes to 13 and one at 10 stays.
                if (g.index > movedAfter) {
                    g.index = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(g.index) + moved);
                }
            }
        }
        if (!next) {
            if (placeholder != '\0' && doc.root) {
                RestoreTabs(*doc.root, placeholder);
            }
            if (!spaces.empty()) {
                WithoutSpaces(doc, spaces);
            }
            return doc;
        }
        // text may still view the old patched, so next must be complete before this and text set
        // anew after it.
        patched = std::move(*next);
        text = patched;
    }
}

} // namespace mmg::check
