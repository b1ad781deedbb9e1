/*
 * Collects the rows of a study column by column in C++ vectors, then turns each column into a
 * NumPy array. StudyColumnsOf runs the study with the GIL released into a ColumnSink, whose Write
 * passes each row to one ColumnBuffer per column. The buffers hold no Python objects, which is
 * what allows them to be filled without the GIL. Once it is held again, ColumnArray empties each
 * buffer into an array, so it is meant to be called once per buffer.
 */
#include "study_arrays.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <pybind11/numpy.h>

#include "lab/study/study_columns.h"

namespace {

// Picks which vectors of a ColumnBuffer are filled and which kind of array ColumnArray makes; a
// declared type that is neither INTEGER nor REAL counts as text.
enum class Storage { integer, real, text };

// The storage of a column by its SQLite type ("INTEGER PRIMARY KEY" is an integer).
Storage StorageOf(std::string_view type) {
  if (type.starts_with("INTEGER")) return Storage::integer;
  if (type.starts_with("REAL")) return Storage::real;
  return Storage::text;
}

// One column's values as they come, row by row.
struct ColumnBuffer {
  const StudyColumn* column = nullptr;
  Storage storage = Storage::text;
  std::vector<std::int64_t> integers;
  std::vector<double> reals;
  // Texts as their index among the distinct ones, -1 for NULL.
  std::vector<std::int32_t> texts;
  // Grows in step with index: the number stored there for a text is its place here.
  std::vector<std::string> distinct;
  std::unordered_map<std::string, std::int32_t> index;
  // Rows that hold NULL, for an integer column (empty while there is none).
  std::vector<bool> nulls;
  bool anyNull = false;

  // Adds exactly one entry to the column's main vector, NULL included, so the columns stay equally
  // long. The row given must be the number of rows added before.
  void Add(const ColumnValue& v, std::size_t row) {
    switch (storage) {
      case Storage::integer:
        if (v.kind == ColumnValue::Kind::null) {
          // The first NULL fills in the flags of the rows before it. If it comes at row 3, three
          // false entries are written, the push below adds true, and nulls has four entries like
          // integers.
          if (!anyNull) nulls.assign(row, false);
          anyNull = true;
        }
        if (anyNull) nulls.push_back(v.kind == ColumnValue::Kind::null);
        // A real is cut toward zero, 2.9 becoming 2. For NULL a number is still stored to keep the
        // place, and the mask hides it.
        integers.push_back(v.kind == ColumnValue::Kind::real ? static_cast<std::int64_t>(v.real)
                                                             : v.integer);
        break;
      case Storage::real:
        reals.push_back(v.kind == ColumnValue::Kind::null      ? std::numeric_limits<double>::quiet_NaN()
                        : v.kind == ColumnValue::Kind::integer ? static_cast<double>(v.integer)
                                                               : v.real);
        break;
      case Storage::text: {
        if (v.kind == ColumnValue::Kind::null) {
          texts.push_back(-1);
          break;
        }
        const std::string text = v.kind == ColumnValue::Kind::text ? std::string(v.text)
                                 : v.kind == ColumnValue::Kind::integer
                                     ? std::to_string(v.integer)
                                     : std::to_string(v.real);
        // The current size of distinct is the number a new text would get; a known text keeps its
        // old one. The texts a, b, a give 0, 1, 0 and two distinct entries.
        const auto [at, added] = index.try_emplace(text, static_cast<std::int32_t>(distinct.size()));
        if (added) distinct.push_back(text);
        texts.push_back(at->second);
        break;
      }
    }
  }
};

class ColumnSink final : public StudySink {
 public:
  ColumnSink() {
    for (const StudyColumn& c : StudyColumns()) {
      ColumnBuffer& b = buffers.emplace_back();
      // Keeps a pointer into the column list, which must therefore outlive the sink.
      b.column = &c;
      b.storage = StorageOf(c.type);
    }
  }

  // Takes no lock, so calls must not overlap. Rows stay in the order in which they are delivered,
  // and rowCount goes up after all columns of a row are done.
  bool Write(std::span<const StudyRow> rows) override {
    for (const StudyRow& row : rows) {
      for (ColumnBuffer& b : buffers) b.Add(b.column->value(row), rowCount);
      ++rowCount;
    }
    return true;
  }

  std::vector<ColumnBuffer> buffers;
  std::size_t rowCount = 0;
};

// A NumPy array that owns the vector's memory (no copy).
template <typename T>
py::array_t<T> ArrayOf(std::vector<T>&& values) {
  // The vector moves to the heap so that its memory outlives this call. The capsule is the array's
  // base object and deletes the vector when the last array using it goes.
  auto* owned = new std::vector<T>(std::move(values));
  py::capsule free(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), free);
}

py::object ColumnArray(ColumnBuffer& b) {
  switch (b.storage) {
    case Storage::integer: {
      py::array_t<std::int64_t> data = ArrayOf(std::move(b.integers));
      if (!b.anyNull) return data;
      py::array_t<bool> mask(static_cast<py::ssize_t>(b.nulls.size()));
      bool* m = mask.mutable_data();
      // Copied one by one because vector<bool> packs its flags as bits and has no bool array to
      // hand over. True means masked.
      for (std::size_t i = 0; i < b.nulls.size(); ++i) m[i] = b.nulls[i];
      return py::module_::import("numpy.ma").attr("MaskedArray")(data, py::arg("mask") = mask);
    }
    case Storage::real:
      return ArrayOf(std::move(b.reals));
    case Storage::text: {
      // One Python string per distinct text, shared by all rows that hold it, so a thousand equal
      // texts cost one string and a thousand references.
      std::vector<py::str> distinct;
      distinct.reserve(b.distinct.size());
      for (const std::string& t : b.distinct) distinct.emplace_back(t);
      py::array array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(b.texts.size())});
      auto** out = static_cast<PyObject**>(array.mutable_data());
      for (std::size_t i = 0; i < b.texts.size(); ++i) {
        // A new object array holds None everywhere; each place is given its own reference.
        PyObject* value = b.texts[i] < 0 ? Py_None : distinct[static_cast<std::size_t>(b.texts[i])].ptr();
        // The array needs a reference of its own, as those held by distinct end with this
        // function. Taking the new one before dropping the old keeps the object alive when both
        // are the same, as with None.
        Py_INCREF(value);
        Py_XDECREF(out[i]);
        out[i] = value;
      }
      return array;
    }
  }
  return py::none();
}

}  // namespace

py::dict StudyColumnsOf(const LabScene& scene, const QuerySet& set, int threads) {
  // Declared outside the block so that the collected columns are still there when the GIL is back.
  ColumnSink sink;
  {
    py::gil_scoped_release release;
    StudyRun run;
    run.threads = threads;
    RunStudy(scene, set, run, sink);
  }
  py::dict columns;
  // Filled in the order of the sink's buffers, which is that of the column list, and a dict keeps
  // it.
  for (ColumnBuffer& b : sink.buffers) columns[b.column->name] = ColumnArray(b);
  return columns;
}
