#pragma once
// How one fuzz input of the folder check becomes its arguments: the first byte chooses the folder
// kind and the expected encoding, the rest is the file's bytes. Every byte string is an input.

#include "check/folder_check.h"

#include <string>
#include <string_view>

namespace mmg::fuzz {

constexpr check::FolderKind kCheckKinds[] = {check::FolderKind::Mobs, check::FolderKind::Items,
                                             check::FolderKind::RandomSpawns, check::FolderKind::DropTables,
                                             check::FolderKind::Skills};
constexpr const char* kCheckFolders[] = {"Mobs", "Items", "RandomSpawns", "DropTables", "Skills"};

struct CheckInput {
    check::FolderKind kind = check::FolderKind::Mobs;
    const char* folder = "Mobs";
    FileEncoding expected = FileEncoding::Gbk;
    std::string_view bytes;
};

inline CheckInput ParseCheckInput(std::string_view data) {
    CheckInput in;
    if (data.empty()) return in;
    const unsigned choice = static_cast<unsigned char>(data[0]) % 10;
    in.kind = kCheckKinds[choice / 2];
    in.folder = kCheckFolders[choice / 2];
    in.expected = choice % 2 == 0 ? FileEncoding::Gbk : FileEncoding::Utf8;
    in.bytes = data.substr(1);
    return in;
}

inline std::string EncodeCheckInput(int kindIndex, FileEncoding expected, std::string_view bytes) {
    const char choice = static_cast<char>(kindIndex * 2 + (expected == FileEncoding::Utf8 ? 1 : 0));
    return choice + std::string(bytes);
}

} // namespace mmg::fuzz
