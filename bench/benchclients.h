// The generated clients the benchmarks of the user's wait share: a copy of
// the demo database whose Clients form gains a Client number field, a
// folder "Many clients" of n clients (name, contact person, e-mail,
// country, client number and 200-character notes, every 99,991st holding
// the word "Zebrafish"), the stored query "Clients in Austria" (Country
// equal to Austria, sorted by Name), and the same rows in an SQLite table
// for the baseline timed beside the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <QString>

struct sqlite3;
class Grid;

namespace benchclients {

// The fields of the clients' form the benchmarks use.
struct Fields {
    int32_t name = 0, contact = 0, mail = 0, country = 0, number = 0, notes = 0;
};

// The word some clients' notes hold, and how often: the notes of client i
// hold it when i % kRareEvery == kRareAt.
inline constexpr const char* kRareWord = "Zebrafish";
inline constexpr int32_t kRareEvery = 99991;
inline constexpr int32_t kRareAt = 1234;

// The fields of the open demo's Clients form, with the Client number field
// added to it (a number text, a column of each of the form's sheets).
Fields clientFields();

// The fields and the folder of a database made before (by clientFields,
// makeClients and addAustriaQuery), open.
Fields madeFields();
int32_t madeFolder();

// The folder "Many clients" of n clients, written in one bulk run; its id.
int32_t makeClients(int32_t n, const Fields& f);

// The stored query "Clients in Austria" over the folder: Country equal to
// Austria, sorted by Name, its results listed with the clients' sheet; its
// id.
int32_t addAustriaQuery(const Fields& f, int32_t folder);
inline constexpr const char* kQueryName = "Clients in Austria";

// The same rows in an SQLite file at path (table clients: id, name,
// contact, mail, country, number REAL, notes; no index besides the row id).
sqlite3* makeSqlite(const QString& path, int32_t n);

// Steps every row of sql (with text bound to its one parameter when
// given); the number of rows.
int64_t sqliteRows(sqlite3* db, const char* sql, const char* text = nullptr);

// The column of grid listing the field; 0 when none does.
int columnOf(const Grid& grid, int32_t fieldId);

// The records the grid lists, in its order, are in order by the field's
// stored texts (ascending, case folded; numbers as numbers).
bool listedInOrder(const Grid& grid, int32_t fieldId, bool numbers);

// The --make option: the made database at path copied to makeOnly, told
// on standard output; 0 when written, 1 when it cannot be (told).
int keepMadeDatabase(const QString& path, const std::string& makeOnly, int32_t n);

// The main window as a user has it, opened on the database at path with
// folder shown; the columns of the Name and Client number fields. False
// (told on standard error) when the database does not open or the folder
// does not show its n rows with both columns.
bool showClients(const QString& path, int32_t folder, const Fields& f, int32_t n, int& nameCol, int& numberCol);

// The system's load average over the last minute.
double loadAverage();

double secondsSince(std::chrono::steady_clock::time_point t0);

// The number of "--n=N" among the arguments (at least 10), else fallback;
// the path of "--make=PATH", else "".
int32_t countArgument(int argc, char** argv, int32_t fallback);
std::string makeArgument(int argc, char** argv);

}  // namespace benchclients
