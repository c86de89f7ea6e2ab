#!/usr/bin/env python3
"""Prints, for each test of the last CTest run that failed, the first lines of its first failure, so that the
end of a long run's output says why (the full output is above and in LastTest.log)."""
import re
import sys

LINES_PER_TEST = 8


def sections(log):
    """Yields (test name, output lines) for every test in CTest's LastTest.log."""
    name, lines, inside = None, [], False
    for line in log:
        line = line.rstrip("\n")
        m = re.match(r"^\d+/\d+ Test: (\S+)$", line)
        if m:
            name, lines, inside = m.group(1), [], False
        elif line.startswith("Output:"):
            inside = True
        elif line == "<end of output>":
            if name:
                yield name, lines
            inside = False
        elif inside and not line.startswith("-----"):
            lines.append(line)


def first_failure(lines):
    for i, line in enumerate(lines):
        if re.search(r": Failure$|Segmentation fault|Aborted|terminate called|\*\*\*Exception|stalled", line):
            return lines[max(0, i - 1):i + LINES_PER_TEST]
    return lines[-LINES_PER_TEST:]


def main():
    log_path, failed_path = sys.argv[1], sys.argv[2]
    with open(failed_path, encoding="utf-8", errors="replace") as f:
        failed = {line.strip().split(":", 1)[1] for line in f if ":" in line}
    with open(log_path, encoding="utf-8", errors="replace") as f:
        outputs = {name: lines for name, lines in sections(f) if name in failed}
    print("== why each failed test failed (first failure) ==")
    for name in sorted(failed):
        print(f"-- {name}")
        for line in first_failure(outputs.get(name, [])):
            print(f"   {line[:300]}")


if __name__ == "__main__":
    main()
