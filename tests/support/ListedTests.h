#pragma once
// 3,000 fit tests as another tool may have written them, for the tests of the fit-test name list:
// three rows of every key, which differ in how an empty part is stored (NULL, '', NULL); ties on every
// sort key; NULL and '' in every key column; lower-case names; test dates in every stored form (date
// and time, date alone, ISO with "T", a time of day, NULL, '', texts that are no date, an impossible
// day). Each row's OPERATOR names it: "ROW" and its number.
#include <string>

namespace tav::test {
inline std::string ListedTestsSql()
{
    return "WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n < 2999), "
           "d(row, n, day, none) AS (SELECT n, n % 1000, date('2015-01-01', '+' || (n * 7 % 40) || ' days'), "
           "CASE n / 1000 WHEN 1 THEN '' END FROM r) "
           "INSERT INTO Fittest (OPERATOR, LASTNAME, FIRSTNAME, IDNUMBER, DESCRIPT, TESTTIME, TESTDATE) SELECT "
           "'ROW' || row, "
           "CASE n % 50 WHEN 0 THEN none WHEN 1 THEN 'lower' || (n % 3) ELSE 'LAST' || (n % 37) END, "
           "CASE n % 61 WHEN 0 THEN none ELSE 'F' || (n % 5) END, "
           "CASE n % 71 WHEN 0 THEN none ELSE n % 37 END, "
           "CASE n % 13 WHEN 0 THEN none ELSE 'MASK' || (n % 4) END, "
           "CASE n % 17 WHEN 0 THEN none ELSE printf('%02d:%02d', n % 3, n % 2) END, "
           "CASE n % 9 WHEN 0 THEN day || ' 00:00:00' WHEN 1 THEN day WHEN 2 THEN day || 'T08:00' "
           "WHEN 3 THEN day || ' 13:45:10' WHEN 4 THEN none WHEN 5 THEN 'no date' WHEN 6 THEN '3/3/2027' "
           "WHEN 7 THEN '2026-02-30 00:00:00' ELSE day || ' 00:00:00' END FROM d";
}
}  // namespace tav::test
