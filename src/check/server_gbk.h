#pragma once
// GBK as the server reads it: Java's GBK decoder, which takes every pair of a lead byte 81-FE and
// a second byte 40-7E or 80-FE (the user-defined areas and the unassigned places as Unicode's
// private use characters, A2E3 as the euro sign), where the C library's table lacks 2,149 of
// them. What the check calls damaged is what Java cannot decode.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mmg::check {

// Appends the UTF-8 of gbk[pos..] to out as far as Java decodes it; true when it all was, else
// false with pos at the first byte that Java replaces.
bool DecodeServerGbkPrefix(std::string_view gbk, std::size_t& pos, std::string& out);

// The UTF-8 of the whole text as the server reads it; nothing when any of it is not GBK there.
std::optional<std::string> ServerGbkToUtf8(std::string_view gbk);

// As the server shows it: each byte Java cannot decode becomes U+FFFD, as Java's reader does.
std::string ServerGbkToUtf8Lossy(std::string_view gbk);

} // namespace mmg::check
