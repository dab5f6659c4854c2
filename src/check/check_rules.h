#pragma once
// The rules over one loaded file, and what it defines for the cross-references.

#include "check/findings.h"
#include "check/folder_check.h"
#include "check/yaml_tree.h"

namespace mmg::check {} // namespace mmg::check
