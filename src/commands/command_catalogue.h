#pragma once
// The plugin's commands as the reference window lists them, in order.

#include "core/text.h"

#include <vector>

namespace mmg {

struct CommandRow {
    int level;    // leading blanks of the command cell: 0 the root, 2 a group, 4 a command
    Text command; // without the blanks
    Text description;
};

const std::vector<CommandRow>& CommandCatalogue();
// The command cell as shown: the level's blanks, then the command.
Text CommandCell(const CommandRow& row);

} // namespace mmg
