#include "check/yaml_tree.h"

namespace mmg::check {

ScalarType ResolveScalar(const Node&) {
    return ScalarType::String;
}

} // namespace mmg::check
