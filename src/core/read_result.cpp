/*
 * Moves what a reader found into a list control, and decides beforehand whether it fits the form
 * at all. The check only reads its arguments: the first bound exceeded, lists before boxes, gives
 * one message and a false result.
 */
#include "core/read_result.h"

#include "core/gbk.h"
#include "core/numbers.h"

#include <cstddef>

namespace mmg {

void AddItems(ListBox& list, const ListEntries& entries) {
    for (const ListEntry& e : entries)
        list.addItem(e.text, e.value);
}

bool FitsForm(Services& services, const Path& file, std::initializer_list<BoxText> boxes,
              std::initializer_list<const ListEntries*> lists) {
    static const Text before = Gbk("无法读取文件：");
    static const Text after = Gbk("表单保持不变。");
    std::size_t entries = 0;
    for (const ListEntries* list : lists)
        entries += list->size();
    // The sum over all the lists counts, not each list alone: exactly 10000 entries pass, 10001 do
    // not.
    if (entries > static_cast<std::size_t>(kMaxReadEntries)) {
        services.showMessage(before + PathForMessage(file) + Gbk("\r\n文件中的列表共有 ") +
                             NumberToText(static_cast<std::int32_t>(entries)) + Gbk(" 项，超过了 ") +
                             NumberToText(kMaxReadEntries) + Gbk(" 项的上限。") + after);
        return false;
    }
    for (const BoxText& box : boxes) {
        // A byte is at most one character: only a longer text needs counting.
        if (box.text.size() <= static_cast<std::size_t>(kMaxBoxCharacters)) continue;
        // A double-byte character counts once here, so a text with more bytes than the bound can
        // still fit.
        const int characters = CharacterCount(box.text);
        if (characters <= kMaxBoxCharacters) continue;
        services.showMessage(before + PathForMessage(file) + Gbk("\r\n文件中“") + Gbk(box.label) +
                             Gbk("”的文字有 ") + NumberToText(characters) +
                             Gbk(" 个字符，超过了一个输入框 ") + NumberToText(kMaxBoxCharacters) +
                             Gbk(" 个字符的上限。") + after);
        return false;
    }
    return true;
}

} // namespace mmg
