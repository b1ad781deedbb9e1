"""A study in Python: its arrays against the rows of the database the tool writes for the same
scene and pairs, column by column and bit for bit (time aside); the same rows on any number of
threads; errors."""

import math
import sqlite3

import numpy as np
import pytest

import quorvane
from conftest import cli, files_args, scene_files

TIME_COLUMNS = {"time_us"}


def database_rows(path):
    with sqlite3.connect(path) as db:
        names = [row[1] for row in db.execute("PRAGMA table_info(queries)")]
        types = [row[2] for row in db.execute("PRAGMA table_info(queries)")]
        rows = db.execute("SELECT * FROM queries ORDER BY query").fetchall()
    return names, types, rows


def assert_column_is(name, array, values):
    assert len(array) == len(values), name
    if array.dtype == np.float64:
        for got, want in zip(array.tolist(), values):
            # NULL is NaN; every other value the same double.
            assert (math.isnan(got) and want is None) or got == want, (name, got, want)
    elif array.dtype == np.int64:
        mask = np.ma.getmaskarray(array)
        for got, masked, want in zip(np.ma.getdata(array).tolist(), mask.tolist(), values):
            assert (masked and want is None) or (not masked and got == want), (name, got, want)
    else:
        assert array.dtype == object, name
        assert array.tolist() == values, name


def assert_same_rows(ours, theirs, skip=TIME_COLUMNS):
    assert list(ours) == list(theirs)
    for name in ours:
        if name in skip:
            continue
        a, b = ours[name], theirs[name]
        assert a.dtype == b.dtype, name
        assert np.array_equal(np.ma.getmaskarray(a), np.ma.getmaskarray(b)), name
        assert np.array_equal(np.ma.getdata(a), np.ma.getdata(b), equal_nan=a.dtype == np.float64), name


@pytest.fixture(scope="module")
def tool_study(generated, tmp_path_factory):
    db = tmp_path_factory.mktemp("study") / "study.sqlite"
    cli("study", *files_args(generated), "--threads", 2, "--db", db)
    return database_rows(db)


def test_arrays_are_the_databases_rows(generated, tool_study):
    names, types, rows = tool_study
    study = quorvane.load(**scene_files(generated)).study()
    assert list(study) == names
    assert len(rows) == 40 * 39
    for i, name in enumerate(names):
        kind = types[i].split()[0]
        assert study[name].dtype == {"INTEGER": np.int64, "REAL": np.float64, "TEXT": object}[kind]
        if name not in TIME_COLUMNS:
            assert_column_is(name, study[name], [row[i] for row in rows])
    # Columns with NULLs in some rows and values in others, and columns of NULL only, both held.
    assert np.isnan(study["ratio_total"]).any() and not np.isnan(study["ratio_total"]).all()
    assert np.ma.getmaskarray(study["bucket"]).all()
    # Every text is one object per distinct value, not one per row.
    reasons = [r for r in study["geometric_reason"] if r is not None]
    assert reasons and len({id(r) for r in reasons}) == len(set(reasons))


def test_threads_give_the_same_rows(generated):
    scene = quorvane.load(**scene_files(generated))
    one = scene.study(threads=1)
    for threads in (2, 7):
        assert_same_rows(scene.study(threads=threads), one)


def test_listed_pairs_are_a_pairs_file(generated, tmp_path):
    scene = quorvane.load(**scene_files(generated))
    pairs = [(5, 9), (9, 5), (3, 3), (0, 39), (5, 9), (17, 2)]
    (tmp_path / "pairs.txt").write_text("".join(f"{a} {b}\n" for a, b in pairs))
    cli("study", *files_args(generated), "--pairs-file", tmp_path / "pairs.txt",
        "--db", tmp_path / "pairs.sqlite")
    names, _, rows = database_rows(tmp_path / "pairs.sqlite")
    study = scene.study(pairs=pairs, threads=3)
    for i, name in enumerate(names):
        if name not in TIME_COLUMNS:
            assert_column_is(name, study[name], [row[i] for row in rows])
    assert study["start"].tolist() == [a for a, _ in pairs]
    empty = scene.study(pairs=[])
    assert list(empty) == names and all(len(c) == 0 for c in empty.values())


def test_a_sample_is_the_tools_sample(generated, tmp_path):
    cli("study", *files_args(generated), "--sample", 500, "--seed", 7, "--db", tmp_path / "s.sqlite")
    names, _, rows = database_rows(tmp_path / "s.sqlite")
    study = quorvane.load(**scene_files(generated)).study(sample=500, seed=7, threads=2)
    for i, name in enumerate(names):
        if name not in TIME_COLUMNS:
            assert_column_is(name, study[name], [row[i] for row in rows])
    with pytest.raises(quorvane.Error, match="^a sample needs at least two waypoints; the graph has 1$"):
        scene = quorvane.Scene()
        scene.click_waypoint(5, 5)
        scene.study(sample=3, seed=1)


@pytest.mark.parametrize("kwargs, error, message", [
    ({"sample": 10}, ValueError, "sample and seed go together"),
    ({"seed": 1}, ValueError, "sample and seed go together"),
    ({"sample": 0, "seed": 1}, ValueError, "sample: 0 is not a whole number from 1 to 100000000"),
    ({"sample": 5, "seed": -2}, ValueError, "seed: -2 is not a whole number"),
    ({"sample": 5, "seed": 1, "pairs": [(1, 2)]}, ValueError, "pairs: a sample takes the place of pairs"),
    ({"pairs": "some"}, ValueError, "pairs: 'some' is neither \"all\" nor a list"),
    ({"pairs": 5}, ValueError, "pairs: 5 is neither"),
    ({"pairs": [(1, 2, 3)]}, ValueError, "pairs[0]: expected (from, to)"),
    ({"pairs": [(1, 2), "ab"]}, ValueError, "pairs[1]: expected (from, to)"),
    ({"pairs": [(1, 2.5)]}, ValueError, "pairs[0][1]: 2.5 is not a whole number"),
    ({"pairs": [(1, 2), (40, 1)]}, quorvane.Error, "pairs[1]: the graph has no waypoint with file id 40"),
    ({"threads": 0}, ValueError, "threads: 0 is not a whole number from 1 to 256"),
    ({"threads": 257}, ValueError, "threads: 257 is not"),
])
def test_bad_studies_raise(generated, kwargs, error, message):
    scene = quorvane.load(**scene_files(generated))
    with pytest.raises(error) as raised:
        scene.study(**kwargs)
    assert str(raised.value).startswith(message)
