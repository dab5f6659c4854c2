// Arbitrary bytes into the check of one file, for each folder kind and either expected encoding,
// in both of the plugin's formats, and into the YAML layer under it, with every scalar of what it loads
// resolved: no crash, no hang, no leak, no undefined behaviour, and every finding placed where the file has a
// line.

#include "check/check_rules.h"
#include "check/folder_check.h"
#include "check/rule_table.h"
#include "check/yaml_tree.h"
#include "check_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::fuzz {
namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// Lines as YAML counts them: a CR, an LF, a CR LF, a NEL, LS or PS each end one (a CR LF is
// counted twice here, which only loosens the bound).
std::size_t LineBound(std::string_view bytes) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') ++lines;
        const std::string_view rest = bytes.substr(i);
        if (rest.starts_with("\xC2\x85") || rest.starts_with("\xE2\x80\xA8") ||
            rest.starts_with("\xE2\x80\xA9"))
            ++lines;
    }
    return lines;
}

void ResolveAll(const check::Node& node) {
    if (node.kind == check::NodeKind::Scalar) (void)check::ResolveScalar(node);
    for (const check::Node& item : node.items)
        ResolveAll(item);
    for (const check::KeyValue& entry : node.entries) {
        ResolveAll(entry.key);
        ResolveAll(entry.value);
    }
}

} // namespace
} // namespace mmg::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mmg;
    using fuzz::Check;
    const fuzz::CheckInput in = fuzz::ParseCheckInput({reinterpret_cast<const char*>(data), size});
    const std::string name = std::string(in.folder) + "/a.yml";
    // A line past the file's last is nowhere an administrator could look.
    const std::size_t lines = fuzz::LineBound(in.bytes);
    for (const PluginFormat plugin : {PluginFormat::Legacy, PluginFormat::Modern}) {
        const std::vector<check::Finding> findings =
            check::CheckFileBytes(in.bytes, in.kind, in.expected, name, plugin);
        // The names it defines and refers to, cross-referenced as in a folder of this one file.
        const std::vector<check::CheckedFile> folder = {
            {name, in.kind, check::CheckFileFacts(in.bytes, in.kind, in.expected, name, plugin)}};
        const std::vector<check::Finding> across = check::CrossReferenceFindings(folder, true);
        for (const std::vector<check::Finding>* some : {&findings, &across})
            for (const check::Finding& f : *some) {
                Check(f.file == name, "a finding names its file");
                Check(f.line <= lines, "a finding stands on a line of the file");
                Check(!f.text.empty(), "a finding says something");
                Check(f.level == check::RowOf(f.rule).level, "a finding has its rule's level");
            }
    }
    const check::YamlDocument document = check::LoadYaml(in.bytes);
    if (document.root) fuzz::ResolveAll(*document.root);
    if (document.error) Check(document.error->mark.line <= lines, "an error stands on a line of the file");
    return 0;
}
