#pragma once
// What the tree's builder needs of SnakeYAML's types: when two keys are the same key, and when a
// key is a merge.

#include "check/yaml_tree.h"

#include <string>

namespace mmg::check {

// A plain "<<" (or one tagged !!merge): the merge key.
bool IsMergeKey(const Node& key);

// A text that is the same for two keys exactly when the objects SnakeYAML loads from them are
// equal in Java: 1 and 01 and 0x1 are one Integer, yes and true one Boolean, "1" and 1 differ.
std::string KeyIdentity(const Node& key);

// The key as a finding names it: a scalar's text, "[…]" or "{…}" for a collection.
std::string KeyText(const Node& key);

} // namespace mmg::check
