"""Scenes in Python: made, clicked, loaded, turned into JSON and saved as the tool and the
editor do it, byte for byte, with the tool's messages for every failure."""

import os
import pathlib
import struct
import threading
import time

import numpy as np
import pytest

import quorvane
from conftest import DOCS_SCENE, cli, cli_error, cli_json, files_args, scene_files


def read_bytes(folder):
    f = scene_files(folder)
    return f["graph"].read_bytes(), f["obstacles"].read_bytes()


@pytest.mark.parametrize("waypoints, obstacles, seed, size", [
    (40, 6, 11, None),
    (25, 10, 3, (640, 480)),
    (0, 0, 5, None),
    (3, 1, 2**64 - 1, (1, 1)),
])
def test_generate_makes_the_bytes_of_generate(tmp_path, waypoints, obstacles, seed, size):
    tool, ours = tmp_path / "tool", tmp_path / "ours"
    tool.mkdir()
    ours.mkdir()
    args = ["generate", "--waypoints", waypoints, "--obstacles", obstacles, "--seed", seed,
            "--in", tool]
    if size:
        args += ["--size", f"{size[0]}x{size[1]}"]
    cli(*args)
    scene = quorvane.Scene.generate(waypoints, obstacles, seed, **({"size": size} if size else {}))
    written = scene.save(ours)
    assert read_bytes(ours) == read_bytes(tool)
    assert written["graph"]["waypoints"] == waypoints
    assert written["obstacles"]["obstacles"] == obstacles
    assert scene.waypoint_ids() == list(range(waypoints))


def test_clicks_are_the_editors(tmp_path):
    """The same clicks in the editor (replayed by the tool, then W) and in Python give the same
    files: waypoints linked as placed, each relinking what it sees, and a wall drawn last across
    their links."""
    clicks = [("waypoint", 60, 60), ("waypoint", 300, 80), ("waypoint", 200, 250),
              ("obstacle", 10, 590, 790, 590), ("waypoint", 420, 300), ("waypoint", 100, 500),
              ("obstacle", 180, 20, 180, 140)]
    script = ["size 800 600"]
    scene = quorvane.Scene()
    ids = []
    for click in clicks:
        if click[0] == "waypoint":
            script.append(f"left {click[1]} {click[2]}")
            ids.append(scene.click_waypoint(click[1], click[2]))
        else:
            script += ["key O", f"left {click[1]} {click[2]}", f"left {click[3]} {click[4]}",
                       "key O"]
            scene.click_obstacle(*click[1:])
    script.append("key W")
    (tmp_path / "editor").mkdir()
    (tmp_path / "ours").mkdir()
    (tmp_path / "clicks.txt").write_text("\n".join(script) + "\n")
    cli("replay", tmp_path / "clicks.txt", "--in", tmp_path / "editor")
    scene.save(tmp_path / "ours")
    assert read_bytes(tmp_path / "ours") == read_bytes(tmp_path / "editor")
    assert ids == [0, 1, 2, 3, 4]
    # The link from 0 to 1 was made before the wall between them and stays, as in the editor.
    assert scene.compare(0, 1)["greedy"] == {"found": True, "steps": [0, 1], "length": pytest.approx(240.83189157584592),
                                             "crosses_obstacle": [0], "reversed_jump": []}


def test_load_reads_the_files_as_export_does():
    scene = quorvane.load(graph=DOCS_SCENE / "path.dat", obstacles=DOCS_SCENE / "obs.dat")
    exported = cli_json("export", *files_args(DOCS_SCENE))
    w = scene.waypoints()
    assert list(w["id"]) == [r["id"] for r in exported["waypoints"]] == scene.waypoint_ids()
    for axis in "xyz":
        assert w[axis].dtype == np.float32
        bits = [int(r["position"][axis + "_bits"], 16) for r in exported["waypoints"]]
        assert list(w[axis].view(np.uint32)) == bits
    links = scene.links()
    assert list(links["from"]) == [r["id"] for r in exported["waypoints"] for _ in r["links"]]
    assert list(links["to"]) == [l["target"] for r in exported["waypoints"] for l in r["links"]]
    assert list(links["cost"].view(np.uint32)) == [
        int(l["cost_bits"], 16) for r in exported["waypoints"] for l in r["links"]]
    o = scene.obstacles()
    assert [list(t) for t in zip(o["x1"], o["y1"], o["x2"], o["y2"])] == [
        [r["x1"], r["y1"], r["x2"], r["y2"]] for r in exported["obstacles"]]


def test_json_goes_both_ways_as_export_and_import(tmp_path):
    text = cli("export", *files_args(DOCS_SCENE)).stdout
    scene = quorvane.from_json(text)
    assert scene.to_json() == text.rstrip("\n")
    assert quorvane.from_json(text.encode()).to_json() == scene.to_json()
    scene.save(tmp_path)
    assert read_bytes(tmp_path) == read_bytes(DOCS_SCENE)
    # Only one part: the other is empty.
    only_obstacles = quorvane.from_json('{"obstacles": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4}]}')
    assert only_obstacles.waypoint_ids() == []
    assert list(only_obstacles.obstacles()["x2"]) == [3]


def test_load_defaults_to_the_working_folders_files(monkeypatch):
    monkeypatch.chdir(DOCS_SCENE)
    assert quorvane.load().to_json() == cli("export", cwd=DOCS_SCENE).stdout.rstrip("\n")
    # One file named: only that one is read.
    only_graph = quorvane.load(graph="path.dat")
    assert only_graph.obstacles()["x1"].size == 0
    assert len(only_graph.waypoint_ids()) == 18


def damaged_folder(tmp_path, name, graph, obstacles):
    folder = tmp_path / name
    folder.mkdir()
    graph_bytes, obstacle_bytes = read_bytes(DOCS_SCENE)
    for file, kind in (("path.dat", graph), ("obs.dat", obstacles)):
        content = graph_bytes if file == "path.dat" else obstacle_bytes
        if kind == "cut":
            (folder / file).write_bytes(content[:57])
        elif kind == "dangling":
            # The first waypoint's first link leads to a file id no record has.
            data = bytearray(content)
            struct.pack_into("<i", data, 4 + 20, 12345)
            (folder / file).write_bytes(bytes(data))
        elif kind == "folder":
            (folder / file).mkdir()
        elif kind == "sound":
            (folder / file).write_bytes(content)
    return folder


@pytest.mark.parametrize("graph, obstacles", [
    ("cut", "sound"), ("dangling", "sound"), ("missing", "sound"), ("folder", "sound"),
    ("sound", "cut"), ("cut", "cut"), ("missing", "missing"),
])
def test_a_file_that_cannot_be_read_raises_the_tools_message(tmp_path, graph, obstacles):
    folder = damaged_folder(tmp_path, f"{graph}-{obstacles}", graph, obstacles)
    expected = cli_error("compare", *files_args(folder), "--from", 1, "--to", 9)
    with pytest.raises(quorvane.Error) as raised:
        quorvane.load(**scene_files(folder))
    assert str(raised.value) == expected
    if graph == "cut":
        assert "byte 57" in expected


@pytest.mark.parametrize("text, expected", [
    ('{"waypoints": [', "the text is not JSON: parse error at line 1, column 16"),
    ('{"waypoints": [{"id": 0, "position": {"x": 0, "y": 0, "z": 0}, "links": '
     '[{"target": 0, "cost": 1, "cost_bits": "0xZZ"}]}]}',
     "the JSON: waypoints[0].links[0].cost_bits is not 0x and 8 hex digits"),
    ('{"waypoints": [{"id": 0, "position": {"x": 0, "y": 0, "z": 0}, "links": '
     '[{"target": 7, "cost": 1}]}]}',
     "the JSON would make a damaged file: path.dat is damaged: link 0 of waypoint record 0"),
])
def test_json_that_is_no_scene_raises_where_it_is_wrong(text, expected):
    with pytest.raises(quorvane.Error) as raised:
        quorvane.from_json(text)
    assert str(raised.value).startswith(expected)


def test_an_unknown_waypoint_raises_the_tools_message():
    scene = quorvane.load(graph=DOCS_SCENE / "path.dat", obstacles=DOCS_SCENE / "obs.dat")
    for command, call in (("compare", scene.compare), ("trace", scene.trace)):
        expected = cli_error(command, *files_args(DOCS_SCENE), "--from", 1, "--to", 99)
        with pytest.raises(quorvane.Error) as raised:
            call(1, 99)
        assert str(raised.value) == expected
    expected = cli_error("route", "--graph", DOCS_SCENE / "path.dat", "--from", -4, "--to", 1)
    with pytest.raises(quorvane.Error) as raised:
        scene.route(-4, 1)
    assert str(raised.value) == expected
    # A scene of no files names itself.
    with pytest.raises(quorvane.Error, match="^the scene has no waypoint with file id 0$"):
        quorvane.Scene().route(0, 0)


@pytest.mark.parametrize("call, message", [
    (lambda: quorvane.Scene.generate(10001, 0, 1), "waypoints: 10001 is not a whole number from 0 to 10000"),
    (lambda: quorvane.Scene.generate(1, 100001, 1), "obstacles: 100001 is not"),
    (lambda: quorvane.Scene.generate(1, 1, -1), "seed: -1 is not a whole number from 0 to 18446744073709551615"),
    (lambda: quorvane.Scene.generate(1, 1, 2**64), "seed: 18446744073709551616 is not"),
    (lambda: quorvane.Scene.generate(1, 1, 1, size=(0, 600)), "size: 0 is not a whole number from 1 to 4096"),
    (lambda: quorvane.Scene.generate(1, 1, 1, size=(800,)), "size: expected (width, height)"),
    (lambda: quorvane.Scene.generate("3", 1, 1), "waypoints: '3' is not a whole number"),
    (lambda: quorvane.Scene().click_waypoint(2**31, 0), "x: 2147483648 is not a whole number"),
    (lambda: quorvane.Scene().click_obstacle(0, 0, 0, 1.5), "y2: 1.5 is not a whole number"),
    (lambda: quorvane.Scene().route(2**40, 0), "from_id: 1099511627776 is not a whole number"),
    (lambda: quorvane.Scene().compare(0, None), "to_id: None is not a whole number"),
    (lambda: quorvane.Scene().compare(0, 0, radius=2.0), "radius: only 0"),
    (lambda: quorvane.load(graph=""), "graph: the file name is empty"),
    (lambda: quorvane.from_json(3), "text: expected str or bytes"),
    (lambda: quorvane.Scene().save(""), "folder: the file name is empty"),
])
def test_bad_arguments_raise_value_error(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value).startswith(message)
    assert not isinstance(raised.value, quorvane.Error)


def test_a_save_writes_both_files_or_neither(tmp_path):
    scene = quorvane.Scene.generate(10, 2, 1)
    with pytest.raises(quorvane.Error, match=": no such folder$"):
        scene.save(tmp_path / "none")
    (tmp_path / "file").write_bytes(b"")
    with pytest.raises(quorvane.Error, match=" is not a folder$"):
        scene.save(tmp_path / "file")
    # path.dat cannot be replaced (a folder stands there): obs.dat is not written either.
    (tmp_path / "blocked").mkdir()
    (tmp_path / "blocked" / "path.dat").mkdir()
    with pytest.raises(quorvane.Error, match="path.dat"):
        scene.save(tmp_path / "blocked")
    assert sorted(p.name for p in (tmp_path / "blocked").iterdir()) == ["path.dat"]
    # A second save over a first replaces both.
    (tmp_path / "twice").mkdir()
    quorvane.Scene.generate(3, 0, 2).save(tmp_path / "twice")
    result = scene.save(tmp_path / "twice")
    assert result["graph"]["file"] == str(tmp_path / "twice" / "path.dat")
    assert quorvane.load(**scene_files(tmp_path / "twice")).to_json() == scene.to_json()


def test_queries_see_the_files_a_save_would_write(tmp_path):
    """A loaded scene keeps its file ids until a click; then its ids are those the editor's W
    would write, and the queries are the tool's on the saved files."""
    scene = quorvane.load(graph=DOCS_SCENE / "path.dat", obstacles=DOCS_SCENE / "obs.dat")
    before = scene.waypoint_ids()
    new = scene.click_waypoint(400, 300)
    assert new == len(before)
    scene.save(tmp_path)
    assert scene.waypoint_ids() == list(range(len(before) + 1))
    assert scene.compare(1, new) | {"time_us": 0} == cli_json(
        "compare", *files_args(tmp_path), "--from", 1, "--to", new) | {"time_us": 0}


def test_long_work_releases_the_gil():
    """While a study runs on another thread, this one keeps running: the longest pause between
    its steps stays far below the study's time, which it would span with the lock held."""
    scene = quorvane.Scene.generate(150, 20, 4)
    took = []

    def study():
        t0 = time.perf_counter()
        scene.study(threads=1)
        took.append(time.perf_counter() - t0)

    worker = threading.Thread(target=study)
    longest, last = 0.0, time.perf_counter()
    worker.start()
    while worker.is_alive():
        now = time.perf_counter()
        longest, last = max(longest, now - last), now
    worker.join()
    assert took[0] > 0.2
    assert longest < took[0] / 4, (longest, took[0])


def test_clicks_from_another_thread_during_queries_are_safe():
    scene = quorvane.Scene.generate(60, 8, 9)
    results = []

    def query():
        for _ in range(20):
            results.append(scene.compare(0, 1)["greedy"]["found"])

    worker = threading.Thread(target=query)
    worker.start()
    for k in range(30):
        scene.click_waypoint(10 + 20 * k, 15 + 13 * k)
    worker.join()
    assert len(results) == 20
    assert len(scene.waypoint_ids()) == 90
