#!/usr/bin/env python3
"""Times the real programs from outside, as a site waits for them, each beside its anchor.

Each run starts a built program (Tavolen3, Delvane) offscreen under a UI script, in a fresh folder made
from share/ with a database this script builds (Tavolen3Data.mdb, realistic Fittest and People rows in
random order). The moments a run waits for are read from the program's own echo of its script on
stderr ("[ui] dialog 192 ...", "[ui] message ..."), each stamped as it arrives; peak memory is the
"Maximum resident set size" of /usr/bin/time -v. The anchors (a raw SQLite walk, a plain toolkit list,
the sqlite3 tool) run in the same rounds, program and anchor in random order, and each figure is the
median of the rounds.

    python3 bench/outside.py                      # every case at its full sizes, 5 rounds
    python3 bench/outside.py --quick              # small sizes, a couple of minutes
    python3 bench/outside.py --cases startup,dupes --sizes 100000 --rounds 7
    python3 bench/outside.py --smoke              # each case's script once at tiny sizes (ctest)
"""
import argparse
import os
import random
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The fit-test name list as the start-up and the Fit Test Data dialog show it: newest test first,
# "LAST, FIRST, ID, mm/dd/yyyy, DESCRIPT, TESTTIME".
NAME_LIST_SQL = ("SELECT LASTNAME || ', ' || FIRSTNAME || ', ' || IDNUMBER || ', ' || strftime('%m/%d/%Y', TESTDATE)"
                 " || ', ' || DESCRIPT || ', ' || TESTTIME FROM Fittest"
                 " ORDER BY TESTDATE DESC, LASTNAME DESC, FIRSTNAME DESC, IDNUMBER DESC")
PEOPLE_LIST_SQL = ("SELECT LASTNAME || ', ' || FIRSTNAME || ', ' || IDNUMBER FROM People"
                   " ORDER BY LASTNAME, FIRSTNAME, IDNUMBER")
DUPLICATE_KEYS = "LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, DESCRIPT, TESTTIME, PROTOCOL"
REPORT_NAME = "Next Due Report[1 Record/Line]"
REPORT_SQL = "SELECT DUEDATE, FIRSTNAME, LASTNAME, IDNUMBER, COMPANY, LOCATION FROM Fittest"
PAGES = 10  # page downs in the record editor
NAN = float("nan")  # the peak memory of an anchor run in this process

# ---------------------------------------------------------------------------------------------------
# The databases

WORDS = ["NORTHWIND", "HALF", "FULL FACE", "MEDIUM", "SMALL", "LARGE", "P100", "N95", "ELASTOMERIC", "BUILDING",
         "NIGHT", "SHIFT", "QNFT", "NORTH", "SOUTH", "PLANT", "LAB", "WELDING", "PAINT", "MAINTENANCE"]
SYLLABLES = ["AN", "BER", "CO", "DAL", "EN", "FOR", "GAR", "HAN", "IS", "JO", "KEL", "LI", "MAR", "NOR", "O", "PET",
             "QUIN", "RO", "SAN", "TOR", "UL", "VAN", "WIL", "XU", "YA", "ZE"]


def text(rng, width, low=3, high=20):
    value = ""
    while len(value) < rng.randint(low, high):
        value += (" " if value else "") + rng.choice(WORDS)
    return value[:width]


def name(rng, width):
    return "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4)))[:width]


def columns(db, table):
    """(name, width) of each column of the table, as the template declares them (a date: 19)."""
    result = []
    for _, column, declared, *_ in db.execute(f"PRAGMA table_info({table})"):
        width = re.search(r"\((\d+)\)", declared)
        result.append((column, int(width.group(1)) if width else 19))
    return result


def person_row(rng, cols, n):
    values = {"LASTNAME": name(rng, 25), "FIRSTNAME": name(rng, 25), "IDNUMBER": f"{n:09d}"}
    return [values.get(c, text(rng, w)) for c, w in cols], values


def fittest_value(rng, column, width, test_day, person):
    if column in person:
        return person[column]
    if column == "TESTDATE":
        return time.strftime("%Y-%m-%d 00:00:00", time.gmtime(test_day * 86400))
    if column == "DUEDATE":
        return time.strftime("%Y-%m-%d 00:00:00", time.gmtime((test_day + 365) * 86400))
    if column == "TESTTIME":
        return f"{rng.randint(6, 18):02d}:{rng.randint(0, 59):02d}"
    if width == 1:
        return rng.choice("YYYYYN")
    if width in (6, 15) or column == "PERIOD":
        return str(rng.randint(1, 99)) if width == 2 else f"{rng.uniform(1, 9999):.1f}"[:width]
    return text(rng, width)


def build_database(path, tests, people, copies=False):
    """A copy of the template database with that many people and tests (every Fittest column filled,
    test dates over ten years, rows in random order); with copies, a tenth of the tests replaced by
    copies of another tenth. Built from a base of at most 100,000 tests, repeated under other last
    names."""
    shutil.copyfile(os.path.join(SOURCE, "share", "Tavolen3Data.mdb"), path)
    rng = random.Random(tests * 31 + people)
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=OFF")
    db.execute("PRAGMA synchronous=OFF")
    people_cols, fittest_cols = columns(db, "People"), columns(db, "Fittest")
    persons = []
    for n in range(people):
        row, key = person_row(rng, people_cols, n)
        persons.append(dict(key, COMPANY=row[3], LOCATION=row[4]))
        db.execute(f"INSERT INTO People VALUES ({','.join('?' * len(row))})", row)
    first_day = 16801  # 2016-01-01
    base = min(tests, 100000)
    for n in range(base):
        person = persons[rng.randrange(people)] if persons else {}
        day = first_day + rng.randrange(3650)
        row = [fittest_value(rng, c, w, day, person) for c, w in fittest_cols]
        db.execute(f"INSERT INTO Fittest VALUES ({','.join('?' * len(row))})", row)
    for generation in range(1, (tests + base - 1) // base if base else 0):
        db.execute(f"INSERT INTO Fittest SELECT * FROM Fittest WHERE rowid <= {min(base, tests - generation * base)}")
        db.execute(f"UPDATE Fittest SET LASTNAME = substr(LASTNAME, 1, 21) || 'G{generation}'"
                   f" WHERE rowid > {generation * base}")
    if copies:
        db.execute("DELETE FROM Fittest WHERE rowid % 10 = 5")
        db.execute("INSERT INTO Fittest SELECT * FROM Fittest WHERE rowid % 10 = 0")
    db.execute("CREATE TEMP TABLE Shuffled AS SELECT * FROM Fittest ORDER BY random()")
    db.execute("DELETE FROM Fittest")
    db.execute("INSERT INTO Fittest SELECT * FROM temp.Shuffled")
    db.commit()
    db.execute("DROP TABLE temp.Shuffled")
    db.execute("VACUUM")
    db.close()


def database(cache, tests, people, copies=False):
    path = os.path.join(cache, f"{'dupes' if copies else 'tests'}-{tests}-{people}.mdb")
    if not os.path.exists(path):
        started = time.monotonic()
        build_database(path + ".work", tests, people, copies)
        os.rename(path + ".work", path)
        log(f"built {os.path.basename(path)} in {time.monotonic() - started:.0f} s")
    return path


# ---------------------------------------------------------------------------------------------------
# Runs

def log(line):
    print(line, file=sys.stderr, flush=True)


def peak_mb(time_output):
    with open(time_output) as report:
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report.read())
    return int(found.group(1)) / 1024 if found else NAN


def fresh_folder(work, db):
    """A run folder as a site has it: the shipped files, the database under its default name."""
    folder = os.path.join(work, "run")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(os.path.join(SOURCE, "share"), folder)
    shutil.copyfile(db, os.path.join(folder, "Tavolen3Data.mdb"))
    os.sync()  # the copy written out before the clock starts, as the anchor's file is
    return folder


def run_program(args, work, program, folder, script, expect_status=0, arguments=()):
    """Runs the program in the folder under the script; returns the lines of its stderr, each with the
    time it arrived (s from the start), its whole wall-clock time and its peak memory."""
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as out:
        out.write(script)
    # No instrument: the serial ports are looked for in an empty folder and the network one on a
    # loopback port nobody serves (no other program's port is touched), and the links give up at once.
    ports = os.path.join(work, "ports")
    os.makedirs(ports, exist_ok=True)
    env = dict(os.environ, TAVOLEN_UI_SCRIPT=script_path, QT_QPA_PLATFORM="offscreen", TAVOLEN_COM_DIR=ports,
               TAVOLEN_AMBRIX_ADDRESS="127.0.0.1", TAVOLEN_AMBRIX_PORT="9", TAVOLEN_IO_TIME_SCALE="0.01")
    report = os.path.join(work, "time.txt")
    started = time.monotonic()
    process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report, os.path.join(args.build, program),
                                *arguments], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = [(time.monotonic() - started, line.rstrip("\n")) for line in process.stderr]
    status = process.wait()
    elapsed = time.monotonic() - started
    if status != expect_status or any("TAVOLEN_UI_SCRIPT" in line and expect_status == 0 for _, line in lines):
        raise RuntimeError(f"{program} ended with {status} (expected {expect_status}):\n" +
                           "\n".join(line for _, line in lines[-15:]))
    return lines, elapsed, peak_mb(report)


def between(lines, start, end):
    """The time from the last line matching start before the first line matching end to that line."""
    begun = None
    for stamp, line in lines:
        if re.search(end, line) and begun is not None:
            return stamp - begun
        if re.search(start, line):
            begun = stamp
    raise RuntimeError(f"no '{start}' before '{end}' in:\n" + "\n".join(line for _, line in lines[-15:]))


def run_anchor(work, command, output=None, inner=False):
    """Runs an anchor process; returns its wall-clock time (with inner, the seconds it writes itself on
    its first line) and its peak memory."""
    report = os.path.join(work, "time.txt")
    started = time.monotonic()
    with open(output or os.path.join(work, "anchor.out"), "w") as out:
        status = subprocess.run(["/usr/bin/time", "-v", "-o", report] + command, stdout=out,
                                stderr=subprocess.PIPE, text=True)
        os.fsync(out.fileno())
    elapsed = time.monotonic() - started
    if status.returncode not in (0, 3):
        raise RuntimeError(f"anchor {command[:2]} ended with {status.returncode}: {status.stderr[-500:]}")
    if inner:
        with open(os.path.join(work, "anchor.out")) as out:
            elapsed = float(out.readline())
    return elapsed, peak_mb(report)


def query_anchor(db, *statements):
    """Raw SQLite in this process: a connection opened, each statement stepped to its end, closed."""
    started = time.monotonic()
    connection = sqlite3.connect(f"file:{db}?mode=ro", uri=True)
    for statement in statements:
        connection.execute(statement).fetchall()
    connection.close()
    return time.monotonic() - started


# ---------------------------------------------------------------------------------------------------
# The cases: each gives the program's run and its anchor's, both returning {figure: seconds}, peak MB.

START = """dialog 237
  click 1159
dialog 192
  click 1129
"""
TO_MAIN_LOOP = START + """message "Perform Daily Checks?" answer IDNO
optional dialog 25
  click 1123
optional dialog 25
  click 1123
dialog 14
  click 1123
"""
EXIT = """command 57665
message "Exit Tavolen Application?" answer IDYES
"""


class Case:
    def __init__(self, args, work, cache, size):
        self.args, self.work, self.cache, self.size = args, work, cache, size

    def db(self):
        return database(self.cache, self.size, max(1, min(20000, self.size // 5)))


class Startup(Case):
    """"Select Active Database" OK to "Perform Daily Checks?"; the script expects no more, so the box
    ends the program."""
    name = "startup"

    def db(self):
        # The same people at every size, so that only the tests stored differ.
        return database(self.cache, self.size, 40 if self.args.smoke else 20000)

    def program(self):
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), START, 3)
        return {"start-up": between(lines, r"\[ui\] dialog 192", "Perform Daily Checks")}, peak

    def anchor(self):
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "walk", self.db(), NAME_LIST_SQL], inner=True)
        return {"start-up": elapsed}, peak


class PersonStep(Case):
    """The fit-test wizard's person step (its sorted list of every person) after the start-up."""
    name = "person"

    def db(self):
        return database(self.cache, self.size * 5, self.size)

    def program(self):
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()),
                                  TO_MAIN_LOOP + EXIT)
        return {"person step": between(lines, r"\[ui\] (message|dialog 25)", r"\[ui\] dialog 14")}, peak

    def anchor(self):
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "list", self.db(), PEOPLE_LIST_SQL], inner=True)
        return {"person step": elapsed}, peak


class FitTestData(Case):
    """Database > Edit > Fit Test Data: the command to its dialog shown with the list of tests."""
    name = "fittestdata"

    def program(self):
        script = TO_MAIN_LOOP + "command 847\ndialog 45\n  click 1123\n" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        return {"Fit Test Data": between(lines, r"\[ui\] command 847", r"\[ui\] dialog 45")}, peak

    def anchor(self):
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "list", self.db(), NAME_LIST_SQL], inner=True)
        return {"Fit Test Data": elapsed}, peak


class Duplicates(Case):
    """Tavolen3 -DelDuplicates with its window on a file of which a tenth of the tests are copies,
    against what it must do at least: a compaction, one DELETE of the same rows, a compaction."""
    name = "dupes"

    def db(self):
        return database(self.cache, self.size, max(1, min(20000, self.size // 5)), copies=True)

    def work_copy(self):
        path = os.path.join(self.work, "Dupes.mdb")
        shutil.copyfile(self.db(), path)
        os.sync()
        return path

    def program(self):
        folder = fresh_folder(self.work, self.db())
        path = self.work_copy()
        with open(os.path.join(folder, "Tavolen.ini"), "w") as ini:
            ini.write(f"[DbUtils]\r\nConvMDBfileName={path}\r\n")
        _, elapsed, peak = run_program(self.args, self.work, "Tavolen3", folder,
                                       "# the removal shows its window and asks nothing\n",
                                       arguments=["-DelDuplicates"])
        self.check(path)
        return {"removal": elapsed}, peak

    def anchor(self):
        path = self.work_copy()
        elapsed, peak = run_anchor(self.work, ["sqlite3", path, "VACUUM", f"DELETE FROM Fittest WHERE rowid NOT IN"
                                               f" (SELECT min(rowid) FROM Fittest GROUP BY {DUPLICATE_KEYS})", "VACUUM"])
        self.check(path)
        return {"removal": elapsed}, peak

    def check(self, path):
        with sqlite3.connect(path) as db:
            left = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0]
        if left != self.size - self.size // 10:
            raise RuntimeError(f"{left} tests left of {self.size}, expected {self.size - self.size // 10}")


class CsvExport(Case):
    """Database > Export > CSV of the Fittest table: Export to the box that says it is done."""
    name = "csv"

    def program(self):
        script = TO_MAIN_LOOP + """command 356
dialog 33
  select 667 Fittest
  click 1125
  click 1123
message "Database table was successfully exported to CSV file" answer IDOK
""" + EXIT
        folder = fresh_folder(self.work, self.db())
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", folder, script)
        self.check(os.path.join(folder, "Tavolen3Data_Fittest.csv"))
        return {"export": between(lines, r"\[ui\] dialog 33", r"\[ui\] message \"Database table was")}, peak

    def anchor(self):
        output = os.path.join(self.work, "anchor.csv")
        elapsed, peak = run_anchor(self.work, ["sqlite3", "-csv", "-header", self.db(), "SELECT * FROM Fittest"],
                                   output)
        self.check(output)
        return {"export": elapsed}, peak

    def check(self, path):
        with open(path, "rb") as out:
            lines = sum(chunk.count(b"\n") for chunk in iter(lambda: out.read(1 << 20), b""))
        if lines < self.size + 1:
            raise RuntimeError(f"{path}: {lines} lines for {self.size} tests")
        os.remove(path)


class RecordEditor(Case):
    """Delvane opening the Fittest table (its select dialog's Open to the first key line), then page
    downs (each from its key line to the next line)."""
    name = "delvane"

    def program(self):
        folder = fresh_folder(self.work, self.db())
        script = f"""file {os.path.join(folder, "Tavolen3Data.mdb")}
dialog 9
  click 1008
  select 1011 Fittest
  click 1013
""" + "keys {PageDown}\n" * PAGES + "command 57665\n"
        lines, _, peak = run_program(self.args, self.work, "Delvane", folder, script)
        keys = [stamp for stamp, line in lines if re.search(r"\[ui\] (keys|command 57665)", line)]
        return {"open": between(lines, r"\[ui\] dialog 9", r"\[ui\] keys"),
                "page down": statistics.median(b - a for a, b in zip(keys, keys[1:]))}, peak

    def anchor(self):
        page = random.randrange(max(1, self.size - 33))
        return {"open": query_anchor(self.db(), "SELECT COUNT(*) FROM Fittest"),
                "page down": query_anchor(self.db(), f"SELECT * FROM Fittest WHERE rowid > {page} LIMIT 33")}, NAN


class Report(Case):
    """Report > Select Report > View of a report of every test: View to the window shown with its first
    page. The anchor counts the report twice, as the Report dialog and the report window each count it,
    and shows the first 40 rows in a plain toolkit table."""
    name = "report"

    def program(self):
        script = TO_MAIN_LOOP + f"""command 1131
dialog 8
  select 1033 "{REPORT_NAME}"
  click 1037
close-child
dialog 8
  click 1123
""" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        return {"first page": between(lines, r"\[ui\] dialog 8", r"\[ui\] close-child")}, peak

    def anchor(self):
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "report", self.db(), REPORT_SQL], inner=True)
        return {"first page": elapsed}, peak


CASES = {c.name: c for c in (Startup, PersonStep, FitTestData, Duplicates, CsvExport, RecordEditor, Report)}
FULL = {"startup": [0, 100000, 1000000], "person": [20000], "fittestdata": [100000, 1000000],
        "dupes": [100000, 1000000], "csv": [1000000], "delvane": [1000000], "report": [1000000]}
QUICK = {"startup": [0, 10000], "person": [2000], "fittestdata": [10000], "dupes": [10000], "csv": [10000],
         "delvane": [10000], "report": [10000]}
SMOKE = {name: [200] for name in CASES} | {"startup": [0, 200], "person": [40]}


def measure(case, rounds):
    """Program and anchor in random order each round; the medians of each figure, the peaks and the load."""
    figures = {"program": {}, "anchor": {}}
    peaks = {"program": [], "anchor": []}
    loads = []
    for _ in range(rounds):
        for side in random.sample(["program", "anchor"], 2):
            loads.append(os.getloadavg()[0])
            result, peak = getattr(case, side)()
            peaks[side].append(peak)
            for figure, seconds in result.items():
                figures[side].setdefault(figure, []).append(seconds)
    return ([(figure, statistics.median(values), statistics.median(figures["anchor"][figure]))
             for figure, values in figures["program"].items()],
            max(peaks["program"]), max((p for p in peaks["anchor"] if p == p), default=NAN), min(loads), max(loads))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"), help="the build folder")
    parser.add_argument("--anchor", help="the anchor program (default: BUILD/bench/bench_outside_anchor)")
    parser.add_argument("--cases", default=",".join(CASES), help="comma-separated: " + ",".join(CASES))
    parser.add_argument("--sizes", help="comma-separated sizes for every case chosen (tests; people for 'person')")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of program and anchor (median)")
    parser.add_argument("--quick", action="store_true", help="small sizes")
    parser.add_argument("--smoke", action="store_true", help="each case once at tiny sizes: checks the scripts")
    parser.add_argument("--cache", help="folder of the built databases, kept between runs (default: a temporary one)")
    args = parser.parse_args()
    os.environ["QT_QPA_PLATFORM"] = "offscreen"  # the anchors' windows too
    args.anchor = args.anchor or os.path.join(args.build, "bench", "bench_outside_anchor")
    sizes = SMOKE if args.smoke else QUICK if args.quick else FULL
    rounds = 1 if args.smoke else args.rounds
    work = tempfile.mkdtemp(prefix="tavolen-outside-")
    cache = args.cache or os.path.join(work, "databases")
    os.makedirs(cache, exist_ok=True)
    try:
        rows = []
        for name in args.cases.split(","):
            for size in [int(s) for s in args.sizes.split(",")] if args.sizes else sizes[name]:
                log(f"{name} at {size} ...")
                results, peak, anchor_peak, low, high = measure(CASES[name](args, work, cache, size), rounds)
                for figure, program, anchor in results:
                    rows.append((f"{name}: {figure}", size, program, anchor, program / anchor if anchor else 0,
                                 peak, anchor_peak, f"{low:.1f}-{high:.1f}"))
                    log(f"  {rows[-1]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'case':28} {'size':>8} {'program s':>10} {'anchor s':>10} {'ratio':>7} {'peak MB':>8} "
          f"{'anchor MB':>9} {'load':>9}")
    for case, size, program, anchor, ratio, peak, anchor_peak, load in rows:
        print(f"{case:28} {size:>8} {program:>10.3f} {anchor:>10.3f} {ratio:>7.2f} {peak:>8.0f} {'-' if anchor_peak != anchor_peak else f'{anchor_peak:.0f}':>9}"
              f" {load:>9}")
    if args.smoke:
        print(f"{len(rows)} passed, 0 failed")


if __name__ == "__main__":
    main()
