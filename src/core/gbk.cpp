#include "core/gbk.h"

#include "core/gbk_step.h"
#include "core/gbk_system.h"

#include <cstdio>
#include <cstdlib>

namespace mmg {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::optional<std::string> GbkToUtf8(const Text& gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    if (!detail::DecodeGbkPrefix(gbk, pos, out)) return std::nullopt;
    return out;
}

std::string GbkToUtf8Lossy(const Text& gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    while (!detail::DecodeGbkPrefix(gbk, pos, out)) {
        // An invalid sequence: a lead byte alone, or with a second byte that is not ASCII (as in
        // the WHATWG decoder, an ASCII byte after a bad lead is kept as a character of its own).
        out += kReplacement;
        const bool pairs = IsGbkLeadByte(static_cast<unsigned char>(gbk[pos])) && pos + 1 < gbk.size() &&
                           static_cast<unsigned char>(gbk[pos + 1]) >= 0x80;
        pos += pairs ? 2 : 1;
    }
    return out;
}

bool HasEnterableGbkForm(std::string_view utf8) {
    const std::optional<Text> gbk = Utf8ToGbk(utf8);
    if (!gbk) return false;
    for (std::size_t i = 0; i < gbk->size();) {
        const std::size_t length = GbkCharLength(*gbk, i);
        // A character of one high byte: not one the server reads.
        if (length == 1 && static_cast<unsigned char>((*gbk)[i]) >= 0x80) return false;
        i += length;
    }
    return true;
}

Text Gbk(std::string_view utf8) {
    if (auto gbk = Utf8ToGbk(utf8)) return *gbk;
    std::fprintf(stderr, "mobforge: program text without a GBK form: %.*s\n", static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
}

} // namespace mmg
