#!/usr/bin/env python3
# Writes src/core/game_data_table.cpp: the game's materials, entity types and enchantments by
# version and the legacy numeric ids, from PrismarineJS minecraft-data 3.119.0 (MIT). The same
# package gives the same bytes, already as clang-format leaves them. Run from anywhere:
#   python3 scripts/gen-game-data.py            fetches the package with npm pack (npm on PATH)
#   python3 scripts/gen-game-data.py PACKAGE    an unpacked package folder, or its .tgz
#   ... --output FILE                           another file than the committed one ("-": stdout)
import argparse
import base64
import hashlib
import json
import pathlib
import re
import subprocess
import sys
import tarfile
import tempfile

PACKAGE = "minecraft-data"
VERSION = "3.119.0"
# The registry's dist.integrity of that version: a tarball from elsewhere must be the same bytes.
INTEGRITY = "sha512-RElo0o2RooEzpeQO+QEHzTmHVTgOdbbomGQYBmWIaU1pupEmAItQb+LpJyL2EDXmpKicOU4swtBVzwIWae5l5g=="

# One release of each minor line, oldest first; bit i of a version set is RELEASES[i].
RELEASES = ["1.7.10", "1.8.8", "1.9.4", "1.10.2", "1.11.2", "1.12.2", "1.13.2", "1.14.4", "1.15.2",
            "1.16.5", "1.17.1", "1.18.2", "1.19.4", "1.20.6", "1.21.4"]
KINDS = ["items", "blocks", "entities", "enchantments"]

# minecraft-data's 1.13.2 entities write the iron golem with a stray brace.
NAME_FIXES = {"iron_golem}": "iron_golem"}
GAME_NAME = re.compile(r"[a-z0-9_]+")

TREE = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = TREE / "src" / "core" / "game_data_table.cpp"


class Package:
    """The package's files by their path inside it ("minecraft-data/data/dataPaths.json")."""

    def __init__(self, path):
        path = pathlib.Path(path)
        if path.is_dir():
            self.read = lambda name: (path / name).read_bytes()
        else:
            self.read = self._tarball(path)
        meta = json.loads(self.read("package.json"))
        if meta.get("name") != PACKAGE or meta.get("version") != VERSION:
            raise SystemExit("%s is %s %s, not %s %s" % (path, meta.get("name"), meta.get("version"),
                                                          PACKAGE, VERSION))

    @staticmethod
    def _tarball(path):
        data = path.read_bytes()
        if "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode() != INTEGRITY:
            raise SystemExit("%s is not the registry's %s-%s.tgz" % (path, PACKAGE, VERSION))
        # One pass over the archive for the few JSON files used; the whole package is half a gigabyte.
        wanted = re.compile(r"package/(package\.json|minecraft-data/data/(dataPaths|pc/.*/("
                            + "|".join(KINDS) + r"|version|legacy))\.json)")
        files = {}
        with tarfile.open(path, "r:gz") as tar:
            for member in tar:
                if member.isfile() and wanted.fullmatch(member.name):
                    files[member.name[len("package/"):]] = tar.extractfile(member).read()
        return lambda name: files[name]

    def json(self, name):
        return json.loads(self.read("minecraft-data/data/" + name))


def fetch(folder):
    try:
        subprocess.run(["npm", "pack", "--silent", "%s@%s" % (PACKAGE, VERSION)], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit("npm pack %s@%s: %s (or name an unpacked package)" % (PACKAGE, VERSION, e))
    return pathlib.Path(folder) / ("%s-%s.tgz" % (PACKAGE, VERSION))


def data_folders(package, release):
    """The folders of release's files by kind; 1.7.10 and 1.8.8 stand under their minor line."""
    paths = package.json("dataPaths.json")["pc"]
    for key in (release, release.rsplit(".", 1)[0]):
        entry = paths.get(key)
        if entry and package.json(entry["version"] + "/version.json")["minecraftVersion"] == release:
            missing = [kind for kind in KINDS if kind not in entry]
            if missing:
                raise SystemExit("minecraft-data has no %s for %s" % (", ".join(missing), release))
            return entry
    raise SystemExit("minecraft-data has no data for %s" % release)


def game_names(rows, where):
    names = set()
    for row in rows:
        name = NAME_FIXES.get(row["name"], row["name"])
        # Labels with a space ("Fishing Hook") are minecraft-data's, not ids the game takes.
        if " " in name:
            continue
        # Before 1.11 entity ids are written "PigZombie": the lookups compare without case anyway.
        name = name.lower()
        if not GAME_NAME.fullmatch(name):
            raise SystemExit("%s: %r is no game name" % (where, row["name"]))
        names.add(name)
    return names


def where_from(folders):
    """Where one version's files are: "pc/1.16.2, enchantments pc/1.16.4"."""
    used = [folders[kind] for kind in KINDS]
    most = max(sorted(set(used)), key=used.count)
    return ", ".join([most] + ["%s %s" % (kind, folders[kind]) for kind in KINDS if folders[kind] != most])


def tables(package):
    versions = {"materials": {}, "entities": {}, "enchantments": {}}
    where = []
    for bit, release in enumerate(RELEASES):
        folders = data_folders(package, release)
        where.append(where_from(folders))
        of_kind = {kind: game_names(package.json("%s/%s.json" % (folders[kind], kind)),
                                    "%s/%s.json" % (folders[kind], kind)) for kind in KINDS}
        for table, names in (("materials", of_kind["items"] | of_kind["blocks"]),
                             ("entities", of_kind["entities"]), ("enchantments", of_kind["enchantments"])):
            for name in names:
                versions[table][name] = versions[table].get(name, 0) | 1 << bit

    legacy = package.json("pc/common/legacy.json")
    # An item's name where the item table has one ("145:1" is the chipped anvil, not the block's
    # anvil facing west), the block's otherwise, without the block state.
    material = {}
    for kind in ("blocks", "items"):
        for key, name in legacy[kind].items():
            id_text, data_text = key.split(":")
            name = name.removeprefix("minecraft:").split("[")[0]
            if not (GAME_NAME.fullmatch(name) and 0 <= int(id_text) <= 65535 and 0 <= int(data_text) <= 255):
                raise SystemExit("legacy.json: %r -> %r" % (key, legacy[kind][key]))
            material[(int(id_text), int(data_text))] = name.upper()
    return versions, material, where


def cpp(versions, material, where):
    out = ["// Generated by scripts/gen-game-data.py from %s %s (PrismarineJS, MIT): do not edit,"
           % (PACKAGE, VERSION),
           "// run the script again. Each table is sorted by its key, for a binary search.",
           "",
           '#include "core/game_data_table.h"',
           "",
           "namespace mmg::game::detail {",
           "",
           "namespace {",
           "",
           "constexpr std::string_view kVersions[] = {"]
    # A trailing comment keeps one version a line, which clang-format would otherwise pack.
    width = max(len(release) for release in RELEASES) + 3
    out += ['    %-*s // %s' % (width, '"%s",' % release, folders) for release, folders in zip(RELEASES, where)]
    out.append("};")
    for array, table in (("kMaterials", "materials"), ("kEntityTypes", "entities"),
                         ("kEnchantments", "enchantments")):
        out += ["", "constexpr NameVersions %s[] = {" % array]
        out += ['    {"%s", 0x%04x},' % (name, bits) for name, bits in sorted(versions[table].items())]
        out.append("};")
    # Block states make runs of data values with one name ("17:12" to "17:15" are all oak wood).
    runs = []
    for (id_, data), name in sorted(material.items()):
        if runs and runs[-1][0] == id_ and runs[-1][2] == data - 1 and runs[-1][3] == name:
            runs[-1][2] = data
        else:
            runs.append([id_, data, data, name])
    out += ["", "constexpr LegacyRun kLegacy[] = {"]
    out += ['    {%d, %d, %d, "%s"},' % tuple(run) for run in runs]
    out += ["};",
            "",
            "} // namespace",
            ""]
    for kind, function, array in (("std::string_view", "VersionRows", "kVersions"),
                                  ("NameVersions", "MaterialRows", "kMaterials"),
                                  ("NameVersions", "EntityTypeRows", "kEntityTypes"),
                                  ("NameVersions", "EnchantmentRows", "kEnchantments"),
                                  ("LegacyRun", "LegacyRuns", "kLegacy")):
        out += ["std::span<const %s> %s() {" % (kind, function), "    return %s;" % array, "}", ""]
    out += ["} // namespace mmg::game::detail", ""]
    return "\n".join(out).encode()


def main():
    parser = argparse.ArgumentParser(description="Writes %s from %s %s." % (OUTPUT.name, PACKAGE, VERSION))
    parser.add_argument("package", nargs="?",
                        help="an unpacked package folder or its .tgz (default: fetched with npm pack)")
    parser.add_argument("--output", default=str(OUTPUT), help='the file to write, "-" for stdout')
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        package = Package(args.package if args.package else fetch(folder))
        text = cpp(*tables(package))
    if args.output == "-":
        sys.stdout.buffer.write(text)
    else:
        pathlib.Path(args.output).write_bytes(text)


if __name__ == "__main__":
    main()
