#include "check/server_gbk.h"

#include "core/encoding.h"
#include "core/gbk_step.h"
#include "core/gbk_system.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace mmg::check {

namespace {

// The pairs whose character Java's decoder gives and the C library's table does not (or gives
// another: A892 is U+2295 there, U+2641 in Java), read from Java's decoder: each row a rectangle
// of lead bytes (first's to last's) and second bytes (first's to last's, 7F skipped), numbered
// from its first character row by row. The check's test compares all 23,940 pairs with Java.
struct ServerPairs {
    std::uint16_t first;
    std::uint16_t last;
    char32_t character;
};
constexpr ServerPairs kServerPairs[] = {
    {0xA140, 0xA2A0, 0xE4C6}, {0xA2AB, 0xA2B0, 0xE766}, {0xA2E3, 0xA2E3, 0x20AC}, {0xA2E4, 0xA2E4, 0xE76D},
    {0xA2EF, 0xA2F0, 0xE76E}, {0xA2FD, 0xA2FE, 0xE770}, {0xA340, 0xA4A0, 0xE586}, {0xA4F4, 0xA4FE, 0xE772},
    {0xA540, 0xA5A0, 0xE646}, {0xA5F7, 0xA5FE, 0xE77D}, {0xA640, 0xA6A0, 0xE6A6}, {0xA6B9, 0xA6C0, 0xE785},
    {0xA6D9, 0xA6DF, 0xE78D}, {0xA6EC, 0xA6ED, 0xE794}, {0xA6F3, 0xA6F3, 0xE796}, {0xA6F6, 0xA6FE, 0xE797},
    {0xA740, 0xA7A0, 0xE706}, {0xA7C2, 0xA7D0, 0xE7A0}, {0xA7F2, 0xA7FE, 0xE7AF}, {0xA892, 0xA892, 0x2641},
    {0xA896, 0xA8A0, 0xE7BC}, {0xA8BC, 0xA8BC, 0xE7C7}, {0xA8BF, 0xA8BF, 0xE7C8}, {0xA8C1, 0xA8C4, 0xE7C9},
    {0xA8EA, 0xA8FE, 0xE7CD}, {0xA958, 0xA958, 0xE7E2}, {0xA95B, 0xA95B, 0xE7E3}, {0xA95D, 0xA95F, 0xE7E4},
    {0xA989, 0xA995, 0xE7E7}, {0xA997, 0xA9A3, 0xE7F4}, {0xA9F0, 0xA9FE, 0xE801}, {0xAAA1, 0xAFFE, 0xE000},
    {0xD7FA, 0xD7FE, 0xE810}, {0xF8A1, 0xFDFE, 0xE234}, {0xFE50, 0xFEA0, 0xE815}, {0xFEA1, 0xFEFE, 0xE468},
};

// The character of a pair from the table above, or 0.
char32_t ServerOnly(unsigned char lead, unsigned char second) {
    const auto pair = static_cast<std::uint16_t>((lead << 8) | second);
    const auto* row = std::upper_bound(std::begin(kServerPairs), std::end(kServerPairs), pair,
                                       [](std::uint16_t p, const ServerPairs& r) { return p < r.first; });
    if (row == std::begin(kServerPairs)) return 0;
    --row;
    const unsigned firstSecond = row->first & 0xFFu, lastSecond = row->last & 0xFFu;
    if (lead > (row->last >> 8) || second < firstSecond || second > lastSecond) return 0;
    const auto count = [](unsigned from, unsigned to) { // second bytes from..to, 7F skipped
        return to < from ? 0u : to - from + 1 - (from <= 0x7F && 0x7F <= to ? 1u : 0u);
    };
    const unsigned perRow = count(firstSecond, lastSecond);
    const unsigned rows = lead - (row->first >> 8u);
    return row->character + rows * perRow + count(firstSecond, second) - 1;
}

// The platform's decoder over a run of whole characters that Java decodes too.
void AppendRun(std::string_view run, std::string& out) {
    std::size_t at = 0;
    while (!mmg::detail::DecodeGbkPrefix(run, at, out)) {
        // A pair Java decodes that this platform's table lacks and the table above does not
        // hold (none on Linux): not damage; shown as the replacement character.
        AppendUtf8(out, 0xFFFD);
        at += 2;
    }
}

} // namespace

bool DecodeServerGbkPrefix(std::string_view gbk, std::size_t& pos, std::string& out) {
    std::size_t run = pos; // where the run for the platform's decoder begins
    std::size_t i = pos;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (GbkCharLength(gbk, i) != 2) break;
        if (const char32_t c = ServerOnly(b, static_cast<unsigned char>(gbk[i + 1])); c != 0) {
            AppendRun(gbk.substr(run, i - run), out);
            AppendUtf8(out, c);
            run = i + 2;
        }
        i += 2;
    }
    AppendRun(gbk.substr(run, i - run), out);
    pos = i;
    return i == gbk.size();
}

std::optional<std::string> ServerGbkToUtf8(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    if (!DecodeServerGbkPrefix(gbk, pos, out)) return std::nullopt;
    return out;
}

std::string ServerGbkToUtf8Lossy(std::string_view gbk) {
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    while (!DecodeServerGbkPrefix(gbk, pos, out)) {
        AppendUtf8(out, 0xFFFD);
        ++pos;
    }
    return out;
}

} // namespace mmg::check
