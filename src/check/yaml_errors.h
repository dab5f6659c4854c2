#pragma once
// libyaml's errors told in Chinese: what the server will do with the file and how to mend it.

#include "check/yaml_tree.h"

namespace mmg::check {

// The explanation of an error whose problem and context are libyaml's words.
Text ExplainYamlError(const YamlError& error);

} // namespace mmg::check
