#pragma once
// A study's rows as NumPy arrays, one per column of the database's queries table, with its
// names, made from the one list of columns the database and the CSV file are made from. No
// Python object is made per row:
//   INTEGER  int64; where a column holds NULL, a masked array (numpy.ma) with NULL masked
//   REAL     float64, NULL as NaN (SQLite stores a NaN as NULL, so nothing is lost)
//   TEXT     object, each distinct text one shared str, NULL as None

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

#include "lab/study/study.h"

namespace py = pybind11;

// Runs the queries of the set over the scene on threads (the GIL released meanwhile) and returns
// the columns by name, in the table's order.
py::dict StudyColumnsOf(const LabScene& scene, const QuerySet& set, int threads);
