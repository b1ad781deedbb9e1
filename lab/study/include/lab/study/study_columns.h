#pragma once
// The columns of a study's rows, in order: the one list that the database's table and the CSV
// file are both made from.

#include <cstdint>
#include <span>
#include <string_view>

#include "lab/study/study.h"

struct ColumnValue {
  enum class Kind { null, integer, real, text } kind = Kind::null;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;
};

struct StudyColumn {
  const char* name;
  const char* type;  // SQLite's: INTEGER, REAL, TEXT
  ColumnValue (*value)(const StudyRow& row);
};

std::span<const StudyColumn> StudyColumns();
