#pragma once
// The benchmarks' database: 100,000 Fittest rows (five tests a person, one a year from 2020 to 2024)
// and 20,000 People rows, every column filled, with the indexes of the template database. Built once
// per process in a temporary folder.
#include <string>

namespace tav::bench {

constexpr int kPeople = 20000;
constexpr int kTestsPerPerson = 5;
inline constexpr char kSort[] = "LASTNAME, FIRSTNAME, TESTDATE";

// The folder of the database and the benchmarks' scratch files.
std::string Folder();
// The printf format filled with n: the key texts of person n are Person("LAST%05d", n),
// Person("FIRST%d", n % 97) and Person("%09d", n).
std::string Person(const char* format, int n);
// The file, built at the first call.
const std::string& DatabasePath();

}  // namespace tav::bench
