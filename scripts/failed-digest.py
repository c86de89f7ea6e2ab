#!/usr/bin/env python3
"""Prints, for each test of the last CTest run that failed, the first lines of its first failure, so that the
end of a long run's output says why (the full output is above and in LastTest.log). The test's line itself
carries the gist, in case only the start of the digest is read."""
import re
import sys

LINES_PER_TEST = 8
END = "<end of output>"
FAILURE = re.compile(r": Failure$|failed after step|Segmentation fault|Aborted|terminate called|\*\*\*Exception|has not finished")


def sections(log):
    """Yields (test name, output lines) for every test in CTest's LastTest.log."""
    name, lines, inside = None, [], False
    for line in log:
        line = line.rstrip("\n")
        m = re.match(r"^\d+/\d+ Test: (\S+)$", line)
        if m:
            name, lines, inside = m.group(1), [], False
        elif inside and line == END:
            if name:
                yield name, lines
            inside = False
        elif line.startswith("Output:"):
            inside = True
        elif inside and not line.startswith("-----"):
            lines.append(line)


def first_failure(lines):
    for i, line in enumerate(lines):
        if FAILURE.search(line):
            return lines[max(0, i - 1):i + LINES_PER_TEST]
    return lines[-LINES_PER_TEST:]


def gist(failure):
    """The line of the failure that says most: the message after gtest's "Failed", or the failure line."""
    for i, line in enumerate(failure):
        if line.endswith(": Failure"):
            rest = [l for l in failure[i + 1:] if l.strip() and l.strip() != "Failed"]
            return rest[0] if rest else line
        if FAILURE.search(line):
            return line
    return failure[-1] if failure else "(its output was not found in LastTest.log)"


def main():
    log_path, failed_path = sys.argv[1], sys.argv[2]
    with open(failed_path, encoding="utf-8", errors="replace") as f:
        failed = {line.strip().split(":", 1)[1] for line in f if ":" in line}
    with open(log_path, encoding="utf-8", errors="replace") as f:
        outputs = {name: lines for name, lines in sections(f) if name in failed}
    print("== why each failed test failed (first failure) ==")
    for name in sorted(failed):
        failure = first_failure(outputs.get(name, []))
        print(f"-- {name}: {gist(failure)[:300]}")
        for line in failure:
            print(f"   {line[:300]}")


if __name__ == "__main__":
    main()
