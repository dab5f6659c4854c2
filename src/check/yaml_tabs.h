#pragma once
// Where the server's SnakeYAML refuses a tab that libyaml lets pass. SnakeYAML's scanner skips only
// spaces before a token, so a tab there cannot start any token: after a ':', a '-', a quoted
// scalar, an anchor or a tag, inside a flow collection, or after a block scalar's indicator.
// libyaml skips tabs in those places; both accept a tab inside a scalar, in a comment, and right
// after a plain scalar on its line (SnakeYAML takes it for the scalar's trailing blanks).

#include <cstddef>
#include <optional>
#include <string_view>

namespace mmg::check {

// The byte offset of the first such tab in UTF-8 text, as far as libyaml's scanner reads it.
std::optional<std::size_t> TabSnakeYamlRefuses(std::string_view utf8);

} // namespace mmg::check
