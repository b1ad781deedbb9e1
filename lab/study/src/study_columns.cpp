/*
 * Holds the column table of a study: in order, each column's name, SQL type and the function that
 * reads its value from a StudyRow. StudyCsv takes both its header and its fields from this table
 * through StudyColumns, so the two stay in step. A column that does not apply to a row gives an
 * empty ColumnValue instead of being left out, so plain and scenario studies share one layout.
 */
#include "lab/study/study_columns.h"

#include <array>

namespace {

using Kind = ColumnValue::Kind;

// The braces fill kind, integer, real and text in that order; the members the kind does not use
// are left at zero or empty.
ColumnValue Int(std::int64_t v) { return {Kind::integer, v, 0.0, {}}; }
ColumnValue Real(double v) { return {Kind::real, 0, v, {}}; }
ColumnValue Flag(bool v) { return Int(v ? 1 : 0); }
// A length where its route was found, missing otherwise.
ColumnValue LengthIf(bool found, double v) { return found ? Real(v) : ColumnValue{}; }
// The test is whether the ratio exists, not whether it is nonzero. The index follows the order in
// which MakeStudyRow copies the ratios.
ColumnValue RatioAt(const StudyRow& r, std::size_t i) {
  return r.ratios[i] ? Real(*r.ratios[i]) : ColumnValue{};
}

// Expands to four columns of one route. The prefix is a string literal joined to each suffix, so
// "greedy" gives greedy_found, greedy_length, greedy_steps and greedy_crossings; field is the
// StudyRow member to read. Only the length goes missing when no route was found; steps and
// crossings are given as they stand. The last entry has no comma, so each use supplies its own.
#define ROUTE_COLUMNS(prefix, field)                                                         \
  StudyColumn{prefix "_found", "INTEGER", [](const StudyRow& r) { return Flag(r.field.found); }}, \
      StudyColumn{prefix "_length", "REAL",                                                   \
                  [](const StudyRow& r) { return LengthIf(r.field.found, r.field.length); }},  \
      StudyColumn{prefix "_steps", "INTEGER",                                                 \
                  [](const StudyRow& r) { return Int(r.field.steps); }},                      \
      StudyColumn {                                                                           \
    prefix "_crossings", "INTEGER", [](const StudyRow& r) { return Int(r.field.crossings); }  \
  }

// The array's size is deduced from the entries, so a new column needs no count changed. Their
// order is the order of the CSV fields.
const std::array kColumns = {
    StudyColumn{"query", "INTEGER PRIMARY KEY",
                [](const StudyRow& r) { return Int(static_cast<std::int64_t>(r.query)); }},
    StudyColumn{"start", "INTEGER", [](const StudyRow& r) { return Int(r.start); }},
    StudyColumn{"goal", "INTEGER", [](const StudyRow& r) { return Int(r.goal); }},
    StudyColumn{"straight", "REAL", [](const StudyRow& r) { return Real(r.straight); }},
    ROUTE_COLUMNS("greedy", greedy),
    ROUTE_COLUMNS("shortened", shortened),
    StudyColumn{"shortened_reversed", "INTEGER",
                [](const StudyRow& r) { return Int(r.shortened.reversed); }},
    ROUTE_COLUMNS("graph", graph),
    StudyColumn{"geometric_found", "INTEGER",
                [](const StudyRow& r) { return Flag(r.geometricFound); }},
    StudyColumn{"geometric_length", "REAL",
                [](const StudyRow& r) { return LengthIf(r.geometricFound, r.geometricLength); }},
    StudyColumn{"geometric_points", "INTEGER",
                [](const StudyRow& r) { return Int(r.geometricPoints); }},
    StudyColumn{"geometric_reason", "TEXT",
                [](const StudyRow& r) {
                  // The reason explains a missing route, so it is given only when there is none; a
                  // found route has a missing value here, not an empty text.
                  return r.geometricFound ? ColumnValue{}
                                          : ColumnValue{Kind::text, 0, 0.0, r.geometricReason};
                }},
    StudyColumn{"ratio_greedy", "REAL", [](const StudyRow& r) { return RatioAt(r, 0); }},
    StudyColumn{"ratio_shortened", "REAL", [](const StudyRow& r) { return RatioAt(r, 1); }},
    StudyColumn{"ratio_placement", "REAL", [](const StudyRow& r) { return RatioAt(r, 2); }},
    StudyColumn{"ratio_total", "REAL", [](const StudyRow& r) { return RatioAt(r, 3); }},
    StudyColumn{"visited", "INTEGER",
                [](const StudyRow& r) { return Int(static_cast<std::int64_t>(r.visited)); }},
    StudyColumn{"taken", "INTEGER",
                [](const StudyRow& r) { return Int(static_cast<std::int64_t>(r.taken)); }},
    StudyColumn{"backups", "INTEGER",
                [](const StudyRow& r) { return Int(static_cast<std::int64_t>(r.backups)); }},
    StudyColumn{"time_us", "REAL", [](const StudyRow& r) { return Real(r.timeUs); }},
    StudyColumn{"bucket", "INTEGER",
                [](const StudyRow& r) { return r.scenario ? Int(r.scenario->bucket) : ColumnValue{}; }},
    StudyColumn{"published_length", "REAL",
                [](const StudyRow& r) {
                  // Rows of a study without scenarios have no scenario part, which must be checked
                  // before it is read.
                  return r.scenario ? Real(r.scenario->published) : ColumnValue{};
                }},
    StudyColumn{"published_margin", "REAL",
                [](const StudyRow& r) { return r.scenario ? Real(r.scenario->margin) : ColumnValue{}; }},
    StudyColumn{"above_published", "INTEGER",
                [](const StudyRow& r) {
                  // Missing in two cases: the row is no scenario's, or no geometric route was
                  // found to compare. A verdict of 0 is a real value and is written as 0.
                  return r.scenario && r.scenario->abovePublished
                             ? Int(*r.scenario->abovePublished)
                             : ColumnValue{};
                }},
    StudyColumn{"below_straight", "INTEGER",
                [](const StudyRow& r) {
                  // The same two cases leave this one missing.
                  return r.scenario && r.scenario->belowStraight ? Int(*r.scenario->belowStraight)
                                                                 : ColumnValue{};
                }},
};

#undef ROUTE_COLUMNS

}  // namespace

// The span refers to the constant array, which lasts as long as the program, so callers may keep
// it.
std::span<const StudyColumn> StudyColumns() { return kColumns; }
