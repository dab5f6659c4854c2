#pragma once
// What a file's bytes become before a reader takes them apart: the one place that recognises
// what the bytes are and evens out their line ends.

#include "core/text.h"

#include <string_view>

namespace mmg {

// Why the bytes of a file are not taken as text.
enum class FileTextRefusal {
    None,
    Utf16,    // it begins with a UTF-16 byte-order mark (FF FE or FE FF)
    ZeroByte, // it holds a NUL byte somewhere: not a text file
};

struct FileText {
    Text text; // empty when refused
    FileTextRefusal refusal = FileTextRefusal::None;
};

// The text of a file's bytes for the readers, which cut at CR LF: a lone LF or a lone CR becomes
// CR LF, so that a file saved with LF or CR ends reads as its CR LF twin; everything else stays
// byte for byte. GBK never has 0x0A or 0x0D inside a character, so this is safe on bytes.
FileText PrepareFileText(std::string_view bytes);

} // namespace mmg
