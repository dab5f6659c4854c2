#pragma once
// Forms with many list entries, filled with the entries the add handlers make, for the
// benchmarks. Entries are spread over the editor's lists in turn.

#include "support/item_fixture.h"
#include "support/memory_controls.h"
#include "support/mob_fixture.h"
#include "support/spawn_fixture.h"

namespace mmg::bench {

void FillMobForm(MobForm& form, int entries);
void FillItemForm(ItemForm& form, int entries);
void FillSpawnForm(SpawnForm& form, int entries);

} // namespace mmg::bench
