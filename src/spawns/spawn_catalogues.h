#pragma once
// The nine spawn conditions of the condition combo, by index.

#include "core/text.h"

#include <vector>

namespace mmg {

struct ConditionRow {
    Text item;   // the combo item, "code|label"
    Text code;   // what an entry begins with
    Text prompt; // what adding one asks
};

const std::vector<ConditionRow>& ConditionCatalogue();
// The item texts of the combo, in catalogue order.
std::vector<Text> ConditionItems();

} // namespace mmg
