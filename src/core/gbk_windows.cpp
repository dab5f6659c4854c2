// The codec through Windows' code page 936, the GBK of Chinese Windows.
//
// Code page 936 also maps the user-defined areas of GBK (0xAAA1-0xAFFE, 0xF8A1-0xFEFE,
// 0xA140-0xA7A0, and U+F8F5 to 0xFF) to and from Unicode's private use area, which glibc's GBK
// does not know. Those characters look different on every machine that defines them, and a file
// written here must hold the same bytes as one written on Linux, so both directions refuse
// U+E000-U+F8FF here as well. Everything else agrees byte for byte with glibc.

#include "core/gbk.h"
#include "core/gbk_step.h"
#include "core/gbk_system.h"

#include <climits>
#include <windows.h>

namespace mmg {

namespace {

constexpr UINT kGbk = 936;

bool IsPrivateUse(wchar_t c) {
    return c >= 0xE000 && c <= 0xF8FF;
}

// MultiByteToWideChar, strictly: nothing when a sequence is not valid in the code page.
bool ToWide(UINT codePage, std::string_view in, std::wstring& wide) {
    wide.clear();
    if (in.empty()) return true;
    if (in.size() > INT_MAX / 2) return false;
    const int size = static_cast<int>(in.size());
    const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), size, wide.data(), length) ==
           length;
}

// WideCharToMultiByte, strictly: for code page 936, a character without a form of its own is
// refused, never given as "?" or as a look-alike.
bool FromWide(UINT codePage, std::wstring_view wide, std::string& out) {
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* substituted = codePage == CP_UTF8 ? nullptr : &usedDefault; // CP_UTF8 takes no such flag
    const int length =
        ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, substituted);
    if (length <= 0 || usedDefault) return false;
    const std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(length));
    if (::WideCharToMultiByte(codePage, flags, wide.data(), size, out.data() + used, length, nullptr,
                              substituted) != length ||
        usedDefault) {
        out.resize(used);
        return false;
    }
    return true;
}

// Appends the UTF-8 of a whole GBK piece; false, with out as it was, when any of it is not GBK.
bool AppendDecoded(std::string_view gbk, std::string& out) {
    thread_local std::wstring wide;
    if (!ToWide(kGbk, gbk, wide)) return false;
    for (const wchar_t c : wide)
        if (IsPrivateUse(c)) return false;
    return FromWide(CP_UTF8, wide, out);
}

} // namespace

std::optional<Text> Utf8ToGbk(std::string_view utf8) {
    thread_local std::wstring wide;
    if (!ToWide(CP_UTF8, utf8, wide)) return std::nullopt;
    for (const wchar_t c : wide)
        if (IsPrivateUse(c)) return std::nullopt;
    Text out;
    if (!FromWide(kGbk, wide, out)) return std::nullopt;
    return out;
}

namespace detail {

bool DecodeGbkPrefix(std::string_view gbk, std::size_t& pos, std::string& out) {
    // The whole rest at once; only a text with a bad sequence is walked to find it.
    if (AppendDecoded(gbk.substr(pos), out)) {
        pos = gbk.size();
        return true;
    }
    while (pos < gbk.size()) {
        if (static_cast<unsigned char>(gbk[pos]) < 0x80) {
            out += gbk[pos++];
            continue;
        }
        // A lone lead byte is tried on its own: the code page refuses it, so pos stops there.
        const std::size_t length = GbkCharLength(gbk, pos);
        if (!AppendDecoded(gbk.substr(pos, length), out)) return false;
        pos += length;
    }
    return true;
}

} // namespace detail

} // namespace mmg
