#pragma once
// Helpers for the editors' catalogue tables: tables hold UTF-8 literals, which become GBK texts
// once, through the codec; a combo item "CODE|label" is a coded choice.

#include "core/gbk.h"
#include "core/text.h"

#include <initializer_list>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mmg {

// The UTF-8 literals as GBK texts, in the same order.
std::vector<Text> GbkList(std::initializer_list<std::string_view> utf8);

// The `item` member of every row of a catalogue table, in table order: the combo items that the
// table stands behind. An item held as a UTF-8 literal (std::string_view) goes through the codec;
// one held as a Text is copied.
template <typename Table> std::vector<Text> ItemTexts(const Table& table) {
    std::vector<Text> items;
    items.reserve(std::size(table));
    for (const auto& row : table) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(row.item)>, Text>)
            items.push_back(row.item);
        else
            items.push_back(Gbk(row.item));
    }
    return items;
}

// The code of a coded choice "CODE|label": the bytes before its first "|" (searched where a
// character begins, as FindText does). Empty when there is no "|".
Text CodeOfChoice(const Text& choice);

} // namespace mmg
