#include "core/gbk.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace mmg {

namespace {

// One iconv descriptor per direction and thread, opened on first use: the Qt adapters convert
// every list item, so opening a descriptor per call would dominate.
class Converter {
  public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in[pos..] into out until the input ends or a sequence cannot be converted.
    // Returns 0 when all was converted, else the errno (EILSEQ: invalid or not representable,
    // EINVAL: incomplete at the end); pos then stands at the offending sequence.
    int convert(std::string_view in, std::size_t& pos, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state for every text
        while (pos < in.size()) {
            // Three output bytes per input byte cover both directions (0x80 alone gives "€").
            const std::size_t room = 3 * (in.size() - pos) + 4;
            const std::size_t used = out.size();
            out.resize(used + room);
            char* src = const_cast<char*>(in.data() + pos);
            std::size_t srcLeft = in.size() - pos;
            char* dst = out.data() + used;
            std::size_t dstLeft = room;
            const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
            out.resize(used + (room - dstLeft));
            pos = in.size() - srcLeft;
            if (error == E2BIG) continue;
            if (error != 0) return error;
        }
        return 0;
    }

  private:
    iconv_t m_cd;
};

Converter& ToGbk() {
    thread_local Converter converter("GBK", "UTF-8");
    return converter;
}

Converter& FromGbk() {
    thread_local Converter converter("UTF-8", "GBK");
    return converter;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::optional<Text> Utf8ToGbk(std::string_view utf8) {
    Converter& converter = ToGbk();
    if (!converter.valid()) return std::nullopt;
    Text out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    if (converter.convert(utf8, pos, out) != 0) return std::nullopt;
    return out;
}

std::optional<std::string> GbkToUtf8(const Text& gbk) {
    Converter& converter = FromGbk();
    if (!converter.valid()) return std::nullopt;
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    if (converter.convert(gbk, pos, out) != 0) return std::nullopt;
    return out;
}

std::string GbkToUtf8Lossy(const Text& gbk) {
    Converter& converter = FromGbk();
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t pos = 0;
    while (pos < gbk.size()) {
        if (converter.valid() && converter.convert(gbk, pos, out) == 0) break;
        if (!converter.valid() && static_cast<unsigned char>(gbk[pos]) < 0x80) {
            out += gbk[pos++];
            continue;
        }
        // An invalid sequence: a lead byte alone, or with a second byte that is not ASCII (as in
        // the WHATWG decoder, an ASCII byte after a bad lead is kept as a character of its own).
        out += kReplacement;
        const auto lead = static_cast<unsigned char>(gbk[pos]);
        const bool pairs = lead >= 0x81 && lead <= 0xFE && pos + 1 < gbk.size() &&
                           static_cast<unsigned char>(gbk[pos + 1]) >= 0x80;
        pos += pairs ? 2 : 1;
    }
    return out;
}

Text Gbk(std::string_view utf8) {
    if (auto gbk = Utf8ToGbk(utf8)) return *gbk;
    std::fprintf(stderr, "mobforge: program text without a GBK form: %.*s\n", static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
}

} // namespace mmg
