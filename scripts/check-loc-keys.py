#!/usr/bin/env python3
"""Every translation key the program's code names literally has an English text.

A key without a text reaches the player as its bare name ("BagIsFull"), so each key the sources
pass to makeLocKey, and each "$$Key$$" token in their string literals, must be a key of a file in
Assets/Loc/English. Keys the code builds from parts (a prefix and a name) are not seen here.
Exits 1 and lists the keys without a text.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_FOLDERS = ["app", "client", "core", "definitions", "graphics", "model", "net", "platform", "server",
                  "sound", "ui", "world"]
# Tokens that are filled by the code, not by the translation tables: the language folder of a path,
# an enumeration value's own name, and the hot key of an action.
FILLED_BY_CODE = {"lang", "name", "use"}

LOC_KEY = re.compile(r'makeLocKey\(\s*"([A-Za-z0-9_]+)"\s*[,)]')
TOKEN = re.compile(r'\$\$([A-Za-z0-9_]+)\$\$')
TEXT_KEY = re.compile(r'^([A-Za-z0-9_]+)\s')


def named_keys():
    keys = {}
    for folder in SOURCE_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for pattern in (LOC_KEY, TOKEN):
                for match in pattern.finditer(text):
                    keys.setdefault(match.group(1), str(path.relative_to(ROOT)))
    return keys


def english_keys():
    keys = set()
    for path in (ROOT / "Assets" / "Loc" / "English").glob("*.trn"):
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            match = TEXT_KEY.match(line)
            if match:
                keys.add(match.group(1))
    return keys


def main():
    have = english_keys()
    missing = sorted((key, where) for key, where in named_keys().items()
                     if key not in have and key not in FILLED_BY_CODE)
    for key, where in missing:
        print(f"{where}: the key {key} has no English text")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
