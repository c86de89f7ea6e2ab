#!/usr/bin/env python3
"""make_fittest_db.py TEMPLATE OUT TESTS [PEOPLE]: a copy of the template database (share/Tavolen3Data.mdb)
with PEOPLE people (default 20000) and TESTS fit tests: every column filled within its width, test
dates spread over ten years (2015-2024), due a year later, rows in no order of date or person (row n
is person n * 7919 and day n * 2654435761, each modulo their range). One SQL statement per table."""
import shutil, sqlite3, sys

template, out, tests = sys.argv[1], sys.argv[2], int(sys.argv[3])
people = int(sys.argv[4]) if len(sys.argv) > 4 else 20000
shutil.copyfile(template, out)
db = sqlite3.connect(out)
words = "'NORTHWIND HALF FACE P100 N95 ELASTOMERIC BUILDING 4 NIGHT SHIFT QNFT PASSED MEDIUM SMALL LARGE OPERATOR'"

def text(width):
    # 3 to 20 characters of the word list, from a place that varies with the row
    return (f"substr({words}, 1 + (abs(random()) % 60), min({width}, 3 + abs(random()) % 18))")

def columns(table):
    return [(r[1], r[2]) for r in db.execute(f"select * from pragma_table_info('{table}')")]

def value(name, kind, person):
    width = int(kind[kind.index('(') + 1:-1]) if '(' in kind else 0
    if name == 'LASTNAME': return f"printf('LAST%05d', {person})"
    if name == 'FIRSTNAME': return f"printf('FIRST%d', {person} % 97)"
    if name == 'IDNUMBER': return f"printf('%09d', {person})"
    if name == 'TESTDATE': return "d"
    if name == 'DUEDATE': return "datetime(d, '+1 year')"
    if name == 'TESTTIME': return "printf('%02d:%02d', abs(random()) % 24, abs(random()) % 60)"
    if name == 'DESCRIPT': return "printf('MAKER%d MODEL%d HALF FACE', abs(random()) % 7, abs(random()) % 40)"
    if width <= 1: return "CASE abs(random()) % 2 WHEN 0 THEN 'Y' ELSE 'N' END"
    if width <= 6 or name in ('OVERALLFF',): return f"substr(printf('%d', 1 + abs(random()) % 9000), 1, {width})"
    return text(width)

def numbers(count):
    return f"(WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n + 1 < {count}) SELECT n FROM c)"

pc = columns('People')
if people:
    db.execute(f"INSERT INTO People SELECT {', '.join(value(n, k, 'n') for n, k in pc)} FROM {numbers(people)}")
fc = columns('Fittest')
if tests:
    db.execute(f"INSERT INTO Fittest SELECT {', '.join(value(n, k, 'p') for n, k in fc)} FROM "
               f"(SELECT (n * 7919) % {max(people, 1)} AS p, "
               f"datetime('2015-01-01', '+' || ((n * 2654435761) % 3652) || ' days') AS d FROM {numbers(tests)})")
db.commit()
db.close()
