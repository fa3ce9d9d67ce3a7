#!/usr/bin/env python3
"""Checks that ctest runs every test of every GoogleTest program exactly once across its shards.

A program's ctest entries (NAME.0, NAME.1, ...) each run the program with a filter of their own
(--gtest_filter) and GoogleTest's sharding variables (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX). The
script reads those entries from ctest itself, asks each program for the tests a filter selects
(--gtest_list_tests, which ignores sharding), and applies the sharding the way GoogleTest does: it
numbers the tests the filter selects that are not disabled, in the listed order, and a shard takes
those whose number modulo the total is its index. Each enabled test must then fall to exactly one
entry, and each exact name in a filter that lists tests must name a test (a stale name in a list
of tests run apart would otherwise go unnoticed).

Usage: check-shards.py BUILD_DIR [CTEST]. Prints each fault and exits with 1 when there is one.
A program not built in BUILD_DIR (the ThreadSanitizer build has only some) is passed over with a
note.
"""
import json
import os
import re
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

SHARD_NAME = re.compile(r"^(\w+)\.(\d+)$")
FILTER_FLAG = "--gtest_filter="


def parse_listing(text):
    """The full names (Suite.Name) in --gtest_list_tests output, in order."""
    names = []
    suite = None
    for line in text.splitlines():
        if not line.strip() or line.startswith("["):
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        elif suite is not None:
            names.append(suite + line.split("#")[0].strip())
    return names


def is_disabled(name):
    suite, _, test = name.partition(".")
    return any(part.startswith("DISABLED_") or "/DISABLED_" in part for part in (suite, test))


def shard_selection(listed, total, index):
    """The tests a shard runs, given what its filter selects (in order) and its sharding."""
    enabled = [name for name in listed if not is_disabled(name)]
    if total is None:
        return enabled
    return [name for number, name in enumerate(enabled) if number % total == index]


def count_faults(program, everything, selections):
    """Faults of one program: selections maps each entry's name to the tests it runs."""
    faults = []
    runs = defaultdict(list)
    for entry, tests in selections.items():
        for name in tests:
            runs[name].append(entry)
    for name in everything:
        if is_disabled(name):
            continue
        if not runs.get(name):
            faults.append(f"{program}: {name} runs in no entry")
        elif len(runs[name]) > 1:
            faults.append(f"{program}: {name} runs in {len(runs[name])} entries ({', '.join(sorted(runs[name]))})")
    return faults


def stale_names(program, entry, test_filter, everything):
    """Exact names in a filter's positive part that name no test."""
    positive = test_filter.split("-", 1)[0]
    known = set(everything)
    return [f"{program}: {entry}'s filter names {pattern}, which is no test"
            for pattern in positive.split(":") if pattern and not any(c in pattern for c in "*?") and
            pattern not in known]


def entries_of(build_dir, ctest):
    """(name, command, environment) of each sharded ctest entry; the command is empty where ctest
    finds no program (one not built)."""
    shown = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True, capture_output=True, text=True)
    result = []
    for test in json.loads(shown.stdout).get("tests", []):
        command = test.get("command") or []
        if not SHARD_NAME.match(test["name"]):
            continue
        environment = {}
        for prop in test.get("properties", []):
            if prop.get("name") == "ENVIRONMENT":
                for pair in prop.get("value", []):
                    key, _, value = pair.partition("=")
                    environment[key] = value
        result.append((test["name"], command, environment))
    return result


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build_dir = sys.argv[1]
    ctest = sys.argv[2] if len(sys.argv) > 2 else "ctest"
    programs = defaultdict(list)
    not_built = set()
    for name, command, environment in entries_of(build_dir, ctest):
        if not command or not os.path.exists(command[0]):
            not_built.add(name.split(".")[0])
        elif os.path.basename(command[0]).startswith("test_"):
            filters = [argument[len(FILTER_FLAG):] for argument in command[1:] if argument.startswith(FILTER_FLAG)]
            test_filter = filters[-1] if filters else environment.get("GTEST_FILTER")
            programs[command[0]].append((name, test_filter, environment))
    for name in sorted(not_built):
        print(f"{name}: its program is not built here, its entries are not checked")

    # Each program's list of tests, and of the tests each filter selects, asked for side by side: a
    # whole-application program under the sanitizers takes a while to start.
    def listing(key):
        executable, test_filter = key
        arguments = [executable, "--gtest_list_tests"]
        if test_filter is not None:
            arguments.append(FILTER_FLAG + test_filter)
        environment = dict(os.environ)
        for variable in ("GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER"):
            environment.pop(variable, None)
        listed = subprocess.run(arguments, cwd=build_dir, env=environment, check=True, capture_output=True, text=True)
        return parse_listing(listed.stdout)

    keys = {(executable, None) for executable in programs}
    keys |= {(executable, test_filter) for executable, entries in programs.items() for _, test_filter, _ in entries}
    keys = sorted(keys, key=lambda key: (key[0], key[1] or ""))
    with ThreadPoolExecutor(max_workers=4) as pool:
        listings = dict(zip(keys, pool.map(listing, keys)))

    faults = []
    checked = 0
    for executable, entries in sorted(programs.items()):
        program = os.path.basename(executable)
        everything = listings[(executable, None)]
        selections = {}
        for name, test_filter, environment in entries:
            total = environment.get("GTEST_TOTAL_SHARDS")
            index = environment.get("GTEST_SHARD_INDEX")
            sharding = (int(total), int(index)) if total is not None and index is not None else (None, None)
            if sharding[0] is not None and not 0 <= sharding[1] < sharding[0]:
                faults.append(f"{program}: {name} has shard index {index} of {total}")
                continue
            selections[name] = shard_selection(listings[(executable, test_filter)], *sharding)
            if test_filter is not None:
                faults.extend(stale_names(program, name, test_filter, everything))
        faults.extend(count_faults(program, everything, selections))
        checked += 1
        print(f"{program}: {len(everything)} tests over {len(entries)} entries")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults in the shards of {checked} programs", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
