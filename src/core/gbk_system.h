#pragma once
// What each system's half of the codec gives the shared half (gbk_posix.cpp: iconv;
// gbk_windows.cpp: code page 936). Both map the same characters to the same bytes.

#include <string>
#include <string_view>

namespace mmg::detail {

// Decodes gbk[pos..] and appends the UTF-8 to out, until the end or the first sequence that is
// not GBK; pos then stands at that sequence. True when the end was reached.
bool DecodeGbkPrefix(std::string_view gbk, std::size_t& pos, std::string& out);

} // namespace mmg::detail
