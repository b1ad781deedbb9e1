/*
 * Keeps a study's results in a SQLite file and reads them back. Writing goes from Create, which
 * makes both tables in a temporary file and prepares the insert, through Write for batches of
 * rows, to Finish, which closes the connection and puts the file in place. The readers go through
 * OpenStudy, which checks the schema before their own SQL runs. MergeStudies uses both sides: it
 * checks the descriptions of the shards against each other, creates a new database and copies the
 * rows in.
 */
#include "lab/study/study_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "lab/output_file.h"
#include "lab/study/study_columns.h"

namespace {

// sqlite3_close refuses to close a connection that still has unfinalized statements, so a
// Statement has to go before its Database. Local variables get this right by declaring the
// Database first, since they are destroyed in reverse order.
struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// The text belongs to the connection's latest failed call, so it has to be fetched before another
// call on db replaces it. A null db means SQLite could not allocate the connection at all.
std::string Message(sqlite3* db, const std::string& path) {
  return path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

Database Open(const std::string& path, int flags, std::string& error) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Ownership is taken before the result is checked because SQLite usually hands back a handle
  // even when opening fails, and that handle must be closed too.
  Database db(raw);
  if (rc != SQLITE_OK) {
    error = Message(raw, path);
    return nullptr;
  }
  // A call that meets another connection's lock retries for up to 5000 milliseconds before it
  // gives up as busy.
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

// Runs one or more statements separated by semicolons and stops at the first that fails. The path
// serves just the error text; SQLite allocates the message, so it is copied into error and then
// released with sqlite3_free.
bool Exec(sqlite3* db, const std::string& sql, const std::string& path, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = path + ": " + (message ? message : "failed");
  sqlite3_free(message);
  return false;
}

// Returns null with error set when the SQL does not compile, which is also how a missing table or
// column shows up. The caller must drop the statement before closing db.
Statement Prepare(sqlite3* db, const std::string& sql, const std::string& path,
                  std::string& error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    error = Message(db, path);
    return nullptr;
  }
  return Statement(raw);
}

// The layout comes from StudyColumns, the same list that Write binds from and OpenStudy compares
// with. Renaming, adding or reordering a column there therefore makes existing databases
// unreadable to OpenStudy.
std::string QueriesTable() {
  std::string sql = "CREATE TABLE queries (";
  bool first = true;
  for (const StudyColumn& c : StudyColumns()) {
    sql += (first ? "" : ", ") + std::string(c.name) + " " + c.type;
    first = false;
  }
  return sql + ")";
}

// WriteInfo inserts by position, so a change in the order of these columns needs the same change
// in its bindings.
constexpr char kStudiesTable[] =
    "CREATE TABLE studies (id INTEGER PRIMARY KEY, version TEXT NOT NULL, created TEXT NOT NULL, "
    "graph_file TEXT NOT NULL, graph_sha256 TEXT NOT NULL, obstacle_file TEXT NOT NULL, "
    "obstacle_sha256 TEXT NOT NULL, pairs TEXT NOT NULL, query_count INTEGER NOT NULL, "
    "shard_index INTEGER NOT NULL, shard_count INTEGER NOT NULL)";

// Writes the single row with id 1. The ten placeholders are seven texts, numbered 1 to 7, followed
// by the query count, shard index and shard count as 8 to 10.
bool WriteInfo(sqlite3* db, const StudyInfo& info, const std::string& path, std::string& error) {
  Statement s = Prepare(db,
                        "INSERT INTO studies VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", path,
                        error);
  if (!s) return false;
  const std::string* texts[] = {&info.version,      &info.created,      &info.graphFile,
                                &info.graphSha256,  &info.obstacleFile, &info.obstacleSha256,
                                &info.pairs};
  int i = 1;
  for (const std::string* t : texts) sqlite3_bind_text(s.get(), i++, t->c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s.get(), i++, static_cast<sqlite3_int64>(info.queryCount));
  sqlite3_bind_int64(s.get(), i++, info.shard.index);
  sqlite3_bind_int64(s.get(), i++, info.shard.count);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    error = Message(db, path);
    return false;
  }
  return true;
}

// SQLite's pointer is valid only until the statement moves on, so the text is copied into a
// string. A NULL column reads as an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Opened read-only, with the schema checked.
Database OpenStudy(const std::string& path, StudyInfo& info, std::string& error) {
  Database db = Open(path, SQLITE_OPEN_READONLY, error);
  if (!db) return nullptr;
  Statement s = Prepare(db.get(),
                        "SELECT version, created, graph_file, graph_sha256, obstacle_file, "
                        "obstacle_sha256, pairs, query_count, shard_index, shard_count FROM "
                        "studies",
                        path, error);
  if (!s) {
    error = path + " is not a study database (" + error + ")";
    return nullptr;
  }
  if (sqlite3_step(s.get()) != SQLITE_ROW) {
    error = path + " is not a study database: it holds no study";
    return nullptr;
  }
  info.version = Text(s.get(), 0);
  info.created = Text(s.get(), 1);
  info.graphFile = Text(s.get(), 2);
  info.graphSha256 = Text(s.get(), 3);
  info.obstacleFile = Text(s.get(), 4);
  info.obstacleSha256 = Text(s.get(), 5);
  info.pairs = Text(s.get(), 6);
  info.queryCount = static_cast<std::uint64_t>(sqlite3_column_int64(s.get(), 7));
  info.shard.index = static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 8));
  info.shard.count = static_cast<std::uint32_t>(sqlite3_column_int64(s.get(), 9));
  // This second step comes after the columns are copied, because it ends the row they were read
  // from. Reaching the end here proves that there was just one row.
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    error = path + " is not a study database: it holds more than one study";
    return nullptr;
  }
  std::string columns;
  // The statement is prepared but not stepped: the column names are known as soon as it compiles,
  // whether or not the table has rows.
  Statement q = Prepare(db.get(), "SELECT * FROM queries LIMIT 0", path, error);
  if (!q) {
    error = path + " is not a study database (" + error + ")";
    return nullptr;
  }
  const auto expected = StudyColumns();
  // The count is compared first, so the loop does not ask for a column that is not there. Names
  // and order are compared, the declared types are not.
  bool same = sqlite3_column_count(q.get()) == static_cast<int>(expected.size());
  for (std::size_t i = 0; same && i < expected.size(); ++i)
    same = std::string(sqlite3_column_name(q.get(), static_cast<int>(i))) == expected[i].name;
  if (!same) {
    error = path + " is not a study database of this version: its queries table differs";
    return nullptr;
  }
  return db;
}

}  // namespace

// The order of the members matters: they are destroyed from last to first, so the insert goes
// before the connection and the connection before the file. The early returns in Create rely on
// this.
struct StudyDatabase::State {
  std::unique_ptr<OutputFile> file;
  Database db;
  Statement insert;
};

StudyDatabase::StudyDatabase(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Covers a database dropped without Finish, closing the connection before the output file object
// is destroyed. After Finish both pointers are already null and the resets do nothing.
StudyDatabase::~StudyDatabase() {
  if (state_) {
    state_->insert.reset();
    state_->db.reset();
  }
}

// This is the temporary path that the connection has open, whereas error messages name the final
// path.
const std::string& StudyDatabase::Path() const { return state_->file->TemporaryPath(); }

std::unique_ptr<StudyDatabase> StudyDatabase::Create(const std::string& path,
                                                     const StudyInfo& info, std::string& error) {
  auto state = std::make_unique<State>();
  state->file = OutputFile::Create(path, error);
  if (!state->file) return nullptr;
  const std::string& temporary = state->file->TemporaryPath();
  // The flags do not include SQLITE_OPEN_CREATE, so the temporary file has to exist already;
  // OutputFile::Create must come first.
  state->db = Open(temporary, SQLITE_OPEN_READWRITE, error);
  if (!state->db) return nullptr;
  sqlite3* db = state->db.get();
  // The file is only put in place whole, so the journal need not survive a crash.
  if (!Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", path, error) ||
      !Exec(db, kStudiesTable, path, error) || !Exec(db, QueriesTable(), path, error) ||
      !WriteInfo(db, info, path, error))
    return nullptr;
  // Builds one placeholder per study column, so three columns would give "?, ?, ?". The statement
  // is compiled once here and reused by Write for each row.
  std::string sql = "INSERT INTO queries VALUES (";
  for (std::size_t i = 0; i < StudyColumns().size(); ++i) sql += i ? ", ?" : "?";
  state->insert = Prepare(db, sql + ")", path, error);
  if (!state->insert) return nullptr;
  return std::unique_ptr<StudyDatabase>(new StudyDatabase(std::move(state)));
}

// Puts the batch in one transaction, which spares SQLite a commit for each row. On false the
// reason is in error_ and the transaction has not been committed, so the caller should drop the
// object rather than call Finish.
bool StudyDatabase::Write(std::span<const StudyRow> rows) {
  sqlite3* db = state_->db.get();
  const std::string& path = state_->file->Path();
  if (!Exec(db, "BEGIN", path, error_)) return false;
  sqlite3_stmt* s = state_->insert.get();
  const auto columns = StudyColumns();
  for (const StudyRow& row : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const ColumnValue v = columns[i].value(row);
      // Placeholders count from 1, columns from 0.
      const int at = static_cast<int>(i) + 1;
      switch (v.kind) {
        case ColumnValue::Kind::null:
          sqlite3_bind_null(s, at);
          break;
        case ColumnValue::Kind::integer:
          sqlite3_bind_int64(s, at, v.integer);
          break;
        case ColumnValue::Kind::real:
          // SQLite stores NaN as NULL; a missing figure is NULL too.
          sqlite3_bind_double(s, at, v.real);
          break;
        case ColumnValue::Kind::text:
          // The length is passed explicitly, so the text needs no terminating zero.
          // SQLITE_TRANSIENT makes SQLite copy it, which is needed because v is gone before the
          // step below runs.
          sqlite3_bind_text(s, at, v.text.data(), static_cast<int>(v.text.size()),
                            SQLITE_TRANSIENT);
          break;
      }
    }
    if (sqlite3_step(s) != SQLITE_DONE) {
      error_ = Message(db, path);
      sqlite3_reset(s);
      return false;
    }
    // A statement must be reset before it can be bound again for the next row. Old bindings
    // survive the reset, but the loop above overwrites each of them.
    sqlite3_reset(s);
  }
  return Exec(db, "COMMIT", path, error_);
}

// The insert has to be finalized first or the close would be refused, and the file is committed
// only once SQLite has let go of it. No Write may follow, since the statement and connection are
// gone.
bool StudyDatabase::Finish(std::string& error) {
  state_->insert.reset();
  if (sqlite3_close(state_->db.release()) != SQLITE_OK) {
    error = state_->file->Path() + ": the database could not be closed";
    return false;
  }
  return state_->file->Commit(error);
}

std::optional<StudyInfo> ReadStudyInfo(const std::string& path, std::string& error) {
  StudyInfo info;
  // The returned connection is a temporary, so it is closed again before the function returns.
  if (!OpenStudy(path, info, error)) return std::nullopt;
  return info;
}

// Checks the whole set of inputs before it creates the output: same study, no shard twice, none
// missing. There must be at least one input, as the first one is the standard for the others. An
// error on the way returns without Finish, so the output is not put in place.
bool MergeStudies(const std::vector<std::string>& inputs, const std::string& output,
                  const std::string& created, std::string& error) {
  std::vector<StudyInfo> infos;
  for (const std::string& path : inputs) {
    StudyInfo info;
    if (!OpenStudy(path, info, error)) return false;
    infos.push_back(info);
  }
  const StudyInfo& first = infos.front();
  // Shards are numbered from 1, so a count of 3 needs four slots, with slot 0 unused.
  std::vector<bool> seen(first.shard.count + 1, false);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const StudyInfo& s = infos[i];
    // Returns true so that it can stand in the condition below, where the first mismatch sets the
    // error and ends the chain. Files are compared by checksum, so graph and obstacle files may
    // have different names from shard to shard.
    const auto differs = [&](const char* what) {
      error = inputs[i] + " is not a shard of the same study as " + inputs[0] + ": its " + what +
              " differs";
      return true;
    };
    if ((s.version != first.version && differs("version")) ||
        (s.graphSha256 != first.graphSha256 && differs("graph file")) ||
        (s.obstacleSha256 != first.obstacleSha256 && differs("obstacle file")) ||
        (s.pairs != first.pairs && differs("query set")) ||
        (s.queryCount != first.queryCount && differs("query count")) ||
        (s.shard.count != first.shard.count && differs("shard count")))
      return false;
    if (seen[s.shard.index]) {
      error = inputs[i] + " is shard " + std::to_string(s.shard.index) + "/" +
              std::to_string(s.shard.count) + " again";
      return false;
    }
    seen[s.shard.index] = true;
  }
  // Duplicates were refused above, so too small a number of inputs means gaps. With shards 1 and 3
  // of 4 the message lists "2, 4".
  if (infos.size() != first.shard.count) {
    std::string missing;
    for (std::uint32_t k = 1; k <= first.shard.count; ++k)
      if (!seen[k]) missing += (missing.empty() ? "" : ", ") + std::to_string(k);
    error = "shards " + missing + " of " + std::to_string(first.shard.count) + " are missing";
    return false;
  }

  // The description is the first shard's, relabelled as shard 1 of 1 to stand for the whole study.
  StudyInfo merged = first;
  merged.shard = Shard{1, 1};
  merged.created = created;
  auto out = StudyDatabase::Create(output, merged, error);
  if (!out) return false;
  sqlite3* db = out->state_->db.get();
  for (const std::string& path : inputs) {
    // The path is bound as a parameter, so quotes in a file name need no escaping.
    Statement attach = Prepare(db, "ATTACH DATABASE ? AS shard", output, error);
    if (!attach) return false;
    sqlite3_bind_text(attach.get(), 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(attach.get()) != SQLITE_DONE) {
      error = Message(db, path);
      return false;
    }
    attach.reset();
    // SELECT * copies by position, which works because OpenStudy has checked that the columns have
    // the same order in each input. Detaching frees the name "shard" for the next one.
    if (!Exec(db, "INSERT INTO queries SELECT * FROM shard.queries ORDER BY query", path, error) ||
        !Exec(db, "DETACH DATABASE shard", path, error))
      return false;
  }
  Statement count = Prepare(db, "SELECT COUNT(*) FROM queries", output, error);
  if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return false;
  const auto rows = static_cast<std::uint64_t>(sqlite3_column_int64(count.get(), 0));
  // An open statement would make the close in Finish fail.
  count.reset();
  // A complete set of shards can still hold too few or too many rows. If the study has 1000
  // queries and the shards hold 998, the merge fails here and the output is not committed.
  if (rows != first.queryCount) {
    error = "the shards hold " + std::to_string(rows) + " queries of the study's " +
            std::to_string(first.queryCount);
    return false;
  }
  return out->Finish(error);
}

namespace {

// Nearest-rank picks from values streamed in ascending order.
struct RankPicker {
  // Must be set to the number of values before the first Add, because the ranks are worked out
  // from it while the values pass by.
  std::uint64_t n = 0;
  std::uint64_t seen = 0;
  Distribution d;

  // Integer rounding up: for n = 10 the median is value (500 + 99) / 100 = 5, p90 is value 9 and
  // p99 is value 10. The lower limit of 1 matters only when n is 0.
  static std::uint64_t Rank(std::uint64_t n, std::uint64_t per) {  // ceil(per / 100 * n)
    return std::max<std::uint64_t>(1, (per * n + 99) / 100);
  }
  // One value can fill several fields: with n = 1 it becomes all five, and with n = 10 the tenth
  // is both p99 and the maximum. Without values d keeps its initial state.
  void Add(double v) {
    ++seen;
    if (seen == 1) d.min = v;
    if (seen == Rank(n, 50)) d.median = v;
    if (seen == Rank(n, 90)) d.p90 = v;
    if (seen == Rank(n, 99)) d.p99 = v;
    if (seen == n) d.max = v;
  }
};

}  // namespace

// Works in two stages. The totals give the largest straight-line distance, which sets the width of
// the ten buckets; then each summary column is read in sorted order, once overall and once by
// bucket. Counting before reading lets RankPicker work on the stream without holding a column in
// memory.
std::optional<StudySummary> SummarizeStudy(const std::string& path, std::string& error) {
  StudyInfo info;
  Database db = OpenStudy(path, info, error);
  if (!db) return std::nullopt;
  StudySummary summary;
  // TOTAL gives 0.0 on an empty table where SUM would give NULL, and its result is floating point,
  // hence the casts below. MAX is NULL on an empty table and reads as 0.
  Statement totals = Prepare(db.get(),
                             "SELECT COUNT(*), TOTAL(greedy_found), TOTAL(shortened_found), "
                             "TOTAL(graph_found), TOTAL(geometric_found), MAX(straight) FROM "
                             "queries",
                             path, error);
  if (!totals || sqlite3_step(totals.get()) != SQLITE_ROW) return std::nullopt;
  summary.queries = static_cast<std::uint64_t>(sqlite3_column_int64(totals.get(), 0));
  for (int i = 0; i < 4; ++i)
    summary.found[i] = static_cast<std::uint64_t>(sqlite3_column_double(totals.get(), i + 1));
  summary.largestStraight = sqlite3_column_double(totals.get(), 5);
  // The largest straight-line distance goes in exactly as read, bit for bit.
  char largest[64];
  std::snprintf(largest, sizeof largest, "%.17g", summary.largestStraight);
  // Cuts the range from 0 to the largest distance into ten equal buckets. With a largest of 200, a
  // distance of 50 gives 10.0 * 50 / 200 = 2.5, which the cast truncates to bucket 2; 200 itself
  // gives 10 and MIN brings it down to 9. If the largest is 0, the constant avoids a division by
  // zero and puts all rows in bucket 0.
  const std::string bucketSql =
      summary.largestStraight > 0
          ? std::string("MIN(9, CAST(10.0 * straight / ") + largest + " AS INTEGER))"
          : std::string("0");
  {
    // Counts rows whether or not their figures are NULL. A bucket without rows yields no group and
    // keeps its initial count.
    Statement counts = Prepare(db.get(),
                               "SELECT " + bucketSql + " AS b, COUNT(*) FROM queries GROUP BY b",
                               path, error);
    if (!counts) return std::nullopt;
    while (sqlite3_step(counts.get()) == SQLITE_ROW)
      summary.buckets[static_cast<std::size_t>(sqlite3_column_int64(counts.get(), 0))].queries =
          static_cast<std::uint64_t>(sqlite3_column_int64(counts.get(), 1));
  }
  for (std::size_t c = 0; c < kSummaryColumns.size(); ++c) {
    const std::string column = kSummaryColumns[c];
    // Counts and values share this condition, so n agrees with the number of Add calls.
    const std::string where = " FROM queries WHERE " + column + " IS NOT NULL";
    // Overall.
    Statement overallCount = Prepare(db.get(), "SELECT COUNT(*)" + where, path, error);
    if (!overallCount || sqlite3_step(overallCount.get()) != SQLITE_ROW) return std::nullopt;
    RankPicker overall;
    overall.n = static_cast<std::uint64_t>(sqlite3_column_int64(overallCount.get(), 0));
    Statement values =
        Prepare(db.get(), "SELECT " + column + where + " ORDER BY " + column, path, error);
    if (!values) return std::nullopt;
    while (sqlite3_step(values.get()) == SQLITE_ROW) overall.Add(sqlite3_column_double(values.get(), 0));
    overall.d.count = overall.n;
    summary.columns[c] = overall.d;
    // By bucket.
    std::array<RankPicker, 10> pickers;
    // The counts are read first because each picker needs its n before its values arrive.
    Statement bucketCounts = Prepare(
        db.get(), "SELECT " + bucketSql + " AS b, COUNT(*)" + where + " GROUP BY b", path, error);
    if (!bucketCounts) return std::nullopt;
    while (sqlite3_step(bucketCounts.get()) == SQLITE_ROW)
      pickers[static_cast<std::size_t>(sqlite3_column_int64(bucketCounts.get(), 0))].n =
          static_cast<std::uint64_t>(sqlite3_column_int64(bucketCounts.get(), 1));
    // Sorting by bucket and then by value gives each picker its values in ascending order.
    Statement bucketValues = Prepare(db.get(),
                                     "SELECT " + bucketSql + " AS b, " + column + where +
                                         " ORDER BY b, " + column,
                                     path, error);
    if (!bucketValues) return std::nullopt;
    while (sqlite3_step(bucketValues.get()) == SQLITE_ROW)
      pickers[static_cast<std::size_t>(sqlite3_column_int64(bucketValues.get(), 0))].Add(
          sqlite3_column_double(bucketValues.get(), 1));
    for (std::size_t b = 0; b < 10; ++b) {
      pickers[b].d.count = pickers[b].n;
      summary.buckets[b].columns[c] = pickers[b].d;
    }
  }
  return summary;
}

// x and y are pasted into the SQL as column names, which cannot be bound as parameters, so they
// must name columns of queries. A row with NULL in either is left out; the rest arrive in query
// order.
bool ReadColumnPairs(const std::string& path, const char* x, const char* y,
                     const std::function<void(double, double)>& each, std::string& error) {
  StudyInfo info;
  Database db = OpenStudy(path, info, error);
  if (!db) return false;
  Statement s = Prepare(db.get(),
                        std::string("SELECT ") + x + ", " + y + " FROM queries WHERE " + x +
                            " IS NOT NULL AND " + y + " IS NOT NULL ORDER BY query",
                        path, error);
  if (!s) return false;
  while (sqlite3_step(s.get()) == SQLITE_ROW)
    each(sqlite3_column_double(s.get(), 0), sqlite3_column_double(s.get(), 1));
  return true;
}

// Largest values come first, and ties go to the lower query number so that the order is fixed. If
// queries 1, 2 and 3 have 3, 7 and 7, a count of 2 gives 2 and then 3. The list is cleared first,
// so it holds nothing old if opening fails.
bool ReadWorstQueries(const std::string& path, const char* column, std::size_t count,
                      std::vector<RankedQuery>& queries, std::string& error) {
  queries.clear();
  StudyInfo info;
  Database db = OpenStudy(path, info, error);
  if (!db) return false;
  Statement s = Prepare(db.get(),
                        std::string("SELECT query, start, goal, ") + column + " FROM queries WHERE " +
                            column + " IS NOT NULL ORDER BY " + column + " DESC, query LIMIT " +
                            std::to_string(count),
                        path, error);
  if (!s) return false;
  while (sqlite3_step(s.get()) == SQLITE_ROW)
    queries.push_back({static_cast<std::uint64_t>(sqlite3_column_int64(s.get(), 0)),
                       static_cast<std::int32_t>(sqlite3_column_int64(s.get(), 1)),
                       static_cast<std::int32_t>(sqlite3_column_int64(s.get(), 2)),
                       sqlite3_column_double(s.get(), 3)});
  return true;
}

// Streams the rows in query order. The callback can return false to stop early, which still counts
// as success.
bool ReadStudyQueries(const std::string& path, const std::function<bool(const StudyQuery&)>& each,
                      std::string& error) {
  StudyInfo info;
  Database db = OpenStudy(path, info, error);
  if (!db) return false;
  Statement s =
      Prepare(db.get(), "SELECT query, start, goal, taken FROM queries ORDER BY query", path, error);
  if (!s) return false;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const StudyQuery q{static_cast<std::uint64_t>(sqlite3_column_int64(s.get(), 0)),
                       static_cast<std::int32_t>(sqlite3_column_int64(s.get(), 1)),
                       static_cast<std::int32_t>(sqlite3_column_int64(s.get(), 2)),
                       static_cast<std::uint64_t>(sqlite3_column_int64(s.get(), 3))};
    if (!each(q)) return true;
  }
  // The loop also ends when a step fails, so only SQLITE_DONE means that the rows were read to the
  // end.
  if (rc != SQLITE_DONE) {
    error = Message(db.get(), path);
    return false;
  }
  return true;
}

// Builds one list of 17 aggregates and runs it twice over the rows that have a bucket: once for
// all of them and once grouped. The positions are 0 for the count, 1 to 4 for found, 5 to 12 for
// pairs of mean and count, and 13 to 16 for the last four totals.
std::optional<ScenarioSummary> SummarizeScenarios(const std::string& path, std::string& error) {
  StudyInfo info;
  Database db = OpenStudy(path, info, error);
  if (!db) return std::nullopt;
  std::string columns = "COUNT(*)";
  for (const char* route : {"greedy", "shortened", "graph", "geometric"})
    columns += std::string(", TOTAL(") + route + "_found)";
  for (const char* route : {"greedy", "shortened", "graph", "geometric"}) {
    // CASE without ELSE gives NULL, which AVG and COUNT both skip. A found route of 12.0 against a
    // published 10.0 contributes 1.2; a route not found contributes nothing to either.
    const std::string when = std::string("CASE WHEN ") + route +
                             "_found = 1 AND published_length > 0 THEN " + route +
                             "_length / published_length END";
    columns += ", AVG(" + when + "), COUNT(" + when + ")";
  }
  // A comparison is 1 or 0 in SQLite, so TOTAL counts the rows where it holds.
  columns +=
      ", TOTAL(above_published = 2), TOTAL(above_published = 1), TOTAL(below_straight = 2), "
      "TOTAL(below_straight = 1)";
  // first is the position of COUNT(*): 0 in the overall query, 1 in the grouped one, where bucket
  // comes before it. There the graph route, i = 2, has its mean at 1 + 5 + 4 = 10 and its count at
  // 11.
  const auto read = [](sqlite3_stmt* s, int first, ScenarioGroup& g) {
    g.queries = static_cast<std::uint64_t>(sqlite3_column_int64(s, first));
    for (int i = 0; i < 4; ++i)
      g.found[i] = static_cast<std::uint64_t>(sqlite3_column_double(s, first + 1 + i));
    for (int i = 0; i < 4; ++i) {
      const int at = first + 5 + 2 * i;
      // AVG is NULL when no row qualifies; the mean then keeps its initial value and the count is
      // 0.
      if (sqlite3_column_type(s, at) != SQLITE_NULL) g.meanRatio[i] = sqlite3_column_double(s, at);
      g.ratioCount[i] = static_cast<std::uint64_t>(sqlite3_column_int64(s, at + 1));
    }
    g.abovePublished = static_cast<std::uint64_t>(sqlite3_column_double(s, first + 13));
    g.aboveWithinRounding = static_cast<std::uint64_t>(sqlite3_column_double(s, first + 14));
    g.belowStraight = static_cast<std::uint64_t>(sqlite3_column_double(s, first + 15));
    g.belowWithinRounding = static_cast<std::uint64_t>(sqlite3_column_double(s, first + 16));
  };
  ScenarioSummary summary;
  // Marks the group that covers all buckets together.
  summary.all.bucket = -1;
  {
    Statement all = Prepare(db.get(), "SELECT " + columns + " FROM queries WHERE bucket IS NOT NULL",
                            path, error);
    if (!all || sqlite3_step(all.get()) != SQLITE_ROW) return std::nullopt;
    read(all.get(), 0, summary.all);
  }
  Statement byBucket = Prepare(db.get(),
                               "SELECT bucket, " + columns +
                                   " FROM queries WHERE bucket IS NOT NULL GROUP BY bucket ORDER "
                                   "BY bucket",
                               path, error);
  if (!byBucket) return std::nullopt;
  while (sqlite3_step(byBucket.get()) == SQLITE_ROW) {
    ScenarioGroup g;
    g.bucket = sqlite3_column_int64(byBucket.get(), 0);
    read(byBucket.get(), 1, g);
    summary.buckets.push_back(g);
  }
  return summary;
}
