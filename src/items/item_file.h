#pragma once
// The item file: GBK text, CR LF after every line.

#include "core/text.h"
#include "items/item_form.h"

namespace mmg {

// The whole file for the form. The texts are copied verbatim, except that a single quote in the
// name or a lore line is doubled, as its single-quoted YAML string needs.
Text ItemFileText(const ItemForm& form);

// Fills the form from a file's text: clears the attribute, enchantment and lore lists (in this
// order), then finds the key, id, data value, name and the three sections by their key texts.
// Lines of a shape the writer never makes are skipped. Leaves 编辑框_描述, the combos and the
// name's colour alone.
void ReadItemFile(const Text& t, ItemForm& form);

} // namespace mmg
