#pragma once
// YAML files to hold two parsers against each other: hand-written files of the faults that
// administrators make, the fuzz seeds, and files mutated from them as those faults are made.

#include "core/files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mmg::test {

struct CorpusFile {
    std::string name; // what a report calls it: "faults/tab_indent", "seeds/fuzz_mobs_reader/seed2"
    std::string utf8; // the file's text, well-formed UTF-8 without a byte-order mark
};

// Monster, item and spawn files with one typical fault each, and the YAML every such file leans
// on (anchors, merges, every kind of scalar); a few are well-formed.
std::vector<CorpusFile> HandWrittenFaults();

// Every seed under the fuzz corpus folder, as UTF-8 (a GBK seed converted; one that is neither is
// left out, since the check stops such bytes before they reach the parser), the check's seeds
// without their first byte, which is no part of the file.
std::vector<CorpusFile> FuzzSeeds(const Path& corpusFolder);

// count files, each one to three edits away from one of the bases: a character deleted, inserted
// or swapped with its neighbour, ": ", a tab, a quote or "- " inserted, a line indented one more or
// one less. The same seed gives the same files; every file stays well-formed UTF-8.
std::vector<CorpusFile> Mutated(const std::vector<CorpusFile>& bases, std::size_t count, std::uint64_t seed);

} // namespace mmg::test
