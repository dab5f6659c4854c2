// The codec through the C library's iconv ("GBK", the same table as "CP936" in glibc).

#include "core/gbk.h"
#include "core/gbk_system.h"

#include <cerrno>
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

    // iconv_open's failure value is this pointer, by its definition.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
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

namespace detail {

bool DecodeGbkPrefix(std::string_view gbk, std::size_t& pos, std::string& out) {
    Converter& converter = FromGbk();
    // Without the table only ASCII is known.
    if (!converter.valid()) {
        while (pos < gbk.size() && static_cast<unsigned char>(gbk[pos]) < 0x80)
            out += gbk[pos++];
        return pos == gbk.size();
    }
    return converter.convert(gbk, pos, out) == 0;
}

} // namespace detail

} // namespace mmg
