#pragma once
// A study's rows as a CSV file (RFC 4180): a header of the column names, then one line per
// query; a missing figure is an empty field, a number its shortest round-trip text. The file
// appears at its path only when Finish succeeds.

#include <memory>
#include <string>

#include "lab/study/study.h"

class StudyCsv final : public StudySink {
 public:
  static std::unique_ptr<StudyCsv> Create(const std::string& path, std::string& error);
  ~StudyCsv() override;

  bool Write(std::span<const StudyRow> rows) override;
  bool Finish(std::string& error);
  const std::string& Error() const { return error_; }

 private:
  struct State;
  explicit StudyCsv(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  std::string error_;
};

// Hands every row to each sink in turn; stops at the first that fails.
class StudySinks final : public StudySink {
 public:
  void Add(StudySink& sink) { sinks_.push_back(&sink); }
  bool Write(std::span<const StudyRow> rows) override {
    for (StudySink* s : sinks_)
      if (!s->Write(rows)) return false;
    return true;
  }

 private:
  std::vector<StudySink*> sinks_;
};
