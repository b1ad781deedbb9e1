// The Python module quorvane: scenes loaded, made and clicked as the editor does, and the lab's
// queries on them (route, compare, trace, study), all through the libraries the tool uses.
// Failures raise quorvane.Error with the tool's messages, bad arguments ValueError; long work
// runs with the GIL released.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "python_scene.h"
#include "scene_queries.h"
#include "study_arrays.h"
#include "lab/study/study_job.h"

namespace py = pybind11;

namespace {

// The tool's own limits: generate's largest scene and client area, and a study's threads.
constexpr std::int64_t kMaxWaypoints = kMaxGeneratedWaypoints;
constexpr std::int64_t kMaxObstacles = kMaxGeneratedObstacles;
constexpr std::int64_t kMaxSide = kMaxClickedSceneSide;
constexpr std::int64_t kMaxThreads = kMaxStudyThreads;

// Kept as 64-bit values so that WholeNumber compares before narrowing: 2147483648 is refused and
// does not wrap to a negative number.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A whole number from min to max, or ValueError naming the argument, as the tool's options say
// it.
std::int64_t WholeNumber(const py::handle& value, const char* name, std::int64_t min,
                         std::int64_t max) {
  // Always throws. The return type is there for form, and the lines after a call to it are not
  // reached.
  const auto refuse = [&]() -> std::int64_t {
    throw py::value_error(std::string(name) + ": " + py::repr(value).cast<std::string>() +
                          " is not a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
  };
  // Accepts int and its subclasses, so True counts as 1. A float such as 3.0 is refused, even
  // though its value is whole.
  if (!PyLong_Check(value.ptr())) refuse();
  int overflow = 0;
  // Reports a number beyond 64 bits through overflow and leaves no Python error pending. For 2**70
  // it returns -1 with overflow 1, so n alone would pass as a valid -1 wherever the range includes
  // negative numbers.
  const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow != 0 || n < min || n > max) refuse();
  return n;
}

// A seed, 0 to 2^64 - 1.
std::uint64_t SeedValue(const py::handle& seed) {
  const auto refuse = [&]() -> std::uint64_t {
    throw py::value_error("seed: " + py::repr(seed).cast<std::string>() +
                          " is not a whole number from 0 to 18446744073709551615");
  };
  // The type is tested first, so the comparison with 0 runs on integers only.
  if (!PyLong_Check(seed.ptr()) || PyObject_RichCompareBool(seed.ptr(), py::int_(0).ptr(), Py_LT) == 1)
    refuse();
  const unsigned long long value = PyLong_AsUnsignedLongLong(seed.ptr());
  // The error return has the same bits as the valid seed 2^64 - 1, so only the pending Python
  // error tells them apart. 2**64 sets that error; 18446744073709551615 does not.
  if (PyErr_Occurred()) {
    // The OverflowError must be gone before refuse calls repr and raises a ValueError in its
    // place.
    PyErr_Clear();
    refuse();
  }
  return value;
}

// Checks the range only, and negative ids pass. Whether the graph has such a waypoint is decided
// later, against a snapshot, and fails as quorvane.Error rather than ValueError.
std::int32_t FileId(const py::handle& value, const char* name) {
  return static_cast<std::int32_t>(WholeNumber(value, name, kInt32Min, kInt32Max));
}

// For PythonScene::Load an empty path means "do not read", so an empty name given by the caller is
// refused here; otherwise load would quietly skip that file.
std::string FileName(const std::filesystem::path& path, const char* name) {
  if (path.empty()) throw py::value_error(std::string(name) + ": the file name is empty");
  return path.string();
}

// Releases the GIL before Snapshot() can wait for the scene's mutex or rebuild the records, so
// other Python threads keep running. The GIL is held again on return, also when a SceneError
// passes through. The caller must keep the returned pointer for as long as it reads the records.
std::shared_ptr<const SceneSnapshot> SnapshotOf(PythonScene& scene) {
  py::gil_scoped_release release;
  return scene.Snapshot();
}

// Copies the values into a new array that owns its memory, so the vector may die afterwards. It
// creates a Python object and therefore needs the GIL. An empty vector gives an array of length 0.
template <typename T>
py::array_t<T> Array(std::vector<T>&& values) {
  py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

}  // namespace

PYBIND11_MODULE(quorvane, m) {
  m.doc() =
      "Route planning over a waypoint graph, as the Quorvane editor and its lab do it: scenes "
      "loaded, generated and clicked as in the editor, the editor's routes, the optima, traces "
      "and studies (as NumPy arrays), through the same libraries as quorvane-cli.";

  // Static because the translator below captures nothing, as pybind11 takes a plain function
  // pointer, and it is called long after this function has returned.
  static py::exception<SceneError> error(m, "Error");
  // SceneError does not derive from std::exception, so without this pybind11 could only report an
  // unknown exception. Other exceptions leave the lambda uncaught, and pybind11 passes them on to
  // its other translators; that is how py::value_error still becomes ValueError.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const SceneError& e) {
      PyErr_SetString(error.ptr(), e.message.c_str());
    }
  });

  py::class_<PythonScene> scene(m, "Scene", R"(A scene: obstacles and a waypoint graph.

Queries see the scene as its files hold it: the records as read, until the first click; after
one, the records a save would write. A query is the tool's query on those files: the same
steps, lengths and figures bit for bit. Waypoints are named by file ids.)");

  scene.def(py::init<>(), "An empty scene, to be clicked.");

  // The numbers come in as plain objects so that a wrong type reaches WholeNumber and gives a
  // ValueError naming the argument; a C++ integer parameter would make pybind11 raise TypeError.
  // size is typed as a tuple, so a list is turned away by pybind11 itself.
  scene.def_static(
      "generate",
      [](const py::object& waypoints, const py::object& obstacles, const py::object& seed,
         const py::tuple& size) {
        ClickedSceneSetup setup;
        setup.waypoints = static_cast<std::int32_t>(WholeNumber(waypoints, "waypoints", 0, kMaxWaypoints));
        setup.obstacles = static_cast<std::int32_t>(WholeNumber(obstacles, "obstacles", 0, kMaxObstacles));
        setup.seed = SeedValue(seed);
        // Must come before size[0] and size[1] are read, as a shorter tuple has no such elements.
        if (size.size() != 2) throw py::value_error("size: expected (width, height)");
        setup.width = static_cast<std::int32_t>(WholeNumber(size[0], "size", 1, kMaxSide));
        setup.height = static_cast<std::int32_t>(WholeNumber(size[1], "size", 1, kMaxSide));
        // From here on only the C++ setup is used. The new scene is wrapped as a Python object
        // after the lambda returns, when the GIL is held again.
        py::gil_scoped_release release;
        return PythonScene::Generate(setup);
      },
      py::arg("waypoints"), py::arg("obstacles"), py::arg("seed"),
      py::arg("size") = py::make_tuple(800, 600),
      R"(The scene generate makes: random clicks in a client area of size (width, height),
obstacles first, then waypoints, from the 64-bit Mersenne Twister seeded with seed. The same
seed gives the same files, byte for byte.)");

  scene.def(
      "click_obstacle",
      [](PythonScene& s, const py::object& x1, const py::object& y1, const py::object& x2,
         const py::object& y2) {
        // Takes the whole 32-bit range: negative coordinates and points outside a client area are
        // not refused here.
        const auto c = [](const py::object& v, const char* n) {
          return static_cast<std::int32_t>(WholeNumber(v, n, kInt32Min, kInt32Max));
        };
        // All four are converted before the first click, so a bad y2 raises ValueError without
        // leaving a half-placed obstacle.
        const std::int32_t a = c(x1, "x1"), b = c(y1, "y1"), d = c(x2, "x2"), e = c(y2, "y2");
        py::gil_scoped_release release;
        s.ClickObstacle(a, b, d, e);
      },
      py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"),
      "Two clicks in obstacle mode, at (x1, y1) and (x2, y2), as the editor's.");

  scene.def(
      "click_waypoint",
      [](PythonScene& s, const py::object& x, const py::object& y) {
        const auto px = static_cast<std::int32_t>(WholeNumber(x, "x", kInt32Min, kInt32Max));
        const auto py_ = static_cast<std::int32_t>(WholeNumber(y, "y", kInt32Min, kInt32Max));
        // Both coordinates are already C++ integers, so the click, which may wait for another
        // thread's work on the scene, needs no GIL.
        py::gil_scoped_release release;
        return s.ClickWaypoint(px, py_);
      },
      py::arg("x"), py::arg("y"),
      "A click in point mode at (x, y), as the editor's: the waypoint is added and linked to "
      "every waypoint it sees, and those are relinked. Returns its id.");

  scene.def(
      "waypoint_ids",
      [](PythonScene& s) {
        // The local pointer keeps the records alive through the loop, even if another thread
        // clicks meanwhile.
        const auto snapshot = SnapshotOf(s);
        py::list ids;
        for (const WaypointRecord& r : snapshot->waypoints) ids.append(r.fileId);
        return ids;
      },
      "The waypoints' file ids, in the graph file's order.");

  scene.def(
      "waypoints",
      [](PythonScene& s) {
        const auto snapshot = SnapshotOf(s);
        std::vector<std::int32_t> ids;
        std::vector<float> x, y, z;
        // The four lists grow together, so index i means the same waypoint in each array.
        for (const WaypointRecord& r : snapshot->waypoints) {
          ids.push_back(r.fileId);
          x.push_back(r.position.x);
          y.push_back(r.position.y);
          z.push_back(r.position.z);
        }
        py::dict d;
        d["id"] = Array(std::move(ids));
        d["x"] = Array(std::move(x));
        d["y"] = Array(std::move(y));
        d["z"] = Array(std::move(z));
        return d;
      },
      "The graph file's waypoints as arrays: id (file ids), x, y, z (float32, as stored).");

  scene.def(
      "links",
      [](PythonScene& s) {
        const auto snapshot = SnapshotOf(s);
        std::vector<std::int32_t> from, to;
        std::vector<float> cost;
        // Flattens the links into parallel lists. If waypoint 1 links to 2 and 3, and waypoint 2
        // links to 1, from is 1, 1, 2 and to is 2, 3, 1. A waypoint without links adds no row of
        // its own, so its id may be absent from from.
        for (const WaypointRecord& r : snapshot->waypoints) {
          for (const LinkRecord& l : r.links) {
            from.push_back(r.fileId);
            to.push_back(l.targetFileId);
            cost.push_back(l.cost);
          }
        }
        py::dict d;
        d["from"] = Array(std::move(from));
        d["to"] = Array(std::move(to));
        d["cost"] = Array(std::move(cost));
        return d;
      },
      "Every link as arrays, waypoint by waypoint in the file's order: from and to (file ids), "
      "cost (float32, as stored).");

  scene.def(
      "obstacles",
      [](PythonScene& s) {
        const auto snapshot = SnapshotOf(s);
        std::vector<std::int32_t> x1, y1, x2, y2;
        for (const ObstacleRecord& o : snapshot->obstacles) {
          x1.push_back(o.x1);
          y1.push_back(o.y1);
          x2.push_back(o.x2);
          y2.push_back(o.y2);
        }
        py::dict d;
        d["x1"] = Array(std::move(x1));
        d["y1"] = Array(std::move(y1));
        d["x2"] = Array(std::move(x2));
        d["y2"] = Array(std::move(y2));
        return d;
      },
      "The obstacle file's records as arrays x1, y1, x2, y2 (an open one has -1 in x2 and y2).");

  scene.def(
      "route",
      [](PythonScene& s, const py::object& from, const py::object& to, bool shorten) {
        // The ids are converted first, so a bad argument is refused before a snapshot may have to
        // be rebuilt.
        const std::int32_t a = FileId(from, "from_id"), b = FileId(to, "to_id");
        // The temporary pointer lives to the end of the full expression, so the snapshot outlasts
        // the call that reads it.
        return RouteDict(*SnapshotOf(s), a, b, shorten);
      },
      py::arg("from_id"), py::arg("to_id"), py::arg("shorten") = true,
      "The editor's search between two waypoints, shortened unless shorten is False: the keys "
      "and values of route --json.");

  scene.def(
      "compare",
      [](PythonScene& s, const py::object& from, const py::object& to, double radius) {
        const std::int32_t a = FileId(from, "from_id"), b = FileId(to, "to_id");
        // NaN is refused too, since it compares unequal to 0; -0.0 passes.
        if (radius != 0.0)
          throw py::value_error("radius: only 0 (a point agent) is known to this build");
        return CompareDict(*SnapshotOf(s), a, b);
      },
      py::arg("from_id"), py::arg("to_id"), py::arg("radius") = 0.0,
      "The four routes of a query (greedy, shortened, graph optimum, geometric optimum), their "
      "lengths and ratios, and why any ratio is below 1: the keys and values of compare --json.");

  scene.def(
      "trace",
      [](PythonScene& s, const py::object& from, const py::object& to) {
        const std::int32_t a = FileId(from, "from_id"), b = FileId(to, "to_id");
        return TraceDict(*SnapshotOf(s), a, b);
      },
      py::arg("from_id"), py::arg("to_id"),
      "Every event of the editor's search and the shortening's jumps: the keys and values of "
      "trace --json.");

  scene.def(
      "study",
      [](PythonScene& s, const py::object& pairs, const py::object& sample, const py::object& seed,
         const py::object& threads) {
        const int n = static_cast<int>(WholeNumber(threads, "threads", 1, kMaxThreads));
        // One snapshot serves the whole call: the pairs are resolved to record indices in it and
        // the study runs on the same one. With a second snapshot, a click in between could make
        // the indices name other waypoints.
        const auto snapshot = SnapshotOf(s);
        // Empty until one of the three branches below fills it; each of them either sets it or
        // throws, so it can be dereferenced at the end.
        std::optional<QuerySet> set;
        if (!sample.is_none() || !seed.is_none()) {
          // As study --sample N --seed S: both or neither, and instead of pairs.
          if (sample.is_none() || seed.is_none())
            throw py::value_error("sample and seed go together");
          // "all" is the default, so it cannot be told from pairs left out and is accepted beside
          // a sample.
          if (!(py::isinstance<py::str>(pairs) && pairs.cast<std::string>() == "all"))
            throw py::value_error("pairs: a sample takes the place of pairs");
          const auto count = static_cast<std::uint64_t>(
              WholeNumber(sample, "sample", 1, static_cast<std::int64_t>(kMaxStudySample)));
          const std::uint64_t from = SeedValue(seed);
          // Needs the snapshot and not just the arguments, so it is a SceneError and not a
          // ValueError.
          if (snapshot->waypoints.size() < 2)
            throw SceneError{"a sample needs at least two waypoints; the graph has " +
                             std::to_string(snapshot->waypoints.size())};
          // Ends with this branch. The checks above read Python objects and must come before it.
          py::gil_scoped_release release;
          set = QuerySet::Sampled(snapshot->waypoints.size(), count, from);
        } else if (py::isinstance<py::str>(pairs)) {
          // A string is iterable as well, so it is handled before the list branch; otherwise a
          // misspelt "all" would be read letter by letter.
          if (pairs.cast<std::string>() != "all")
            throw py::value_error("pairs: " + py::repr(pairs).cast<std::string>() +
                                  " is neither \"all\" nor a list of (from, to) file ids");
          // Covers n * (n - 1) queries for n waypoints: 4 waypoints give 12.
          set = QuerySet::AllPairs(snapshot->waypoints.size());
        } else {
          if (!py::isinstance<py::iterable>(pairs))
            throw py::value_error("pairs: " + py::repr(pairs).cast<std::string>() +
                                  " is neither \"all\" nor a list of (from, to) file ids");
          std::vector<QueryPair> listed;
          std::size_t k = 0;
          // Goes through the pairs once, so a generator works as well as a list.
          for (const py::handle item : pairs) {
            // k counts the items for messages only: the third bad item is reported as pairs[2].
            const std::string where = "pairs[" + std::to_string(k++) + "]";
            // Strings are shut out by name, because "12" is also a sequence of length 2.
            if (!PySequence_Check(item.ptr()) || py::isinstance<py::str>(item) || py::len(item) != 2)
              throw py::value_error(where + ": expected (from, to)");
            const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
            // The temporary name lives until FileId returns, which is long enough, as the error
            // text copies it.
            const std::int32_t from = FileId(pair[0], (where + "[0]").c_str());
            const std::int32_t to = FileId(pair[1], (where + "[1]").c_str());
            // Queries work on record indices, not file ids. Where several records share an id, the
            // last one is taken, as RecordOf does.
            const auto start = snapshot->RecordOf(from);
            const auto goal = snapshot->RecordOf(to);
            // Names the id that is missing; when both are, the start is named.
            if (!start || !goal)
              throw SceneError{where + ": the graph has no waypoint with file id " +
                               std::to_string(start ? to : from)};
            // Equal pairs are not merged here, and a pair whose ends are the same waypoint is
            // passed on.
            listed.push_back({static_cast<std::uint32_t>(*start), static_cast<std::uint32_t>(*goal)});
          }
          set = QuerySet::Listed(std::move(listed));
        }
        // The study reads the snapshot's scene by reference, so the local pointer must stay alive
        // until the columns are returned.
        return StudyColumnsOf(snapshot->scene, *set, n);
      },
      py::arg("pairs") = "all", py::arg("sample") = py::none(), py::arg("seed") = py::none(),
      py::arg("threads") = 1,
      R"(Every query of a set, with the four routes each, as study runs them: pairs is "all"
(every ordered pair of distinct waypoints, by start then goal) or a list of (from, to) file ids;
or sample=N, seed=S draws N pairs as study --sample N --seed S does.
Returns a dict of NumPy arrays, one per column of the study database's queries table, with the
same names: INTEGER columns as int64 (a masked array where a column holds NULL), REAL ones as
float64 (NULL as NaN), TEXT ones as objects (None for NULL). The rows are the same whatever the
thread count, apart from time_us.)");

  scene.def(
      "save",
      [](PythonScene& s, const std::filesystem::path& folder) {
        const std::string dir = FileName(folder, "folder");
        // With an error code the file system calls do not throw: a path that cannot be examined
        // counts as false and ends in the SceneError below.
        std::error_code ignored;
        if (!std::filesystem::is_directory(dir, ignored))
          throw SceneError{dir + (std::filesystem::exists(dir, ignored) ? " is not a folder"
                                                                          : ": no such folder")};
        std::size_t waypoints = 0, links = 0, obstacles = 0;
        std::string graphPath, obstaclePath;
        FileResult saved;
        {
          // The inner block gives the GIL back before the result is looked at, since the warning
          // and the dicts below need it.
          py::gil_scoped_release release;
          saved = s.Save(dir, waypoints, links, obstacles, graphPath, obstaclePath);
        }
        // On failure the counts are dropped and the message is raised; no dict is returned.
        if (!saved.Succeeded()) throw SceneError{saved.message};
        // A save can succeed and still have something to say, such as that the files were written
        // in place. That is passed on as a warning and not as an error.
        if (!saved.message.empty())
          PyErr_WarnEx(PyExc_RuntimeWarning, saved.message.c_str(), 1);
        // The key "obstacles" appears twice: at the top it names the dict of the obstacle file,
        // and inside that dict it is the count.
        py::dict graph, obstacle, result;
        graph["file"] = graphPath;
        graph["waypoints"] = waypoints;
        graph["links"] = links;
        obstacle["file"] = obstaclePath;
        obstacle["obstacles"] = obstacles;
        result["graph"] = graph;
        result["obstacles"] = obstacle;
        return result;
      },
      py::arg("folder"),
      "Writes path.dat and then obs.dat into the folder as the editor's W does: both or "
      "neither. Returns what was written, as generate --json names it.");

  scene.def(
      "to_json",
      [](PythonScene& s) {
        // Declared outside the block so that the text is built without the GIL and turned into a
        // Python str once it is held again.
        std::string text;
        {
          py::gil_scoped_release release;
          text = s.ToJson();
        }
        return text;
      },
      "The scene's files as JSON, as export prints them.");

  // Reads the scene through a snapshot as queries do, so showing a scene just after a click
  // rebuilds the records and can raise quorvane.Error. Links are counted per holder: three
  // waypoints all linked to each other show as 6 links.
  scene.def("__repr__", [](PythonScene& s) {
    const auto snapshot = SnapshotOf(s);
    std::size_t links = 0;
    for (const WaypointRecord& r : snapshot->waypoints) links += r.links.size();
    return "<quorvane.Scene: " + std::to_string(snapshot->waypoints.size()) + " waypoints, " +
           std::to_string(links) + " links, " + std::to_string(snapshot->obstacles.size()) +
           " obstacles>";
  });

  m.def(
      "load",
      [](const std::optional<std::filesystem::path>& graph,
         const std::optional<std::filesystem::path>& obstacles) {
        // As the tool's options: without either, both files of the working folder; otherwise
        // only those named.
        std::string graphPath = "path.dat", obstaclePath = "obs.dat";
        // Naming one file switches off the default of the other: load() reads both path.dat and
        // obs.dat, while load(graph="a.dat") leaves obstaclePath empty, and the scene has no
        // obstacles.
        if (graph || obstacles) {
          graphPath = graph ? FileName(*graph, "graph") : "";
          obstaclePath = obstacles ? FileName(*obstacles, "obstacles") : "";
        }
        // The paths are C++ strings by now, so the files are read without holding up other Python
        // threads.
        py::gil_scoped_release release;
        return PythonScene::Load(graphPath, obstaclePath);
      },
      py::arg("graph") = py::none(), py::arg("obstacles") = py::none(),
      R"(The scene of a graph file and an obstacle file, read and checked by the editor's own
readers. Without either argument, path.dat and obs.dat of the working folder; otherwise only
the files named. A missing, unreadable or damaged file raises quorvane.Error with the tool's
message (a damaged one names its byte).)");

  m.def(
      "from_json",
      [](const py::object& text) {
        // Owns a copy of the input. FromJson takes only a view of it and runs without the GIL, so
        // the characters must not belong to a Python object.
        std::string bytes;
        // Bytes are taken as they are, and a str arrives as UTF-8. Other types, bytearray among
        // them, are refused with their type named.
        if (py::isinstance<py::bytes>(text))
          bytes = text.cast<std::string>();
        else if (py::isinstance<py::str>(text))
          bytes = text.cast<std::string>();
        else
          throw py::value_error("text: expected str or bytes, got " +
                                py::repr(py::type::of(text)).cast<std::string>());
        py::gil_scoped_release release;
        return PythonScene::FromJson(bytes);
      },
      py::arg("text"),
      "The scene of JSON as export writes it (the waypoints, the obstacles or both), checked "
      "as import checks it.");
}
