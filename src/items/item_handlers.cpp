/*
 * Carries out the item window's picks and clicks on an ItemForm, whatever kit its controls come
 * from. The add handlers take the chosen combo row or the typed line, ask through Services where a
 * value is needed, and append to a list only after the last answer, so a Cancel leaves the lists
 * untouched. Writing and reading go through one table of steps, ItemFile(), which is handed to the
 * editor file routines together with the form.
 */
#include "items/item_handlers.h"

#include "core/colour.h"
#include "core/config_io.h"
#include "core/gbk.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "core/read_result.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "items/item_folder.h"

#include <cstdint>

namespace mmg {

void NameColour(ItemForm& form) {
    AppendColourCode(form.组合框_颜色a, form.编辑框_名称);
}

void LoreColour(ItemForm& form) {
    AppendColourCode(form.组合框_颜色b, form.编辑框_描述);
}

void AddLoreLine(ItemForm& form) {
    form.列表框_描述.addItem(form.编辑框_描述.text());
}

void AddEnchantment(ItemForm& form, Services& services) {
    static const Text kPrompt = Gbk("请输入需要附魔的等级");
    static const Text kInitial = Gbk("1");
    const int chosen = form.组合框_附魔.selection();
    // With nothing chosen the handler ends before asking, so no level is requested for an entry
    // that cannot be made.
    if (chosen < 0) return;
    std::int32_t level = 0;
    if (!services.askInteger(kPrompt, kInitial, InputMode::Integer, level)) return;
    // The level goes in twice: as text for the entry, and as the item's own number.
    form.列表框_附魔.addItem(EnchantmentEntry(form.组合框_附魔.itemText(chosen), NumberToText(level)), level);
}

void AddAttribute(ItemForm& form, Services& services) {
    const int chosen = form.组合框_属性.selection();
    const auto& rows = AttributeRows();
    // The combo index picks the row, so the combo must list the attributes in the order of
    // AttributeRows(). The upper bound keeps a longer combo from indexing past the rows.
    if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return;
    const AttributeRow& row = rows[static_cast<std::size_t>(chosen)];

    if (row.prompts.empty()) {
        form.列表框_属性.addItem(AttributeEntry(row, row.fixedValue, {}));
        return;
    }
    Text answers; // joined by "," (only Color has more than one)
    for (const AttributePrompt& ask : row.prompts) {
        Text answer;
        if (ask.mode == InputMode::Integer) {
            std::int32_t number = 0;
            if (!services.askInteger(ask.prompt, ask.initial, ask.mode, number)) return;
            answer = NumberToText(number);
        } else if (!services.askText(ask.prompt, ask.initial, ask.mode, answer)) {
            return;
        }
        // The address tells the first prompt from the rest, which works because ask is a reference
        // into the row's own list. Answers 255, 0 and 10 give "255,0,10".
        if (&ask != &row.prompts.front()) answers += ',';
        answers += answer;
    }
    // A quoted value must stay one YAML string whatever was typed; the label shows it as typed.
    const Text value = row.quoted ? '"' + EscapeForDoubleQuotes(answers) + '"' : answers;
    // For a quoted row, typing a"b passes "a\"b" with its outer quotes as the value and plain a"b
    // for the label.
    form.列表框_属性.addItem(AttributeEntry(row, value, answers));
}

void DeleteLoreLine(ItemForm& form) {
    DeleteSelected(form.列表框_描述);
}

void DeleteEnchantment(ItemForm& form) {
    DeleteSelected(form.列表框_附魔);
}

void DeleteAttribute(ItemForm& form) {
    DeleteSelected(form.列表框_属性);
}

namespace {

// Built on first use and shared by the generate and read functions below. The parse and rewrite
// steps ignore the form they are handed, since an item's text or content is enough for them.
const EditorFile<ItemForm, ItemFileContent>& ItemFile() {
    static const EditorFile<ItemForm, ItemFileContent> file{
        ItemFileText,
        [](const Text& text, const ItemForm&) { return ParseItemFile(text); },
        [](Services& services, const Path& name, const ItemFileContent& c) {
            return FitsForm(
                services, name,
                {{"物品代号", c.code}, {"物品ID", c.id}, {"物品数据值", c.data}, {"物品名称", c.name}},
                {&c.lore, &c.enchantments, &c.attributes});
        },
        [](const ItemFileContent& c, const ItemForm&) { return ItemFileRewritten(c); },
        ApplyItemFile,
    };
    return file;
}

} // namespace

bool GenerateItemFile(const ItemForm& form, Services& services, const Path& programDir, FileEncoding encoding,
                      PluginFormat format) {
    static const Text kDone = Gbk("生成完毕");
    return GenerateEditorFile(ItemFile(), form, services, ItemsFolder(programDir), kDone, encoding, format);
}

bool ReadItemConfig(ItemForm& form, Services& services, FileEncoding choice, PluginFormat chosen) {
    return ReadEditorFile(ItemFile(), form, services, choice, chosen);
}

bool ReadItemConfigFile(ItemForm& form, Services& services, const Path& file, FileEncoding choice,
                        PluginFormat chosen, const ReadAt* at) {
    return ReadEditorFileAt(ItemFile(), form, services, file, choice, chosen, at);
}

} // namespace mmg
