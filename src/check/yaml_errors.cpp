#include "check/yaml_errors.h"

namespace mmg::check {

Text ExplainYamlError(const YamlError& error) {
    return error.problem;
}

} // namespace mmg::check
