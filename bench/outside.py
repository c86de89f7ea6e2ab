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
    python3 bench/outside.py --cache ~/outside-cache --cases save,choose --sizes 1000000 --rounds 5
    python3 bench/outside.py --cache ~/outside-cache --cases report,fittestdata,startup --sizes 1000000 --people 200000
"""
import argparse
import functools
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
PEOPLE_ROWS_SQL = "SELECT * FROM People ORDER BY LASTNAME, FIRSTNAME, IDNUMBER"
# The oldest entry of the name list: its last.
OLDEST_ENTRY_SQL = re.sub(r" DESC\b", "", NAME_LIST_SQL) + " LIMIT 1"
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


def settle(folder):
    """Waits until the folder's database has stood still for a second, as a site's file has between its
    sessions: a file a second old is remembered when its check passes, however quickly a start ends."""
    info = os.stat(os.path.join(folder, "Tavolen3Data.mdb"))
    time.sleep(max(0.0, max(info.st_mtime, info.st_ctime) + 1.1 - time.time()))


def settled_folder(work, db):
    """A fresh folder whose database has stood still, as a site's file has since its last session."""
    folder = fresh_folder(work, db)
    settle(folder)
    return folder


def peak_so_far_mb(time_process):
    """The peak resident memory so far of the program that /usr/bin/time runs (NAN when it cannot be read)."""
    try:
        with open(f"/proc/{time_process.pid}/task/{time_process.pid}/children") as children:
            child = children.read().split()[0]
        with open(f"/proc/{child}/status") as status:
            found = re.search(r"VmHWM:\s+(\d+) kB", status.read())
        return int(found.group(1)) / 1024 if found else NAN
    except (OSError, IndexError):
        return NAN


def run_program(args, work, program, folder, script, expect_status=0, arguments=(), path=None, io_time_scale="0.01",
                environment=None, peaks=None):
    """Runs the program (the build's, or the one at path) in the folder under the script; returns the
    lines of its stderr, each with the time it arrived (s from the start), its whole wall-clock time and
    its peak memory. With peaks (a list), the program's peak memory so far as each line arrived is put
    there, line by line."""
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as out:
        out.write(script)
    # No instrument: the serial ports are looked for in an empty folder and the network one on a
    # loopback port nobody serves (no other program's port is touched), and the links give up at once.
    ports = os.path.join(work, "ports")
    os.makedirs(ports, exist_ok=True)
    env = dict(os.environ, TAVOLEN_UI_SCRIPT=script_path, QT_QPA_PLATFORM="offscreen", TAVOLEN_COM_DIR=ports,
               TAVOLEN_AMBRIX_ADDRESS="127.0.0.1", TAVOLEN_AMBRIX_PORT="9", TAVOLEN_IO_TIME_SCALE=io_time_scale,
               **(environment or {}))
    report = os.path.join(work, "time.txt")
    started = time.monotonic()
    process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report, path or os.path.join(args.build, program),
                                *arguments], cwd=folder, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = []
    for line in process.stderr:
        lines.append((time.monotonic() - started, line.rstrip("\n")))
        if peaks is not None:
            peaks.append(peak_so_far_mb(process))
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


# The whole-file steps as the programs make them, for sh -c with the database's path as $0: each copy
# into a work file, written out, put in its place; the check; the compaction into a new file put in the
# file's place.
PUT = 'put() { cp "$1" "$2.work" && sync "$2.work" && mv "$2.work" "$2"; }; '
TWO_COPIES = 'put "$0" "${0%.mdb}.omd" && put "$0" "${0%.mdb}.bak"'
CHECK = 'sqlite3 "$0" "PRAGMA quick_check(1)"'
COMPACT = ('sqlite3 "$0" "VACUUM INTO \'$0.compact\'" && sync "$0.compact" && mv "$0.compact" "$0"'
           ' && sync "$(dirname "$0")"')


def raw_copy(work, db, write=False):
    """A copy of the file in a folder of its own, written out (with write, a test written into it first),
    as a run folder's file is."""
    folder = os.path.join(work, "raw")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    path = os.path.join(folder, "Tavolen3Data.mdb")
    shutil.copyfile(db, path)
    if write:
        with sqlite3.connect(path) as connection:
            connection.execute("INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER, TESTDATE, FITFACT1)"
                               " VALUES ('O''NEIL', 'SEAN', 'A1', '2026-12-15 00:00:00', '100')")
    os.sync()
    return path


def raw_steps(work, db, steps, write=False):
    """The whole-file steps alone on a fresh copy of the file: their wall-clock time and peak memory."""
    path = raw_copy(work, db, write)
    result = run_anchor(work, ["sh", "-c", steps, path])
    shutil.rmtree(os.path.dirname(path), ignore_errors=True)
    return result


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

    def people(self):
        """A fifth of the tests, at most 20,000 (or --people)."""
        return self.args.people or max(1, min(20000, self.size // 5))

    def db(self):
        return database(self.cache, self.size, self.people())


class Startup(Case):
    """"Select Active Database" OK to "Perform Daily Checks?". Run twice in one folder, as a site has it:
    the first start of a copied file (it checks the file whole and compacts it, as the file holds no
    stamp of a compaction), ended by File > Exit, and the next start, whose script expects no more after
    the box, so the box ends the program. The anchors: the same starts with the same people and no
    tests; and, for the first start, "(check, compaction)": the same whole-file steps alone on a fresh
    copy of the same file, by sqlite3 (PRAGMA quick_check(1), then VACUUM INTO a new file, written out,
    put in the file's place)."""
    name = "startup"
    FIRST_START_STEPS = "start-up (check, compaction)"

    def people(self):
        # The same people at every size, so that only the tests stored differ.
        return 40 if self.args.smoke else self.args.people or 20000

    def db(self):
        return database(self.cache, self.size, self.people())

    def starts(self, tests=None):
        # A copied file is checked whole at its first start; the next start finds it as it was left.
        db = self.db() if tests is None else database(self.cache, tests, self.people())
        folder = settled_folder(self.work, db)
        figures, peak = {}, 0
        for figure, script, status in (("start-up", TO_MAIN_LOOP + EXIT, 0), ("start-up again", START, 3)):
            lines, _, run_peak = run_program(self.args, self.work, "Tavolen3", folder, script, status)
            figures[figure] = between(lines, r"\[ui\] dialog 192", "Perform Daily Checks")
            peak = max(peak, run_peak)
        return figures, peak

    def program(self):
        figures, peak = self.starts()
        return figures | {self.FIRST_START_STEPS: figures["start-up"]}, peak

    def anchor(self):
        figures, peak = self.starts(0)
        steps, steps_peak = raw_steps(self.work, self.db(), CHECK + " && " + COMPACT)
        return figures | {self.FIRST_START_STEPS: steps}, max(peak, steps_peak)


class StartupPeople(Startup):
    """The start-up of Startup with that many people (and as many tests): the people's name list is
    built at every start. The anchor is PersonStep's, the same entries given to a plain box."""
    name = "startpeople"

    def people(self):
        return self.size

    def program(self):
        return self.starts()

    def anchor(self):
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "list", self.db(), PEOPLE_LIST_SQL], inner=True)
        return {"start-up": elapsed, "start-up again": elapsed}, peak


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
        # The list is read as it is shown: the tests counted and the first page of entries in a box.
        elapsed, peak = run_anchor(self.work, [self.args.anchor, "page", self.db(), NAME_LIST_SQL,
                                               "SELECT COUNT(*) FROM Fittest"], inner=True)
        return {"Fit Test Data": elapsed}, peak


class Duplicates(Case):
    """Tavolen3 -DelDuplicates with its window on a file of which a tenth of the tests are copies,
    against what it must do at least: a compaction, one DELETE of the same rows, a compaction."""
    name = "dupes"

    def db(self):
        return database(self.cache, self.size, self.people(), copies=True)

    def work_copy(self):
        path = os.path.join(self.work, "Dupes.mdb")
        shutil.copyfile(self.db(), path)
        os.sync()
        return path

    def program(self):
        folder = fresh_folder(self.work, self.db())
        path = self.work_copy()
        # The removal stops at its time limit (5 minutes unless set): the longest it takes, so that a slow
        # run is measured whole rather than cut.
        with open(os.path.join(folder, "Tavolen.ini"), "w") as ini:
            ini.write(f"[DbUtils]\r\nConvMDBfileName={path}\r\n[DbDeleteDuplicates]\r\nTimeLimit=59\r\n")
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
            raise RuntimeError(f"{left} tests left of {self.size}, expected {self.size - self.size // 10}"
                               " (a removal that reached its time limit stops early)")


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


class XlsExport(CsvExport):
    """Database > Export > Excel of the Fittest table into a new workbook: Export to the box that says it is
    done. The anchor is the CSV export's: `sqlite3 -csv -header` of the same rows into a file."""
    name = "xlsexport"

    def program(self):
        script = TO_MAIN_LOOP + """command 355
dialog 29
  click 1125
  click 1123
message "Database table was successfully exported to Excel file" answer IDOK
""" + EXIT
        folder = fresh_folder(self.work, self.db())
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", folder, script)
        book = os.path.join(folder, "Tavolen3Data.xls")
        if os.path.getsize(book) < self.size * 100:
            raise RuntimeError(f"{book}: {os.path.getsize(book)} bytes for {self.size} tests")
        os.remove(book)
        return {"export": between(lines, r"\[ui\] dialog 29", r"\[ui\] message \"Database table was")}, peak


def editor_open(folder):
    """Delvane's script to the Fittest table of the folder's database: its select dialog, Browse, the table,
    Open."""
    return f"""file {os.path.join(folder, "Tavolen3Data.mdb")}
dialog 9
  click 1008
  select 1011 Fittest
  click 1013
"""


class RecordEditor(Case):
    """Delvane opening the Fittest table (its select dialog's Open to the first key line), then page
    downs (each from its key line to the next line). The open's anchor is sqlite3 started to count the
    tests; a page down's, a page read in this process."""
    name = "delvane"

    def program(self):
        folder = fresh_folder(self.work, self.db())
        script = editor_open(folder) + "keys {PageDown}\n" * PAGES + "command 57665\n"
        lines, _, peak = run_program(self.args, self.work, "Delvane", folder, script)
        keys = [stamp for stamp, line in lines if re.search(r"\[ui\] (keys|command 57665)", line)]
        return {"open": between(lines, r"\[ui\] dialog 9", r"\[ui\] keys"),
                "page down": statistics.median(b - a for a, b in zip(keys, keys[1:]))}, peak

    def anchor(self):
        page = random.randrange(max(1, self.size - 33))
        # The editor's open is timed from its select dialog, in a process already started; the anchor's
        # count is a process of its own, started, opening the file and counting.
        opened, peak = run_anchor(self.work, ["sqlite3", "-readonly", self.db(), "SELECT COUNT(*) FROM Fittest"])
        return {"open": opened,
                "page down": query_anchor(self.db(), f"SELECT * FROM Fittest WHERE rowid > {page} LIMIT 33")}, peak


class EditorSort(Case):
    """Delvane on the Fittest table (as the record editor's case opens it): a click on the first column's
    heading (TESTDATE, which an index leads with) sorts ascending, a second one descending, each timed
    from its click line to the next script line (the sheet reopened on the new order and its page shown).
    The anchor: the page such a sort shows, its rows of every column read raw in that order on a new
    connection."""
    name = "delvanesort"
    ROWS = 100  # the rows of a page as the sheet fetches it: three screens

    def program(self):
        folder = fresh_folder(self.work, self.db())
        script = editor_open(folder) + f"""click-main 23422/2 30 8
click-main 23422/2 30 8
keys "{{PageDown}}"
command 57665
"""
        lines, _, peak = run_program(self.args, self.work, "Delvane", folder, script)
        steps = [stamp for stamp, line in lines if re.search(r"\[ui\] (click-main|keys)", line)]
        return {"sort ascending": steps[1] - steps[0], "sort descending": steps[2] - steps[1]}, peak

    def anchor(self):
        return {"sort ascending": query_anchor(self.db(), f"SELECT * FROM Fittest ORDER BY TESTDATE LIMIT {self.ROWS}"),
                "sort descending": query_anchor(self.db(), f"SELECT * FROM Fittest ORDER BY TESTDATE DESC LIMIT {self.ROWS}")}, NAN


class Report(Case):
    """Report > Select Report > View of a report of every test: View to the window shown with its first
    page. The anchor counts the report once, as the Report dialog counts it (the report window takes
    that count), and shows the first 40 rows in a plain toolkit table."""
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


PAST_DUE_REPORT = "Past Due Report[1 Record/Line]"
PAST_DUE_MONTHS = 12


class PastDue(Case):
    """Report > Select Report, "Past Due Report" chosen, View, PAST_DUE_MONTHS months entered: OK to the
    report window shown with every person and respirator whose newest test fell due in those months (the
    Report dialog's analysis, then the window's). The anchor does the same whole-table work raw: the
    name-list index walked once in the analysis's order, the first row of each person and respirator
    listed when its due date lies in the range, then the first page of those read and shown in a plain
    toolkit table: walked as the program walks it, in ranges of last names by as many threads
    (`bench_outside_anchor pastdue-ranges`), and in one thread (`bench_outside_anchor pastdue`)."""
    name = "pastdue"
    FIGURE, ONE_THREAD = "months OK to window", "months OK to window (one-thread anchor)"

    def program(self):
        script = TO_MAIN_LOOP + f"""command 1131
dialog 8
  select 1033 "{PAST_DUE_REPORT}"
  click 1037
dialog 40
  set 100 {PAST_DUE_MONTHS}
  click 1
close-child
dialog 8
  click 1123
""" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        elapsed = between(lines, r"\[ui-step\] click 1$", r"\[ui\] close-child")
        return {self.FIGURE: elapsed, self.ONE_THREAD: elapsed}, peak

    def anchor(self):
        now = time.localtime()
        low = time.strftime("%Y-%m-%d %H:%M:%S", (now.tm_year - PAST_DUE_MONTHS // 12, *now[1:]))
        high = time.strftime("%Y-%m-%d %H:%M:%S", now)
        figures, peak = {}, 0
        for figure, mode in ((self.FIGURE, "pastdue-ranges"), (self.ONE_THREAD, "pastdue")):
            figures[figure], run_peak = run_anchor(self.work, [self.args.anchor, mode, self.db(), low, high], inner=True)
            peak = max(peak, run_peak)
            with open(os.path.join(self.work, "anchor.out")) as out:
                log(f"    {self.name} ({mode}): {out.read().split()[1]} entries listed")
        return figures, peak


class Criteria(Case):
    """The report wizard's criteria step on the Fittest table with the columns COMPANY and LASTNAME: "Selected
    Records" clicked to the value list of the first column (COMPANY, no index holds it) filled, then
    LASTNAME chosen (an index leads with it) to its value list filled, then OVERALLFF (numbers, no index
    holds it), then DUEDATE (a date an index holds, not first); each from its click to the next step begun.
    The anchors: each column's distinct values by sqlite3 into a file; for the columns no index holds also
    the same ranges of row ids the program reads, read raw by as many threads and given to a plain box
    (`bench_outside_anchor ranges`)."""
    name = "criteria"
    FIGURES = {"Selected Records (COMPANY)": "COMPANY", "LASTNAME chosen": "LASTNAME", "OVERALLFF chosen": "OVERALLFF",
               "DUEDATE chosen": "DUEDATE"}
    # Figures shown again beside the anchor of the ranges read raw: (the program's figure, the column).
    RANGES = {"COMPANY, ranges raw": ("Selected Records (COMPANY)", "COMPANY"),
              "OVERALLFF, ranges raw": ("OVERALLFF chosen", "OVERALLFF")}

    def program(self):
        script = TO_MAIN_LOOP + """command 1131
dialog 8
  click 1043
  click 1123
dialog 1031
  set 1040 "Criteria bench"
  click 1122
dialog 49
  select 684 Fittest
  click 1122
dialog 50
  select 671 COMPANY
  click 505
  select 671 LASTNAME
  click 505
  click 1122
dialog 51
  check 674 1
  select 686 LASTNAME
  select 686 OVERALLFF
  select 686 DUEDATE
  click 1123
""" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        # Each step's line is written as it begins: "check 674", "select 686" three times, "click 1123".
        steps = [(stamp, line) for stamp, line in lines if line.startswith("[ui-step]")]
        begun = next(i for i, (_, line) in enumerate(steps) if line.startswith("[ui-step] check 674"))
        stamps = [stamp for stamp, _ in steps[begun:begun + 5]]
        figures = {figure: stamps[i + 1] - stamps[i] for i, figure in enumerate(self.FIGURES)}
        return figures | {figure: figures[shown] for figure, (shown, _) in self.RANGES.items()}, peak

    def anchor(self):
        figures, peak = {}, NAN
        for figure, column in self.FIGURES.items():
            figures[figure], peak = run_anchor(self.work, ["sqlite3", self.db(),
                                                           f"SELECT DISTINCT {column} FROM Fittest ORDER BY {column}"])
        for figure, (_, column) in self.RANGES.items():
            figures[figure], _ = run_anchor(self.work, [self.args.anchor, "ranges", self.db(), "Fittest", column],
                                            inner=True)
        return figures, peak


# ---------------------------------------------------------------------------------------------------
# A big Tavolen.ini: the start to the main window and the exit, with the settings a first start left
# plus a long line or many sections, against the same start with those settings alone.

SETTLED_START = TO_MAIN_LOOP.replace("dialog 237\n  click 1159\n", "")
SETTLED_START_TO_BOX = START.replace("dialog 237\n  click 1159\n", "")


def without_check_stamp(ini):
    """The settings without the stamps of the database found intact and compacted, which a start or exit
    writes when its check passed on a file that had stood still for a second (a copy made just before may
    not have) or when it compacted a file written since its last compaction."""
    return re.sub(rb"(?:(?<=\r\n)\r\n)?\[DatabaseCheck\]\r\n(?:(?:IntactFile|CompactedFile)=[^\r\n]*\r\n)*", b"", ini)


class BigIni(Case):
    """Tavolen3 started to its main window (the exit command echoed, run once the window is idle) and
    ended, with a Tavolen.ini holding a first start's settings and what extra() adds; the anchor is the
    same start with the first start's settings alone."""

    def db(self):
        return database(self.cache, 0, 40)

    def settings(self):
        """The Tavolen.ini a first start leaves in the run folder (made once)."""
        if not hasattr(self, "_settings"):
            folder = fresh_folder(self.work, self.db())
            run_program(self.args, self.work, "Tavolen3", folder, TO_MAIN_LOOP + EXIT)
            with open(os.path.join(folder, "Tavolen.ini"), "rb") as ini:
                self._settings = ini.read()
        return self._settings

    def start(self, content):
        folder = fresh_folder(self.work, self.db())
        path = os.path.join(folder, "Tavolen.ini")
        with open(path, "wb") as ini:
            ini.write(content)
        os.sync()
        lines, elapsed, peak = run_program(self.args, self.work, "Tavolen3", folder, SETTLED_START + EXIT)
        with open(path, "rb") as ini:
            if without_check_stamp(ini.read()) != without_check_stamp(content):
                raise RuntimeError("the start changed Tavolen.ini, whose settings it had left")
        main_window = next(stamp for stamp, line in lines if line.startswith("[ui] command 57665"))
        return {"to main window": main_window, "start and exit": elapsed}, peak

    def program(self):
        return self.start(self.settings() + self.extra())

    def anchor(self):
        return self.start(self.settings())


class IniLine(BigIni):
    """A section with one value of SIZE MB."""
    name = "iniline"

    def extra(self):
        return b"[Notes]\r\nText=" + b"x" * (self.size << 20) + b"\r\n"


class IniSections(BigIni):
    """SIZE sections of one key each."""
    name = "inisections"

    def extra(self):
        return b"".join(b"[Section%06d]\r\nKey=Value %d\r\n" % (i, i) for i in range(self.size))


# ---------------------------------------------------------------------------------------------------
# The everyday work at any size: a test saved, one chosen, the split and merge dialogs, the search
# picker, the conversion.

def manual_test_script():
    """The UI script of a manually entered test (tests/support/ManualTest.script), without the "@NAME@"
    lines that stand for what other users of it add."""
    with open(os.path.join(SOURCE, "tests", "support", "ManualTest.script")) as f:
        return "".join(line for line in f if not re.fullmatch(r"@[A-Z]+@\n?", line))


SAVE_TEST = manual_test_script()


class Simulator:
    """The instrument simulator on COM1 of the run's port folder, for the wizard's respirator step (or with
    other options and environment, for the daily checks)."""

    def __init__(self, args, work, options=("--fit-factor", "250"), environment=None):
        ports = os.path.join(work, "ports")
        os.makedirs(ports, exist_ok=True)
        self.process = subprocess.Popen([os.path.join(args.build, "sim", "ambrix-sim"), "--model", "6410", "--com", "1",
                                         "--com-dir", ports, *options],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        text=True, env=dict(os.environ, **(environment or {})))
        line = self.process.stdout.readline()
        if not line.startswith("ready:"):
            self.process.kill()
            raise RuntimeError(f"the simulator did not start: {line}")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


class SaveTest(Case):
    """The wizard to a manually entered test, with an instrument: Accept of the manual entry to the
    wizard closed (the manual entry's dialog shown to the next command of the main loop). The anchors:
    the same save with no tests stored, and sqlite3 inserting a test into the file and committing."""
    name = "save"

    def people(self):
        return 40 if self.args.smoke else self.args.people or 20000

    def db(self, tests=None):
        return database(self.cache, self.size if tests is None else tests, self.people())

    def program(self, tests=None):
        folder = fresh_folder(self.work, self.db(tests))
        # The instrument's replies are waited for in full (a tenth in the smoke run): a busy machine does
        # not lose the instrument.
        with Simulator(self.args, self.work):
            lines, _, peak = run_program(self.args, self.work, "Tavolen3", folder,
                                         START + 'message "Perform Daily Checks?" answer IDNO\n' + SAVE_TEST + EXIT,
                                         io_time_scale="0.1" if self.args.smoke else "1")
        saved = between(lines, r"\[ui\] dialog 44", r"\[ui\] command 57665")
        self.check(os.path.join(folder, "Tavolen3Data.mdb"), tests)
        return {"save": saved, "save (sqlite3)": saved}, peak

    def anchor(self):
        empty, peak = self.program(0)
        path = os.path.join(self.work, "Insert.mdb")
        shutil.copyfile(self.db(), path)
        os.sync()
        inserted, _ = run_anchor(self.work, ["sqlite3", path, "BEGIN", "INSERT INTO Fittest (LASTNAME, FIRSTNAME, IDNUMBER,"
                                             " TESTDATE, FITFACT1) VALUES ('O''NEIL', 'SEAN', 'A1', '2026-12-15 00:00:00',"
                                             " '100')", "COMMIT"])
        return {"save": empty["save"], "save (sqlite3)": inserted}, peak

    def check(self, path, tests):
        expected = (self.size if tests is None else tests) + 1
        with sqlite3.connect(path) as db:
            stored = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0]
        if stored != expected:
            raise RuntimeError(f"{stored} tests stored after the save, expected {expected}")


class ChooseEntry(Case):
    """Fit Test Data: its dialog shown, an entry chosen in its list (the second, the middle one and the
    oldest, each in a run of its own), Exit. Each choice is timed from the click on the entry to the
    dialog showing its test (the next step begun), as a user waits for it; the hands' way to the entry
    (the list opened, its slider dragged, its page areas clicked) is a user's own pace. "list opened":
    the click on the list's arrow to the list shown, the longest of the three runs; "middle, whole
    step": the middle entry's run from the dialog shown to the next command of the main loop, the
    hands' way included. The anchor: the dialog opened and left (the same span without the choice)."""
    name = "choose"
    FIGURES = ("choose 2nd", "choose middle", "choose oldest", "list opened", "middle, whole step")

    def run(self, steps):
        script = TO_MAIN_LOOP + "command 847\ndialog 45\n" + steps + "  click 1123\n" + EXIT
        return run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)

    @functools.cached_property
    def chosen(self):
        with sqlite3.connect(f"file:{self.db()}?mode=ro", uri=True) as db:
            middle = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0] // 2
            return {"choose 2nd": db.execute(NAME_LIST_SQL + " LIMIT 1 OFFSET 1").fetchone()[0],
                    "choose middle": db.execute(NAME_LIST_SQL + f" LIMIT 1 OFFSET {middle}").fetchone()[0],
                    "choose oldest": db.execute(OLDEST_ENTRY_SQL).fetchone()[0]}

    def program(self):
        figures, peak = {"list opened": 0}, 0
        for figure in self.FIGURES[:3]:
            lines, _, run_peak = self.run(f'  select 648 "{self.chosen[figure]}"\n')
            figures[figure] = between(lines, r"\[ui-hand\] click on entry", r"\[ui-step\] click 1123")
            figures["list opened"] = max(figures["list opened"],
                                         between(lines, r"\[ui-hand\] click on the list's arrow", r"\[ui-hand\] list opened"))
            if figure == "choose middle":
                figures["middle, whole step"] = between(lines, r"\[ui\] dialog 45", r"\[ui\] command 57665")
            peak = max(peak, run_peak)
        return {figure: figures[figure] for figure in self.FIGURES}, peak

    def anchor(self):
        lines, _, peak = self.run("")
        opened = between(lines, r"\[ui\] dialog 45", r"\[ui\] command 57665")
        return {figure: opened for figure in self.FIGURES}, peak


class SplitDialog(Case):
    """Database > Split by Date (command 894): the command to its dialog shown with the list of dates.
    The anchor: SELECT DISTINCT of the test dates in this process."""
    name = "split"

    def program(self):
        script = TO_MAIN_LOOP + "command 894\ndialog 196\n  click 1123\n" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        return {"split dialog": between(lines, r"\[ui\] command 894", r"\[ui\] dialog 196")}, peak

    def anchor(self):
        return {"split dialog": query_anchor(self.db(), "SELECT DISTINCT TESTDATE FROM Fittest")}, NAN


class MergeNew(Case):
    """Database > Merge (command 896) of every test into a new file: the question to create it answered
    to the box that says it is done. The anchor: the same steps by cp and sqlite3 (the file copied, its
    four tables emptied, the tests inserted from the source)."""
    name = "merge"

    def program(self):
        script = TO_MAIN_LOOP + """command 896
dialog 897
  click 1126
  click 1123
message "Destination Database does not exist!  Create a NEW database?" answer IDYES
message "Merge Operation was Successful" answer IDOK
optional message "Records Merged may have Duplicates" answer IDOK
""" + EXIT
        folder = fresh_folder(self.work, self.db())
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", folder, script)
        self.check(os.path.join(folder, "Tavolen3Data_MERGE.mdb"))
        return {"merge": between(lines, r"\[ui\] message \"Destination Database does not exist",
                                 r"\[ui\] message \"Merge Operation was Successful")}, peak

    def anchor(self):
        source = os.path.join(fresh_folder(self.work, self.db()), "Tavolen3Data.mdb")
        merged = os.path.join(self.work, "Merged.mdb")
        steps = (f"cp '{source}' '{merged}' && sqlite3 '{merged}' 'DELETE FROM Fittest' 'DELETE FROM People'"
                 f" 'DELETE FROM Respirat' 'DELETE FROM Daily' \"ATTACH '{source}' AS source\""
                 " 'INSERT INTO Fittest SELECT * FROM source.Fittest'")
        elapsed, peak = run_anchor(self.work, ["sh", "-c", steps])
        self.check(merged)
        os.remove(merged)
        return {"merge": elapsed}, peak

    def check(self, path):
        with sqlite3.connect(path) as db:
            merged = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0]
        if merged != self.size:
            raise RuntimeError(f"{merged} tests merged of {self.size}")


class SearchPicker(Case):
    """The People dialog's search picker (button 99, dialog 47) with every person: the click to the
    picker shown; then a letter typed (S) to the first person whose last name begins with it found, the
    whole last name of the person in the middle of the list typed to that person found, and OK to the
    person shown in the People dialog (its next step begun). The anchor: a sorted read of every column
    of every person; its peak memory is the same program's to the People dialog without the picker, so
    that the two peaks differ by the picker's own share."""
    name = "picker"
    FIGURES = ("picker", "a letter typed", "a name found", "person shown")

    def db(self):
        return database(self.cache, self.size, self.size)

    @functools.cached_property
    def middle_name(self):
        with sqlite3.connect(f"file:{self.db()}?mode=ro", uri=True) as db:
            middle = db.execute("SELECT COUNT(*) FROM People").fetchone()[0] // 2
            return db.execute(f"SELECT LASTNAME FROM People ORDER BY LASTNAME, FIRSTNAME, IDNUMBER LIMIT 1 OFFSET {middle}").fetchone()[0]

    def people_dialog(self, picker):
        steps = (f"  click 99\n  click 1123\ndialog 47\n  set 837 S\n  set 837 {self.middle_name}\n  click 1122\n"
                 if picker else "  click 1123\n")
        script = TO_MAIN_LOOP + "command 841\ndialog 14\n" + steps + EXIT
        return run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)

    def program(self):
        lines, _, peak = self.people_dialog(True)
        return {"picker": between(lines, r"\[ui\] dialog 14", r"\[ui\] dialog 47"),
                "a letter typed": between(lines, r"\[ui-step\] set 837", r"\[ui-step\] set 837"),
                "a name found": between(lines, r"\[ui-step\] set 837", r"\[ui-step\] click 1122"),
                "person shown": between(lines, r"\[ui-step\] click 1122", r"\[ui-step\] click 1123")}, peak

    def anchor(self):
        elapsed, _ = run_anchor(self.work, [self.args.anchor, "read", self.db(), PEOPLE_ROWS_SQL], inner=True)
        _, _, peak = self.people_dialog(False)
        return {figure: elapsed for figure in self.FIGURES}, peak


class FitTestSearch(Case):
    """Fit Test Data's Search (button 520): the click to the record picker (dialog 47) shown on the tests,
    its column LASTNAME; then a letter typed to the first test whose last name begins with it found. The
    anchor: the Fit Test Data dialog opened and left (the same span without the picker)."""
    name = "fitsearch"
    FIGURES = ("picker shown", "a letter typed")

    def run(self, steps):
        script = TO_MAIN_LOOP + "command 847\ndialog 45\n" + steps + "  click 1123\n" + EXIT
        return run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)

    def program(self):
        script = TO_MAIN_LOOP + "command 847\ndialog 45\n  click 520\n  click 1123\ndialog 47\n  set 837 G\n  click 1123\n" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", fresh_folder(self.work, self.db()), script)
        return {"picker shown": between(lines, r"\[ui-step\] click 520", r"\[ui\] dialog 47"),
                "a letter typed": between(lines, r"\[ui-step\] set 837", r"\[ui-step\] click 1123")}, peak

    def anchor(self):
        lines, _, peak = self.run("")
        opened = between(lines, r"\[ui\] dialog 45", r"\[ui\] command 57665")
        return {figure: opened for figure in self.FIGURES}, peak


def write_dbf(path, fields, rows):
    """A dBase III file: fields are (name, length), every field a text; rows are lists of texts."""
    row_length = 1 + sum(length for _, length in fields)
    header_length = 32 + 32 * len(fields) + 1
    with open(path, "wb") as out:
        out.write(bytes([3, 126, 12, 15]) + len(rows).to_bytes(4, "little") + header_length.to_bytes(2, "little") +
                  row_length.to_bytes(2, "little") + bytes(17) + b"\x02" + bytes(2))
        for field, length in fields:
            out.write(field.encode().ljust(11, b"\0") + b"C" + bytes(4) + bytes([length, 0]) + bytes(14))
        out.write(b"\r")
        for row in rows:
            out.write(b" " + b"".join(value.encode("cp850", "replace")[:length].ljust(length)
                                      for value, (_, length) in zip(row, fields)))
        out.write(b"\x1a")


# The older version's files, every field a text (its Fittest table has the 95 columns of the older
# layout, its People table 13).
OLD_PEOPLE = [("FIRSTNAME", 25), ("LASTNAME", 25), ("IDNUMBER", 11), ("COMPANY", 25), ("LOCATION", 25),
              ("PEOPNOTE", 128)] + [(c, 25) for c in ("CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "DBINFO", "FUTURE1",
                                                      "FUTURE2")]
OLD_FITTEST = ([("TESTDATE", 8), ("TESTTIME", 5), ("DUEDATE", 8), ("OPERATOR", 25)] + OLD_PEOPLE[:10] +
               [(c, 25) for c in ("MANUFACTUR", "MODEL", "MASKSTYLE", "MASKSIZE", "APPROVAL")] +
               [("FFPASSLEV", 6), ("DESCRIPT", 60), ("PROTOCOL", 25), ("AMBPURGE", 6), ("AMBSAMPLE", 6), ("MASKPURGE", 6)] +
               [f for n in range(1, 13) for f in ((f"EXERCISE{n}", 25), (f"MASKSAMP{n}", 6), (f"EXCLUDE{n}", 1),
                                                   (f"FITFACT{n}", 6), (f"PASS{n}", 1))] +
               [("PERIOD", 2), ("AVGAMBIENT", 6), ("OVERALLFF", 15), ("OVERALLPAS", 1), ("SERIALNO", 15), ("DBINFO", 25),
                ("FUTURE1", 25), ("FUTURE2", 25), ("CLASS", 25), ("VANTOR", 1)])
OLD_RESPIRAT = [("MANUFACTUR", 25), ("MODEL", 25), ("MASKSTYLE", 25), ("APPROVAL", 15), ("FFPASSLEV", 6),
                ("DESCRIPT", 60), ("DBINFO", 25), ("FUTURE1", 25), ("FUTURE2", 25), ("CLASS", 25)]
OLD_DAILY = ([("SERIALNO", 11), ("DATE", 8)] + [(c, 11) for c in ("PARTICLE", "ZERO", "MAXFF", "AMBIENT", "SAMPLE", "MINFF")]
             + [(c, 25) for c in ("DBINFO", "FUTURE1", "FUTURE2")] + [("N95VANT", 1)])


def dbase_folder(cache, tests):
    """The older version's four files with that many tests and a fifth as many people."""
    folder = os.path.join(cache, f"dbase-{tests}")
    if os.path.exists(folder):
        return folder
    started = time.monotonic()
    work = folder + ".work"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    rng = random.Random(tests)
    people = [[name(rng, 25), name(rng, 25), f"{n:09d}"] + [text(rng, w) for _, w in OLD_PEOPLE[3:]]
              for n in range(max(1, tests // 5))]
    write_dbf(os.path.join(work, "PEOPLE.DBF"), OLD_PEOPLE, people)
    rows = []
    for _ in range(tests):
        person = rng.choice(people)
        day = 16801 + rng.randrange(3650)
        values = {"TESTDATE": time.strftime("%Y%m%d", time.gmtime(day * 86400)),
                  "DUEDATE": time.strftime("%Y%m%d", time.gmtime((day + 365) * 86400)),
                  "TESTTIME": f"{rng.randint(6, 18):02d}:{rng.randint(0, 59):02d}"}
        values.update(zip([f for f, _ in OLD_PEOPLE[:10]], person))
        rows.append([values.get(f) or (rng.choice("YN") if w == 1 else str(rng.randint(1, 9999)) if w <= 6
                                       else text(rng, w)) for f, w in OLD_FITTEST])
    write_dbf(os.path.join(work, "FITTEST.DBF"), OLD_FITTEST, rows)
    write_dbf(os.path.join(work, "RESPIRAT.DBF"), OLD_RESPIRAT,
              [[text(rng, w) for _, w in OLD_RESPIRAT] for _ in range(50)])
    write_dbf(os.path.join(work, "DAILY.DBF"), OLD_DAILY,
              [["64100012", "20200101"] + [str(rng.randint(1, 9999)) for _ in range(6)] + ["", "", "", "N"]
               for _ in range(365)])
    os.rename(work, folder)
    log(f"built {os.path.basename(folder)} in {time.monotonic() - started:.0f} s")
    return folder


class Conversion(Case):
    """Migrex -p CONV on the older version's four files: Convert Data (its last file chosen to the box
    that says it is done), and the whole run (Finalize, with the main program's duplicate removal, and
    Exit). The anchor: the files read and their rows inserted into the older layout's tables of a new
    file in one transaction; for the whole run, then Finalize's statements in one transaction."""
    name = "migrex"

    def program(self):
        folder = os.path.join(self.work, "migrex")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for file in ("Migrex", "Protocol.mdb", "Daily.dbf"):
            shutil.copy(os.path.join(self.args.build, file), folder)
        os.symlink(os.path.join(self.args.build, "Tavolen3"), os.path.join(folder, "Tavolen3"))
        old = dbase_folder(self.cache, self.size)
        script = "".join(f"file {old}/{f}\n" for f in ("DAILY.DBF", "PEOPLE.DBF", "RESPIRAT.DBF", "FITTEST.DBF")) + """\
message "Database Conversion was Successful." answer IDOK
message "Has all Data been Added?" answer IDYES
message "Finalize Database was Successful." answer IDOK
dialog 103
  click 1023
  click 1025
  click 1027
  click 1029
  click 1016
  click 1017
  click 1040
"""
        lines, whole, peak = run_program(self.args, self.work, "Migrex", folder, script, arguments=["-p", "CONV"],
                                         path=os.path.join(folder, "Migrex"))
        converted = between(lines, r"\[ui\] file .*FITTEST\.DBF", r"\[ui\] message \"Database Conversion was")
        with sqlite3.connect(os.path.join(folder, "Tavolen3Data.mdb")) as db:
            tests = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0]
        if tests > self.size or tests < self.size * 0.99:  # the removal takes the few copies chance made
            raise RuntimeError(f"{tests} tests converted of {self.size}")
        return {"convert": converted, "whole": whole}, peak

    def anchor(self):
        path = os.path.join(self.work, "Converted.mdb")
        if os.path.exists(path):
            os.remove(path)
        schema, finalize = os.path.join(self.work, "schema.sql"), os.path.join(self.work, "finalize.sql")
        with open(schema, "w") as out:
            out.write(older_layout())
        with open(finalize, "w") as out:
            out.write(finalize_statements())
        output = os.path.join(self.work, "anchor.out")
        _, peak = run_anchor(self.work, [self.args.anchor, "dbase", dbase_folder(self.cache, self.size), path, schema,
                                         finalize], output)
        with open(output) as seconds:
            converted, finalized = (float(line) for line in seconds)
        return {"convert": converted, "whole": finalized}, peak


DATE_COLUMNS = {"TESTDATE", "DUEDATE", "DATE"}


def text_column(column, width):
    """A text column as the engine declares TEXT(width): its width checked, compared ignoring case."""
    return f"{column} VARCHAR({width}) COLLATE NOCASE CHECK(length({column})<={width}) NULL"


def older_layout():
    """The tables of the older layout that the conversion's rows go into, declared as the engine does."""
    return "".join(f"CREATE TABLE {table} (" + ", ".join(f"{column} DATETIME NULL" if column in DATE_COLUMNS else
                                                         text_column(column, width) for column, width in fields) + ");\n"
                   for table, fields in (("Daily", OLD_DAILY), ("People", OLD_PEOPLE), ("Fittest", OLD_FITTEST),
                                         ("Respirat", OLD_RESPIRAT)))


def finalize_statements():
    """Finalize's change of People and Fittest to the current layout, in the engine's SQL."""
    statements = []
    for table in ("People", "Fittest"):
        for n in range(1, 5):
            statements += [f"ALTER TABLE {table} ADD COLUMN {text_column(f'CUSTOM{n}LABEL', 10)}",
                           f"ALTER TABLE {table} ADD COLUMN {text_column(f'CUSTOM{n}DATA', 25)}"]
        statements += [f"UPDATE {table} SET CUSTOM{n}DATA = CUSTOM{n}" for n in range(1, 5)]
        statements += [f"ALTER TABLE {table} DROP COLUMN {column}"
                       for column in ("CUSTOM1", "CUSTOM2", "CUSTOM3", "CUSTOM4", "DBINFO", "FUTURE1", "FUTURE2")]
    return "".join(statement + ";\n" for statement in statements)


# ---------------------------------------------------------------------------------------------------
# Single-record writes: each timed from the step that writes (a Save click, echoed "[ui-step] click ...",
# or the key line that leaves an edited row) to the next line the program echoes, once it is ready again.

class SingleWrite(Case):
    """A record written in its window the way a user writes it: from the step that writes to the next line
    the program echoes (or to the line `end` matches). The anchor is the same write into the smallest
    file: no tests, few people (one test where the write changes one). The peak is the program's peak
    memory when the write has ended; its growth over the write is logged. `stored` must count 1 after
    the write."""
    program_name = "Tavolen3"
    end = None

    def people(self):
        return 40 if self.args.smoke else self.args.people or 20000

    def db(self):
        return database(self.cache, self.size, self.people())

    def smallest(self):
        return database(self.cache, 0, self.people())

    def script(self, folder):
        return TO_MAIN_LOOP + self.steps + EXIT

    def run_script(self, folder, peaks):
        return run_program(self.args, self.work, self.program_name, folder, self.script(folder), peaks=peaks)[0]

    def write(self, db):
        folder = fresh_folder(self.work, db)
        peaks = []
        lines = self.run_script(folder, peaks)
        echoed = [i for i, (_, line) in enumerate(lines) if line.startswith("[ui")]  # not the program's own lines
        lines, peaks = [lines[i] for i in echoed], [peaks[i] for i in echoed]
        ends = [i for i, (_, line) in enumerate(lines) if self.end and re.search(self.end, line)]
        starts = [i for i, (_, line) in enumerate(lines) if re.search(self.action, line) and (not ends or i < ends[0])]
        if not starts:
            raise RuntimeError(f"no '{self.action}' in:\n" + "\n".join(line for _, line in lines[-15:]))
        start = starts[-1] if self.end else starts[0]
        end = ends[0] if self.end else start + 1
        if end >= len(lines):
            raise RuntimeError(f"nothing after '{self.action}' in:\n" + "\n".join(line for _, line in lines[-15:]))
        with sqlite3.connect(os.path.join(folder, "Tavolen3Data.mdb")) as written:
            stored = written.execute(self.stored).fetchone()[0]
        if stored != 1:
            raise RuntimeError(f"'{self.stored}' gave {stored} after the write, expected 1")
        log(f"    {self.name}: peak {peaks[start]:.0f} MB before the write, {peaks[end]:.0f} MB after it")
        return {"write": lines[end][0] - lines[start][0]}, peaks[end]

    def program(self):
        return self.write(self.db())

    def anchor(self):
        return self.write(self.smallest())


class PersonWrite(SingleWrite):
    """Edit > People (command 841): a new person saved (Save, the list refreshed)."""
    name = "saveperson"
    action = r"\[ui-step\] click 160"
    steps = """command 841
dialog 14
  click 93
  set 591 "O'NEIL"
  set 559 SEAN
  set 560 A1
  click 160
  click 1123
"""
    stored = "SELECT COUNT(*) FROM People WHERE LASTNAME = 'O''NEIL'"

    def db(self):
        return database(self.cache, self.size * 5, self.size)

    def smallest(self):
        return database(self.cache, 0, 40)


class RespiratorWrite(SingleWrite):
    """Edit > Respirators (command 845): a new respirator saved."""
    name = "saverespirator"
    action = r"\[ui-step\] click 177"
    steps = """command 845
dialog 16
  click 182
  set 204 M9
  set 207 R9
  set 210 HALF
  set 223 100
  click 177
  click 1123
"""
    stored = "SELECT COUNT(*) FROM Respirat WHERE DESCRIPT = 'M9 R9 HALF [100]'"


class ProtocolWrite(SingleWrite):
    """Edit > Protocols (command 843): a new protocol saved."""
    name = "saveprotocol"
    action = r"\[ui-step\] click 1122"
    steps = """command 843
dialog 19
  click 490
  set 323 BENCH
  set 288 NORMAL_BREATHING
  click 1122
  click 1123
optional message "Make Current Protocol the Default Protocol?" answer IDNO
"""
    stored = "SELECT COUNT(*) FROM Protocol WHERE PROTOCOL = 'BENCH'"


class DailyCheckWrite(SingleWrite):
    """The daily checks the start-up offers, on the fast clock with the simulator: the particle check, then
    the zero and maximum fit factor checks, whose end stores the day's row. Timed from Start of the zero
    check to Exit clicked once "Checks are complete." shows: the two checks (the same in the anchor) and
    the write."""
    name = "savedaily"
    action = r"\[ui-step\] click 87"
    end = r"\[ui-step\] click 1122"
    steps = """dialog 237
  click 1159
dialog 192
  click 1129
message "Perform Daily Checks?" answer IDYES
dialog 13
  click 87
  wait 120000 until 88 "Attach HEPA filter. Press start to begin zero check."
  click 87
  wait 120000 until 88 "Checks are complete."
  click 1122
dialog 14
  click 1123
"""
    stored = "SELECT COUNT(*) FROM Daily"
    clock = {"TAVOLEN_TIME_SCALE": "0.01"}

    def script(self, folder):
        return self.steps + EXIT

    def run_script(self, folder, peaks):
        steering = os.path.join(self.work, "steer.txt")
        with open(steering, "w") as out:
            out.write("ambient 1200\nat command VF 1 attach filter\nat command VF 3 detach\n")
        with Simulator(self.args, self.work, ("--noise", "0", "--steer", steering), self.clock):
            return run_program(self.args, self.work, "Tavolen3", folder, self.script(folder), io_time_scale="0.2",
                               environment=self.clock, peaks=peaks)[0]


class FitTestDataWrite(SingleWrite):
    """Edit > Fit Test Data (command 847), its list of tests open on the current test: the note changed and
    saved."""
    name = "savefittestdata"
    action = r"\[ui-step\] click 1122"
    steps = """command 847
dialog 45
  set 309 CHECKED
  click 1122
  click 1123
"""
    stored = "SELECT COUNT(*) FROM Fittest WHERE PEOPNOTE = 'CHECKED'"

    def smallest(self):
        return database(self.cache, 1, 1)


class EditorRowWrite(SingleWrite):
    """Delvane on the Fittest table (as the record editor's case opens it): a text typed into the first
    row's OPERATOR cell, then Enter, which ends the edit and leaves the row, writing it; timed from that
    key line to the next line. The anchors: the same with two tests (with one, Enter on the last row
    leaves no row and the row is written only at the exit); the same with 1,000 tests, whose sheet
    fetches and paints as many rows as a million tests' after the write; and the engine's share, sqlite3
    updating the same row by its rowid on a copy of the same file (its row read first, as the sheet
    has read it) and committing."""
    name = "editrow"
    program_name = "Delvane"
    action = r'\[ui\] keys "\{Enter\}"'
    stored = "SELECT COUNT(*) FROM Fittest WHERE OPERATOR = 'BENCH'"
    FIGURES = ("write", "write (1,000 tests)", "write (sqlite3)")

    def script(self, folder):
        return f"""file {os.path.join(folder, "Tavolen3Data.mdb")}
dialog 9
  click 1008
  select 1011 Fittest
  click 1013
keys "{{Right}}{{Right}}{{Right}}bench"
keys "{{Enter}}"
command 57665
"""

    def program(self):
        written, peak = self.write(self.db())
        return {figure: written["write"] for figure in self.FIGURES}, peak

    def anchor(self):
        two, peak = self.write(database(self.cache, 2, 1))
        page, _ = self.write(database(self.cache, 1000, 20))
        return {"write": two["write"], "write (1,000 tests)": page["write"], "write (sqlite3)": self.update()}, peak

    def update(self):
        path = os.path.join(self.work, "Update.mdb")
        shutil.copyfile(self.db(), path)
        os.sync()
        connection = sqlite3.connect(path)
        first = connection.execute("SELECT min(rowid) FROM Fittest").fetchone()[0]
        connection.execute("SELECT * FROM Fittest WHERE rowid = ?", (first,)).fetchall()
        started = time.monotonic()
        connection.execute("UPDATE Fittest SET OPERATOR = 'BENCH' WHERE rowid = ?", (first,))
        connection.commit()
        elapsed = time.monotonic() - started
        connection.close()
        os.remove(path)
        return elapsed


class AdvancedEdit(Case):
    """Advanced Edit/Delete (command 903) on the active database: "start" from Yes to the warning to the
    record editor's first dialog (the backup made: the file, checked and compacted by the start, copied
    to .omd and .bak); "exit" from the editor's Exit in that dialog to the frame ready again after No to
    keeping the changes (the backup copied back). The anchor is the copies themselves, by cp on a fresh
    copy of the file, each into a work file, written out, put in its place: two for the start, one for
    the exit."""
    name = "advedit"

    def program(self):
        folder = settled_folder(self.work, self.db())
        shutil.copy(os.path.join(self.args.build, "Delvane"), folder)  # installed beside the main program
        editor = os.path.join(self.work, "editor.txt")
        with open(editor, "w") as out:
            out.write("dialog 9\n  click 1014\n")
        script = TO_MAIN_LOOP + """command 903
message "This feature is for Advanced Users Only!" answer IDYES
message "Do You want to Save All the Changes" answer IDNO
""" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", folder, script,
                                     environment={"TAVOLEN_UI_SCRIPT_Delvane": editor})
        return {"start": between(lines, r"\[ui\] message \"This feature", r"\[ui\] dialog 9"),
                "exit": between(lines, r"\[ui-step\] click 1014", r"\[ui\] command 57665")}, peak

    def anchor(self):
        path = raw_copy(self.work, self.db())
        start, peak = run_anchor(self.work, ["sh", "-c", PUT + TWO_COPIES, path])
        back, _ = run_anchor(self.work, ["sh", "-c", PUT + 'put "${0%.mdb}.bak" "$0"', path])
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
        return {"start": start, "exit": back}, peak


class Backup(Case):
    """Utilities > Backup (command 357) of the active database, its Backup clicked twice: "first click"
    from the click to the next step (the file copied to .omd and .bak), "second click" likewise (the
    question whether to overwrite the backup answered OK, the .bak kept as .obk by a second name, the two
    copies again). The start checked and compacted the copied file, so neither click checks or compacts
    it. The anchors: the same copies by cp on a fresh copy of the file, each into a work file, written
    out, put in its place; the second click's after the .bak linked as .obk."""
    name = "backup"
    CLICK = r"\[ui-step\] click 1152"
    KEEP_OLD = 'ln -f "${0%.mdb}.bak" "${0%.mdb}.obk.work" && mv "${0%.mdb}.obk.work" "${0%.mdb}.obk" && '

    def program(self):
        script = TO_MAIN_LOOP + """command 357
dialog 1151
  click 1152
  click 1152
  click 1123
message "Destination file already exists. Overwrite it?" answer IDOK
""" + EXIT
        lines, _, peak = run_program(self.args, self.work, "Tavolen3", settled_folder(self.work, self.db()), script)
        return {"first click": between(lines, self.CLICK, self.CLICK),
                "second click": between(lines, self.CLICK, r"\[ui-step\] click 1123")}, peak

    def anchor(self):
        path = raw_copy(self.work, self.db())
        first, peak = run_anchor(self.work, ["sh", "-c", PUT + TWO_COPIES, path])
        second, _ = run_anchor(self.work, ["sh", "-c", PUT + self.KEEP_OLD + TWO_COPIES, path])
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
        return {"first click": first, "second click": second}, peak


class AfterWrite(Case):
    """Sessions in one folder, as a site's days have them, each once the file has stood still for a
    second: a session that saves a test through the wizard (with an instrument) and ends by File > Exit,
    whose backup checks the file and compacts it (it was written since its last compaction); the next
    start; a session that writes nothing (start, File > Exit); and the start after it. Each start is
    timed from "Select Active Database" OK to "Perform Daily Checks?" (which ends the program), each exit
    from the exit question answered to the process ended. The anchors: the same work by sqlite3 and cp
    on a copy of the file with a test written into it (the exit after a write: the file checked, VACUUM
    INTO a new file, written out, put in the file's place, copied to .omd and .bak; "(check)" of the
    start after it: the compacted file checked; the exit after no write: the backup's three copies, .bak
    to .obk first, "(two copies)" without that one; each copy written out before it takes its place;
    "(compaction, copies)": the exit after a write without the check), and the same sessions with no
    tests ("(no tests)"; the starts have only that anchor). People: a fifth of the tests, 200,000 at the
    largest."""
    name = "written"
    EXIT_QUESTION = r"\[ui\] message \"Exit Tavolen Application\?\""
    START_SPAN = (r"\[ui\] dialog 192", r"Perform Daily Checks")
    COMPACTION = PUT + COMPACT + " && " + TWO_COPIES
    BACKUP = CHECK + " && " + COMPACTION
    COPIES = PUT + 'put "${0%.mdb}.bak" "${0%.mdb}.obk" && ' + TWO_COPIES
    FIGURES = ("exit after a write", "exit after a write (compaction, copies)", "start after a write",
               "start after a write (check)", "exit after no write", "exit after no write (two copies)",
               "start after no write")

    def people(self):
        return 40 if self.args.smoke else max(1, min(200000, self.size // 5))

    def db(self, tests=None):
        return database(self.cache, self.size if tests is None else tests, self.people())

    def session(self, folder, script, status=0, simulator=False):
        """The session's lines, whole time and peak; notes whether it replaced the file (compacted it)."""
        path = os.path.join(folder, "Tavolen3Data.mdb")
        settle(folder)
        before = os.stat(path).st_ino
        if simulator:
            with Simulator(self.args, self.work):
                result = run_program(self.args, self.work, "Tavolen3", folder, script, status,
                                     io_time_scale="0.1" if self.args.smoke else "1")
        else:
            result = run_program(self.args, self.work, "Tavolen3", folder, script, status)
        self.compactions.append(int(os.stat(path).st_ino != before))
        return result

    def exit_time(self, run):
        lines, elapsed, _ = run
        return elapsed - next(stamp for stamp, line in lines if re.search(self.EXIT_QUESTION, line))

    def sessions(self, tests=None):
        folder = settled_folder(self.work, self.db(tests))
        self.compactions = []
        written = self.session(folder, START + 'message "Perform Daily Checks?" answer IDNO\n' + SAVE_TEST + EXIT,
                               simulator=True)
        with sqlite3.connect(f"file:{os.path.join(folder, 'Tavolen3Data.mdb')}?mode=ro", uri=True) as db:
            stored = db.execute("SELECT COUNT(*) FROM Fittest").fetchone()[0]
        if stored != (self.size if tests is None else tests) + 1:
            raise RuntimeError(f"{stored} tests stored after the session that saved one")
        started = self.session(folder, SETTLED_START_TO_BOX, 3)
        unwritten = self.session(folder, SETTLED_START + EXIT)
        again = self.session(folder, SETTLED_START_TO_BOX, 3)
        log(f"    {self.name}: file replaced by the sessions (write, start, no write, start): {self.compactions}")
        figures = {"exit after a write": self.exit_time(written),
                   "start after a write": between(started[0], *self.START_SPAN),
                   "exit after no write": self.exit_time(unwritten),
                   "start after no write": between(again[0], *self.START_SPAN)}
        return figures, max(run[2] for run in (written, started, unwritten, again))

    def program(self):
        figures, peak = self.sessions()
        figures["exit after a write (compaction, copies)"] = figures["exit after a write"]
        figures["start after a write (check)"] = figures["start after a write"]
        figures["exit after no write (two copies)"] = figures["exit after no write"]
        return {figure: figures[figure] for figure in self.FIGURES} | self.without_tests(figures), peak

    @staticmethod
    def without_tests(figures):
        return {f"{figure} (no tests)": figures[figure] for figure in ("exit after a write", "exit after no write")}

    def anchor(self):
        empty, _ = self.sessions(0)
        compaction, _ = run_anchor(self.work, ["sh", "-c", self.COMPACTION, raw_copy(self.work, self.db(), write=True)])
        path = raw_copy(self.work, self.db(), write=True)
        backup, peak = run_anchor(self.work, ["sh", "-c", self.BACKUP, path])
        check, check_peak = run_anchor(self.work, ["sqlite3", path, "PRAGMA quick_check(1)"])
        copies, _ = run_anchor(self.work, ["sh", "-c", self.COPIES, path])
        two, _ = run_anchor(self.work, ["sh", "-c", PUT + TWO_COPIES, path])
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
        figures = {"exit after a write": backup, "exit after a write (compaction, copies)": compaction,
                   "start after a write": empty["start after a write"], "start after a write (check)": check,
                   "exit after no write": copies, "exit after no write (two copies)": two,
                   "start after no write": empty["start after no write"]}
        return figures | self.without_tests(empty), max(peak, check_peak)


CASES = {c.name: c for c in (Startup, PersonStep, FitTestData, Duplicates, CsvExport, XlsExport, RecordEditor, EditorSort, Report, SaveTest,
                              ChooseEntry, SplitDialog, MergeNew, SearchPicker, FitTestSearch, PastDue, Criteria, Conversion, IniLine, IniSections,
                              PersonWrite, RespiratorWrite, ProtocolWrite, DailyCheckWrite, FitTestDataWrite,
                              EditorRowWrite, AdvancedEdit, Backup, AfterWrite)}
FULL = {"startup": [0, 100000, 1000000], "person": [20000, 200000], "fittestdata": [100000, 1000000],
        "dupes": [100000, 1000000], "csv": [1000000], "delvane": [1000000], "delvanesort": [1000000], "report": [1000000],
        "save": [0, 100000, 1000000], "choose": [100000, 1000000], "split": [1000000], "merge": [1000000],
        "picker": [20000, 200000], "migrex": [100000], "iniline": [10], "inisections": [100000],
        "saveperson": [20000, 200000], "saverespirator": [100000, 1000000], "saveprotocol": [100000, 1000000],
        "savedaily": [100000, 1000000], "savefittestdata": [100000, 1000000], "editrow": [1000000],
        "advedit": [100000, 1000000], "backup": [100000, 1000000], "written": [10000, 100000, 1000000],
        "pastdue": [1000000], "criteria": [1000000], "fitsearch": [1000000], "xlsexport": [65000]}
QUICK = {"startup": [0, 10000], "person": [2000], "fittestdata": [10000], "dupes": [10000], "csv": [10000],
         "delvane": [10000], "delvanesort": [10000], "report": [10000], "save": [0, 10000], "choose": [10000], "split": [10000],
         "merge": [10000], "picker": [2000], "migrex": [10000], "iniline": [1], "inisections": [10000],
         "saveperson": [2000], "saverespirator": [10000], "saveprotocol": [10000], "savedaily": [10000],
         "savefittestdata": [10000], "editrow": [10000], "advedit": [10000], "backup": [10000],
         "written": [10000], "pastdue": [10000], "criteria": [10000], "fitsearch": [10000], "xlsexport": [10000]}
SMOKE = {name: [200] for name in CASES} | {"startup": [0, 200], "person": [40], "picker": [40], "save": [0, 200],
                                          "iniline": [1], "inisections": [1000], "saveperson": [40]}
# The start-up with as many people as tests, beside the person step's anchor.
CASES[StartupPeople.name] = StartupPeople
FULL[StartupPeople.name], QUICK[StartupPeople.name], SMOKE[StartupPeople.name] = [200000], [2000], [40]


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
    parser.add_argument("--people", type=int,
                        help="people in the files of the cases that otherwise hold 20,000 (or a fifth of their tests)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of program and anchor (median)")
    parser.add_argument("--quick", action="store_true", help="small sizes")
    parser.add_argument("--smoke", action="store_true", help="each case once at tiny sizes: checks the scripts")
    parser.add_argument("--cache", help="folder of the built databases, kept between runs (default: a temporary one)")
    args = parser.parse_args()
    os.environ["QT_QPA_PLATFORM"] = "offscreen"  # the anchors' windows too
    args.build = os.path.abspath(args.build)
    args.anchor = os.path.abspath(args.anchor or os.path.join(args.build, "bench", "bench_outside_anchor"))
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
