// Every problem libyaml 0.2.5 can report (scanner.c, parser.c, reader.c) and those of this layer,
// each told the way an administrator can act on it: the server reads nothing of such a file, and
// the common causes are named before the rarer ones.
#include "check/yaml_errors.h"

#include "core/gbk.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace mmg::check {

namespace {

// Whose wording a problem has. It plays no part in the matching and only decides which label
// stands before the original words at the end of the message.
enum class Source { Libyaml, SnakeYaml, Own };

struct Explanation {
    // Since only the beginning is compared, one entry can cover problems that end in varying
    // words. An entry that begins another must stand after it: "did not find expected whitespace
    // or line break" comes before "did not find expected whitespace", which would otherwise take
    // its problems and blame a %TAG line.
    std::string_view problem; // the beginning of the problem's words
    Source source;
    // Only the first place marker in a text is replaced; a second one would be shown as it stands.
    std::string_view text; // UTF-8; "〔位置〕" stands for where the context starts
};

// In the order they are tried: the first whose words begin the problem explains it.
constexpr Explanation kExplanations[] = {
    // The scanner: what the common faults look like to it.
    {"found character that cannot start any token", Source::Libyaml,
     "这里有一个不能出现在开头的字符：最常见的是用 Tab 键缩进（YAML 只认空格，请把行首的 Tab "
     "换成空格）；也可能是值以 @、`、% 等符号开头（请把整个值用英文引号括起来）。"},
    {"found a tab character", Source::Libyaml,
     "这一行用了 Tab 键缩进，YAML 只认空格：请把行首的 Tab 换成空格，和同一层的行左边对齐。"},
    {"mapping values are not allowed in this context", Source::Libyaml,
     "这里出现了不该有的“: ”（冒号加空格）：多半是值里带了“: ”，请把整个值用英文引号括起来；"
     "也可能是这一行比上一行缩进得多，请和同一层的键左边对齐。"},
    {"could not find expected ':'", Source::Libyaml,
     "从〔位置〕开始的键后面找不到“: ”：请检查那里是否漏写了冒号或冒号后的空格，或者有没闭合的引号、"
     "括号。"},
    {"block sequence entries are not allowed in this context", Source::Libyaml,
     "“- ”列表项出现在不该出现的地方：请检查它和同一列表的其他项是否对齐，它上面的键是否已经在"
     "同一行写了值。"},
    {"mapping keys are not allowed in this context", Source::Libyaml,
     "“? ”出现在不该出现的地方：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"found unexpected end of stream", Source::Libyaml,
     "从〔位置〕开始的引号没有闭合，一直到文件末尾都没有另一半：请补上结尾的引号（\" 或 '）；值里本身要有引号"
     "时，整个值用另一种引号括起来。"},
    {"found unexpected document indicator", Source::Libyaml,
     "从〔位置〕开始的引号没有闭合，一直读到了“---”或“...”一行：请补上结尾的引号（\" 或 '）；值里本身要有引号"
     "时，整个值用另一种引号括起来。"},
    {"found unknown escape character", Source::Libyaml,
     "双引号里的反斜杠“\\”后面跟了 YAML 不认识的字符：要写反斜杠本身请写成“\\\\”，或者把双"
     "引号换成单引号。"},
    {"did not find expected hexdecimal number", Source::Libyaml,
     "双引号里的 \\x、\\u 或 \\U 后面不是十六进制数字：要写反斜杠本身请写成“\\\\”，或者把双"
     "引号换成单引号。"},
    {"found invalid Unicode character escape code", Source::Libyaml,
     "双引号里的 \\u 或 \\U 写了一个不存在的字符：要写反斜杠本身请写成“\\\\”，或者把双引号"
     "换成单引号。"},
    {"found unexpected ':'", Source::Libyaml, "方括号或花括号里的值带了冒号：请把这个值用英文引号括起来。"},
    {"did not find expected alphabetic or numeric character", Source::Libyaml,
     "以 & 或 * 开头的值会被当作锚点或别名，而后面的名字不合规：如果这是普通文字，请把整个值用"
     "英文引号括起来。"},
    {"found an indentation indicator equal to 0", Source::Libyaml,
     "“|”或“>”后面的缩进数字不能是 0：请删掉这个数字。"},
    {"did not find expected comment or line break", Source::Libyaml,
     "这一行的“|”、“>”或“%”后面多写了内容：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"did not find expected whitespace or line break", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"did not find the expected '>'", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"did not find expected tag URI", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"did not find URI escaped octet", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"found an incorrect", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记，而其中的文字编码有误：如果这是普通文字，请把整个值用英文"
     "引号括起来。"},
    {"did not find expected '!'", Source::Libyaml,
     "行首的 % 会被当作 YAML 指令：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"found unexpected non-alphabetical character", Source::Libyaml,
     "行首的 % 会被当作 YAML 指令：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"could not find expected directive name", Source::Libyaml,
     "行首的 % 会被当作 YAML 指令：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"found unknown directive name", Source::Libyaml,
     "行首的 % 会被当作 YAML 指令：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"did not find expected digit or '.' character", Source::Libyaml,
     "行首的 %YAML 指令写错了：请删掉这一行。"},
    {"found extremely long version number", Source::Libyaml, "行首的 %YAML 指令写错了：请删掉这一行。"},
    {"did not find expected version number", Source::Libyaml, "行首的 %YAML 指令写错了：请删掉这一行。"},
    {"did not find expected whitespace", Source::Libyaml, "行首的 %TAG 指令写错了：请删掉这一行。"},

    // The parser.
    {"did not find expected key", Source::Libyaml,
     "这一行放错了位置：它和同一层的键没有左边对齐，或者上一个值后面多写了内容（例如引号后面还有"
     "文字）。请让同一层的键左边对齐；值里有引号时，把整个值用另一种引号括起来。"},
    {"did not find expected '-' indicator", Source::Libyaml,
     "列表里混进了不以“- ”开头的行：同一列表的每一项都要以“- ”开头并左边对齐。"},
    {"did not find expected ',' or ']'", Source::Libyaml,
     "从〔位置〕开始的方括号“[”没有配对的“]”，或者其中的项之间少了逗号：请补上。"},
    {"did not find expected ',' or '}'", Source::Libyaml,
     "从〔位置〕开始的花括号“{”没有配对的“}”，或者其中的项之间少了逗号：请补上。"},
    {"did not find expected node content", Source::Libyaml,
     "这里应当有一个值，却遇到了符号（多余的逗号、括号或“-”等）：请补上值，或者把带符号的值用"
     "英文引号括起来。"},
    {"did not find expected <document start>", Source::Libyaml,
     "文件在“...”之后还有内容，而一个文件只能有一份配置：请删掉“...”或它后面的内容。"},
    {"did not find expected <stream-start>", Source::Libyaml,
     "文件的开头无法读取：请用文本编辑器重新保存这个文件。"},
    {"found undefined tag handle", Source::Libyaml,
     "以 ! 开头的值会被当作类型标记：如果这是普通文字，请把整个值用英文引号括起来。"},
    {"found duplicate %", Source::Libyaml, "同一个 % 指令写了两次：请删掉行首以 % 开头的行。"},
    {"found incompatible YAML document", Source::Libyaml,
     "行首的 %YAML 指令写了服务器不支持的版本：请删掉这一行。"},

    // The reader: bytes that are no text.
    {"control characters are not allowed", Source::Libyaml,
     "这里有看不见的控制字符（多半是从别处复制来的）：请删掉这一处的字符。"},
    {"invalid leading UTF-8 octet", Source::Libyaml,
     "这里的字节不是有效的 UTF-8 文字：文件多半是用别的编码（例如 GBK）保存的，请用服务器读取的"
     "编码重新保存。"},
    {"invalid trailing UTF-8 octet", Source::Libyaml,
     "这里的字节不是有效的 UTF-8 文字：文件多半是用别的编码（例如 GBK）保存的，请用服务器读取的"
     "编码重新保存。"},
    {"incomplete UTF-8 octet sequence", Source::Libyaml,
     "文件末尾的字节不是完整的 UTF-8 文字：文件多半是用别的编码保存的，或者没有保存完整。"},
    {"invalid length of a UTF-8 sequence", Source::Libyaml,
     "这里的字节不是有效的 UTF-8 文字：文件多半是用别的编码（例如 GBK）保存的，请用服务器读取的"
     "编码重新保存。"},
    {"invalid Unicode character", Source::Libyaml,
     "这里的字节不是有效的 UTF-8 文字：文件多半是用别的编码（例如 GBK）保存的，请用服务器读取的"
     "编码重新保存。"},
    {"incomplete UTF-16", Source::Libyaml,
     "文件是按 UTF-16 编码读的，却不完整：请用服务器读取的编码重新保存。"},
    {"unexpected low surrogate area", Source::Libyaml,
     "文件是按 UTF-16 编码读的，其中有无效的字符：请用服务器读取的编码重新保存。"},
    {"expected low surrogate area", Source::Libyaml,
     "文件是按 UTF-16 编码读的，其中有无效的字符：请用服务器读取的编码重新保存。"},
    {"input is too long", Source::Libyaml, "文件太大，无法读取：请把内容分到几个文件里。"},
    {"memory error", Source::Libyaml, "读这个文件时内存不够：请关闭其他程序后再检查一次。"},

    // What SnakeYAML refuses beyond libyaml, in its words.
    {"found character '\\t(TAB)'", Source::SnakeYaml,
     "这里有一个 Tab 字符，服务器只认空格：最常见的是冒号后面用 Tab 隔开了值，或者用 Tab 缩进；"
     "请把这个 Tab 换成空格。"},
    {"found undefined alias", Source::SnakeYaml,
     "以 * 开头的值会被当作别名（引用前面用 & 定义的内容），可前面没有这个名字：如果这是普通"
     "文字，请把整个值用英文引号括起来。"},
    {"expected a single document in the stream", Source::SnakeYaml,
     "文件里从这一行的“---”开始有第二份配置，而服务器只接受一份：请删掉这个“---”，或者把后面"
     "的内容移到另一个文件。"},
    {"Number of aliases for non-scalar nodes exceeds", Source::SnakeYaml,
     "引用列表或段落的别名（以 * 开头的值）超过了 50 个，服务器拒绝这样的文件：请把一部分内容"
     "直接写出来。"},
    {"Nesting Depth exceeded", Source::SnakeYaml,
     "这里嵌套超过了 50 层，服务器拒绝这样的文件：请检查是否多写了括号或“- ”，减少嵌套。"},
    {"expected a mapping or list of mappings for merging", Source::SnakeYaml,
     "“<<”合并只能跟一个段落（或段落的列表），这里却是一个值或列表：请把它改成段落的别名，"
     "或者删掉这个“<<”。"},
    {"expected a mapping for merging", Source::SnakeYaml,
     "“<<”后面的列表里只能是段落，这里却不是：请只列出段落的别名。"},
    {"could not determine a constructor for the tag", Source::SnakeYaml,
     "以 ! 开头的值会被当作类型标记，服务器不认识这个类型：如果这是普通文字，请把整个值用英文"
     "引号括起来。"},
    {"Can't construct a java object for tag:yaml.org,2002:merge", Source::SnakeYaml,
     "“<<”只能作为键来合并段落，不能当作值：如果这是普通文字，请把它用英文引号括起来。"},

    // This layer's own bounds.
    {"found recursive alias", Source::Own,
     "这里的别名（以 * 开头的值）引用了包含它自己的内容，服务器读不出这样的配置：请把它改成别"
     "的内容，或者用英文引号括起来当作普通文字。"},
    {"found aliases", Source::Own,
     "别名（以 * 开头的值）层层引用，展开后过于庞大，服务器读这样的文件会耗尽资源：请把内容"
     "直接写出来。"},
};

// Opens each explanation, whether or not an entry is found, so the consequence is told before the
// cause.
constexpr std::string_view kLead = "服务器读不了这个文件，里面的内容一个也不会载入。";
// Advice for a problem that no entry begins, for instance one whose wording has changed: it names
// the usual causes without claiming which one applies.
constexpr std::string_view kUnknown =
    "请检查这一处及上一行的缩进（只用空格并对齐）、值里的“: ”（需要时把整个值用英文引号括起来）"
    "和没闭合的引号、括号。";

// Words of the file (a name in an alias) may hold characters GBK lacks: those are told by their
// UTF-8 bytes, the rest kept.
Text WordsAsGbk(std::string_view utf8) {
    // The whole text is tried first; the walk below is needed only when some part of it does not
    // convert.
    if (std::optional<Text> gbk = Utf8ToGbk(utf8)) {
        return *gbk;
    }
    Text out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length of the character: 0x41 gives 1, 0xC3 gives 2, 0xE4
        // gives 3 and 0xF0 gives 4. The bytes that follow are not examined here; whether they form
        // a character is left to the conversion.
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text is shortened to what is there: E4 B8 as the
        // last two bytes gives 2 instead of 3. Without this the loop that writes the bytes would
        // read past the end.
        n = std::min(n, utf8.size() - i);
        // Each character is converted alone, so one that GBK lacks does not cost the readable ones
        // around it.
        if (std::optional<Text> one = Utf8ToGbk(utf8.substr(i, n))) {
            out += *one;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // An emoji such as U+1F600, the bytes F0 9F 98 80, comes out as \xF0\x9F\x98\x80.
            for (std::size_t k = 0; k < n; ++k) {
                // Plain char may be signed, and a byte above 0x7F would then give a negative index
                // into the digits.
                const auto b = static_cast<unsigned char>(utf8[i + k]);
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            }
        }
        // Moves past the whole character, converted or not. The length is at least 1 while text
        // remains, so the loop ends.
        i += n;
    }
    return out;
}

std::string Place(const Mark& mark) {
    return "第 " + std::to_string(mark.line) + " 行第 " + std::to_string(mark.column) + " 列";
}

} // namespace

// Builds the message in two halves: the advice, assembled in UTF-8 and converted once, then the
// original words of the problem in brackets, so that the precise fault can still be looked up. An
// unknown problem gets the general advice and keeps its words too.
Text ExplainYamlError(const YamlError& error) {
    const Explanation* found = nullptr;
    for (const Explanation& e : kExplanations) {
        // substr stops at the end of a short problem, so one shorter than the entry compares
        // unequal and is passed over. The comparison is exact, including case.
        if (std::string_view(error.problem).substr(0, e.problem.size()) == e.problem) {
            // Points into the static table, so it stays valid after the loop, where both the text
            // and the source are read.
            found = &e;
            break;
        }
    }
    std::string sentence(kLead);
    if (found == nullptr) {
        sentence += kUnknown;
    } else {
        static constexpr std::string_view kPlace = "〔位置〕";
        std::string_view text = found->text;
        // The position is in bytes, as is the marker's size, so the cut after it falls between
        // characters: the four characters of the marker are skipped as 12 bytes of UTF-8.
        const std::size_t at = text.find(kPlace);
        if (at == std::string_view::npos) {
            sentence += text;
        } else {
            sentence += text.substr(0, at);
            // A context line of 0 means that no starting place is known. The sentence must still
            // read whole, so "从〔位置〕开始的引号" becomes "从这里开始的引号", where a known place gives "从第 3 行第 5
            // 列开始的引号".
            sentence += error.contextMark.line != 0 ? Place(error.contextMark) : "这里";
            sentence += text.substr(at + kPlace.size());
        }
    }
    // Converted before the original words are added, because those may quote the file and need
    // WordsAsGbk to survive characters that GBK lacks.
    Text out = Gbk(sentence);
    // The full problem is kept, not just the beginning that matched, so a name or other detail
    // after it is still shown.
    std::string words = error.problem;
    if (!error.context.empty()) {
        // The problem comes first and its context second, as in "could not find expected ':',
        // while scanning a simple key". With an empty context no comma is left hanging.
        words += ", " + error.context;
    }
    // A problem without an entry is labelled as libyaml's.
    const bool libyaml = found == nullptr || found->source == Source::Libyaml;
    const bool own = found != nullptr && found->source == Source::Own;
    // The program's own bounds get bare brackets, since neither library worded them.
    out += Gbk(libyaml ? "（libyaml：" : own ? "（" : "（SnakeYAML：");
    out += WordsAsGbk(words);
    out += Gbk("）");
    return out;
}

} // namespace mmg::check
