#!/usr/bin/env bash
# Writes a large definition database for the database benchmarks: the bundled .gdb files in the
# order the game loads them, copied again and again until the size is reached, into files of about
# a megabyte each (a sub-database holds at most 65,536 entries). Every copy renames each entry with
# a suffix of its own (and every value that names an entry, so that bases and lists stay within
# the copy): all names are unique, as in a real database.
# Usage: bench/make-large-database.sh FOLDER [MEGABYTES]   (50 MB when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:?usage: $0 FOLDER [MEGABYTES]}
megabytes=${2:-50}

# The load order: the files the index names, then every other .gdb file by name (byte order).
database=Assets/Database
mapfile -t indexed < <(grep -v '^[[:space:]]*//' "$database/database.dbl" | awk 'NF { print $1 }')
files=()
for name in "${indexed[@]}"; do files+=("$database/$name"); done
while IFS= read -r path; do
  name=$(basename "$path")
  [[ " ${indexed[*]} " == *" $name "* ]] || files+=("$path")
done < <(LC_ALL=C ls "$database"/*.gdb)

mkdir -p "$output"
rm -f "$output"/large-*.gdb
LC_ALL=C awk -v limit=$((megabytes * 1024 * 1024)) -v folder="$output" '
  function unquoted(token) { return token ~ /^".*"$/ ? substr(token, 2, length(token) - 2) : token }
  function renamed(token,    bare) {
    bare = unquoted(token)
    if (!(bare in names)) return token
    return token ~ /^"/ ? "\"" bare "_" copy "\"" : bare "_" copy
  }
  # First pass: every line but empty ones, and the entry names (the first word of each line
  # outside braces). Comments stay, as they are part of what the loader reads through.
  FNR == 1 { depth = 0 }
  {
    line = $0; sub(/^[ \t]+/, "", line); sub(/[ \t\r]+$/, "", line)
    if (line == "") next
    kind[++count] = line ~ /^\/\// ? "comment" : line ~ /^\{/ ? "{" : line ~ /^\}/ ? "}" : depth == 0 ? "name" : "key"
    if (kind[count] == "{") depth++
    if (kind[count] == "}") depth--
    if (kind[count] == "name") names[$1] = 1
    lines[count] = line
  }
  END {
    written = 0
    part = 0
    file = sprintf("%s/large-%04d.gdb", folder, part++)
    for (copy = 1; written < limit; copy++)
      for (i = 1; i <= count; i++) {
        # A new file of about a megabyte starts at an entry name.
        if (kind[i] == "name" && written >= part * 1048576) {
          close(file)
          file = sprintf("%s/large-%04d.gdb", folder, part++)
        }
        text = lines[i]
        n = split(text, word, /[ \t]+/)
        if (kind[i] == "name") {
          text = renamed(word[1])
          for (k = 2; k <= n; k++) text = text " " renamed(word[k])
        } else if (kind[i] == "key") {
          # A key and one value that names an entry: the value follows the copy.
          if (n == 2) text = "\t" word[1] "\t" renamed(word[2]); else text = "\t" text
        }
        print text > file
        written += length(text) + 1
      }
  }
' "${files[@]}"
echo "$output: $(ls "$output"/large-*.gdb | wc -l) files, $(cat "$output"/large-*.gdb | wc -c) bytes"
