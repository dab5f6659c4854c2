#pragma once
// What a file's bytes become before a reader takes them apart: the one place that recognises
// what the bytes are and evens out their line ends.

#include "core/encoding.h"
#include "core/text.h"

#include <string_view>

namespace mmg {

// Why the bytes of a file are not taken as text.
enum class FileTextRefusal {
    None,
    Utf16,     // it begins with a UTF-16 byte-order mark (FF FE or FE FF)
    ZeroByte,  // it holds a NUL byte somewhere: not a text file
    NotGbk,    // UTF-8 with a character that GBK cannot hold (refused* below name it)
    Malformed, // a UTF-8 byte-order mark, then bytes that are not UTF-8 (refused* name the first)
};

struct FileText {
    Text text; // GBK; empty when refused
    FileTextRefusal refusal = FileTextRefusal::None;
    FileEncoding encoding = FileEncoding::Gbk; // what the bytes were read as
    std::string refusedCharacter;              // UTF-8, or the byte itself when malformed
    char32_t refusedCodePoint = 0;
    int refusedLine = 0; // 1-based
};

// The text of a file's bytes for the readers: in GBK (DecodeFileBytes recognises the encoding,
// under the user's choice), and cut at CR LF: a lone LF or a lone CR becomes CR LF, so that a file
// saved with LF or CR ends reads as its CR LF twin; everything else stays byte for byte. GBK never
// has 0x0A or 0x0D inside a character, so this is safe on bytes.
FileText PrepareFileText(std::string_view bytes, FileEncoding choice = FileEncoding::Gbk);

} // namespace mmg
