#include "check/yaml_tree.h"

namespace mmg::check {

YamlDocument LoadYaml(std::string_view) {
    return {};
}

} // namespace mmg::check
