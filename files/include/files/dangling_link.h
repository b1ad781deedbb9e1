#pragma once

#include <cstdint>
#include <string>

// A link of a graph file whose target file id no waypoint record has.
struct DanglingLink {
  std::int64_t offset = 0;  // of the link record, which starts with the target id
  std::int32_t target = 0;
  std::int64_t record = 0;  // the waypoint record that holds it
  std::int64_t link = 0;    // its place among that record's links

  // As a damaged file's reason says it.
  std::string Reason() const;
};
