/*
 * Writes study rows as CSV to a temporary file that takes its final place only when all went well.
 * Create opens the file and writes the header, Write appends rows, and Finish closes the file and
 * commits it; it must be called once, after the last Write. Without Finish the destructor just
 * closes the stream and nothing is committed.
 */
#include "lab/study/study_csv.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "lab/output_file.h"
#include "lab/study/study_columns.h"
#include "lab/csv_fields.h"

struct StudyCsv::State {
  std::unique_ptr<OutputFile> file;
  std::FILE* out = nullptr;
  std::string line;
};

StudyCsv::StudyCsv(std::unique_ptr<State> state) : state_(std::move(state)) {}

StudyCsv::~StudyCsv() {
  // Runs before state_ is destroyed, so the stream is closed before the OutputFile goes. After
  // Finish, out is null and there is nothing to close.
  if (state_ && state_->out) std::fclose(state_->out);
}

std::unique_ptr<StudyCsv> StudyCsv::Create(const std::string& path, std::string& error) {
  auto state = std::make_unique<State>();
  state->file = OutputFile::Create(path, error);
  if (!state->file) return nullptr;
  state->out = std::fopen(state->file->TemporaryPath().c_str(), "wb");
  if (!state->out) {
    error = "could not write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Wrapped before the header is written, so that a failure there closes the stream through the
  // destructor.
  auto csv = std::unique_ptr<StudyCsv>(new StudyCsv(std::move(state)));
  std::string header;
  for (const StudyColumn& c : StudyColumns()) header += (header.empty() ? "" : ",") + std::string(c.name);
  header += kCsvLineEnd;
  if (std::fwrite(header.data(), 1, header.size(), csv->state_->out) != header.size()) {
    error = "could not write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return csv;
}

bool StudyCsv::Write(std::span<const StudyRow> rows) {
  std::string& line = state_->line;
  const auto columns = StudyColumns();
  for (const StudyRow& row : rows) {
    line.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) line += ',';
      const ColumnValue v = columns[i].value(row);
      switch (v.kind) {
        case ColumnValue::Kind::null:
          // Nothing between the commas: a missing value keeps its place, and later fields stay
          // under their headings.
          break;
        case ColumnValue::Kind::integer:
          AppendCsvNumber(line, v.integer);
          break;
        case ColumnValue::Kind::real:
          AppendCsvNumber(line, v.real);
          break;
        case ColumnValue::Kind::text:
          AppendCsvText(line, v.text);
          break;
      }
    }
    line += kCsvLineEnd;
    if (std::fwrite(line.data(), 1, line.size(), state_->out) != line.size()) {
      error_ = "could not write " + state_->file->Path() + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool StudyCsv::Finish(std::string& error) {
  // fclose writes out what is still buffered, so a full disk may show only here; the file is
  // committed only after this succeeds.
  const bool closed = std::fclose(state_->out) == 0;
  state_->out = nullptr;
  if (!closed) {
    error = "could not write " + state_->file->Path() + ": " + std::strerror(errno);
    return false;
  }
  return state_->file->Commit(error);
}
