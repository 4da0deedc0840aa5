#!/usr/bin/env python3
"""Lists the tests a test run skipped, each with the reason it gave.

    skipped_tests.py RESULTS.xml [--fail-missing]

RESULTS.xml is the JUnit file `ctest --output-junit` writes. With
--fail-missing it fails when a test skipped for want of a package or a
program: its reason says that something "is not installed" or "did not run",
or that there is no backend, viewer or tool for it. Other reasons name
something the machine lacks by nature (a second file system, a file
system flag) or a test that runs only as another test's child.
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

MISSING = re.compile(
    r"not installed|did not run|not found|missing|\bno \S+ (backend|viewer|tool)\b", re.IGNORECASE
)


def skip_reason(output):
    """The text the test gave after its "Skipped" line, on one line."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for following in lines[i + 1 :]:
                if not following.strip() or following.startswith("[  SKIPPED ]"):
                    break
                reason.append(following.strip())
            return " ".join(reason)
    return "(no reason given)"


def main(argv):
    if len(argv) < 2 or argv[2:] not in ([], ["--fail-missing"]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    skipped = []
    for case in ElementTree.parse(argv[1]).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        output = case.findtext("system-out") or ""
        skipped.append((case.get("name"), skip_reason(output)))
    if not skipped:
        print("No test skipped.")
        return 0
    print(f"{len(skipped)} tests skipped:")
    missing = []
    for name, reason in sorted(skipped):
        print(f"  {name}: {reason}")
        if MISSING.search(reason):
            missing.append(name)
    if "--fail-missing" in argv and missing:
        print(
            f"{len(missing)} tests skipped for a package or program that is not installed:",
            ", ".join(missing),
            file=sys.stderr,
        )
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
