#pragma once

#include "core/database.h"

#include <QString>

// Size of a generated database.
struct BenchSize
{
    int customers = 2000;
    int products = 5000;
    int billRows = 1'000'000; // bills of 1 to 20 lines until this many rows
};

// Fills a freshly created database with customers, products and sale bills: realistic Chinese names,
// a mix of statuses, dates over the two years before 2026-12-01. The same seed gives the same data.
void GenerateBenchData(const QSqlDatabase &db, const BenchSize &size, unsigned seed = 20261212);

// A generated database kept between runs in the temporary folder (made on first use, reused after).
// The benchmarks open it read-mostly; a benchmark that writes works on a copy.
QString BenchDatabaseFile(const BenchSize &size = {});

// Fills the operation log of a freshly created database with entries spread evenly over the two
// years before 2026-12-01: a dozen users (张伟, 王芳, ...), the usual modules and functions, a bill number as memo.
void GenerateBenchLog(const QSqlDatabase &db, int rows, unsigned seed = 20261212);
// A database whose log holds that many generated entries, kept like BenchDatabaseFile().
QString BenchLogDatabaseFile(int rows = 1'000'000);
