#pragma once
// How one fuzz input becomes the arguments of the text operations: three texts separated by zero
// bytes (a text never holds one), then the little-endian bytes of two integers and a double. A
// short input leaves the rest empty or zero, so every byte string is a valid input.

#include "core/text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace mmg::fuzz {

struct TextInput {
    Text t, s, u;
    std::int32_t n = 0, p = 0;
    double v = 0.0;
};

inline TextInput ParseTextInput(std::string_view data) {
    TextInput in;
    for (Text* part : {&in.t, &in.s, &in.u}) {
        const std::size_t zero = data.find('\0');
        *part = Text(data.substr(0, zero));
        data = zero == std::string_view::npos ? std::string_view{} : data.substr(zero + 1);
    }
    unsigned char tail[16] = {};
    for (std::size_t i = 0; i < sizeof tail && i < data.size(); ++i)
        tail[i] = static_cast<unsigned char>(data[i]);
    std::uint32_t n = 0, p = 0;
    std::uint64_t v = 0;
    for (int i = 3; i >= 0; --i) {
        n = n << 8 | tail[i];
        p = p << 8 | tail[4 + i];
    }
    for (int i = 7; i >= 0; --i)
        v = v << 8 | tail[8 + i];
    in.n = static_cast<std::int32_t>(n);
    in.p = static_cast<std::int32_t>(p);
    std::memcpy(&in.v, &v, sizeof v);
    return in;
}

inline std::string EncodeTextInput(const TextInput& in) {
    std::string out = in.t + '\0' + in.s + '\0' + in.u + '\0';
    const auto n = static_cast<std::uint32_t>(in.n), p = static_cast<std::uint32_t>(in.p);
    std::uint64_t v = 0;
    std::memcpy(&v, &in.v, sizeof v);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(n >> (8 * i) & 0xFF);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(p >> (8 * i) & 0xFF);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

} // namespace mmg::fuzz
