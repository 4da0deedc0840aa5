"""Writes the compile commands clang-tidy reads: the build's own, for the
project's sources only (not the unity batches of the tests nor generated
files), without GCC's precompiled headers, which clang cannot read."""
import json
import os
import re
import sys

build_commands, tidy_commands, root = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
build_dir = os.path.realpath(os.path.dirname(build_commands))
kept = []
for entry in json.load(open(build_commands)):
    source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not source.startswith(root + os.sep) or source.startswith(build_dir + os.sep):
        continue
    if not source.endswith(".cpp") or os.path.relpath(source, root).split(os.sep)[0] == "tests":
        continue
    command = re.sub(r" -include \S+cmake_pch\.hxx", "", entry["command"])
    kept.append(dict(entry, command=command.replace(" -Winvalid-pch", "")))
os.makedirs(os.path.dirname(tidy_commands), exist_ok=True)
with open(tidy_commands, "w") as out:
    json.dump(kept, out, indent=1)
