#include "core/catalogue.h"

namespace mmg {

std::vector<Text> GbkList(std::initializer_list<std::string_view> utf8) {
    std::vector<Text> out;
    out.reserve(utf8.size());
    for (std::string_view s : utf8)
        out.push_back(Gbk(s));
    return out;
}

Text CodeOfChoice(const Text& choice) {
    // Without a "|" FindText gives -1 and LeftText of -2 bytes is the empty text.
    return LeftText(choice, FindText(choice, "|") - 1);
}

} // namespace mmg
