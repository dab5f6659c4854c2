#pragma once
// What a reader found in a file, held away from the controls until the whole file is taken apart,
// and the bounds of what a form takes from a file.

#include "core/files.h"
#include "core/services.h"
#include "core/text.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace mmg {

// The most entries a file may give all the lists of a form together. A file of this many loads
// into the real window in about a tenth of a second (bench_window); Qt is not exception-safe, so
// this also keeps what a read asks of Qt small.
inline constexpr int kMaxReadEntries = 10000;

// One list entry as the list takes it: its text and the number kept beside it.
struct ListEntry {
    Text text;
    std::int32_t value = 0;
    bool operator==(const ListEntry&) const = default;
};
using ListEntries = std::vector<ListEntry>;

// Appends these entries in order. Allocates nothing of its own.
void AddItems(ListBox& list, const ListEntries& entries);

// The text a reader found for one box, with the box's name as its window labels it (UTF-8).
struct BoxText {
    std::string_view label;
    const Text& text;
};

// Whether what was read from `file` fits the form: at most kMaxReadEntries entries in the lists
// together, at most kMaxBoxCharacters characters for each box. Otherwise the user is told, with
// the figure and its bound (nothing is cut), and the caller leaves the form as it is.
bool FitsForm(Services& services, const Path& file, std::initializer_list<BoxText> boxes,
              std::initializer_list<const ListEntries*> lists);

} // namespace mmg
