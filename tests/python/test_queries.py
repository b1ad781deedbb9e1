"""route, compare and trace in Python against the tool's JSON for the same scene and query:
the same steps, lengths, points and figures bit for bit (JSON's shortest text reads back as the
same double), apart from the time."""

import json
import random

import pytest

import quorvane
from conftest import DOCS_SCENE, cli, cli_json, files_args, scene_files


def without_time(result):
    return {k: v for k, v in result.items() if k != "time_us"}


def clicked_walls(folder):
    """Waypoints first, then walls across their links: steps through obstacles, shortened
    steps against the only link, and enclosed ends without a geometric optimum."""
    scene = quorvane.Scene()
    rng = random.Random(3)
    for _ in range(24):
        scene.click_waypoint(rng.randrange(800), rng.randrange(600))
    # The last one inside the triangle below: closed in, with no geometric optimum.
    scene.click_waypoint(615, 450)
    for wall in ((400, 0, 400, 450), (100, 300, 700, 300), (0, 150, 300, 150),
                 (600, 400, 650, 450), (650, 450, 600, 500), (600, 500, 600, 400)):
        scene.click_obstacle(*wall)
    scene.save(folder)
    return scene


def odd_ids(folder):
    """File ids as a loaded file may have them: negative, out of order, and one given twice
    (the later record is the one the id names, for links and queries alike)."""
    def waypoint(id, x, z, links):
        return {"id": id, "position": {"x": x, "y": 0.0, "z": z},
                "links": [{"target": t, "cost": c} for t, c in links]}
    scene = {"version": 1,
             "obstacles": [{"x1": 300, "y1": 0, "x2": 300, "y2": 250, "open": False}],
             "waypoints": [waypoint(7, 100.0, 100.0, [(-3, 5.0), (40, 1.0)]),
                           waypoint(-3, 500.0, 120.5, [(7, 2.0), (40, 3.0), (12, 4.0)]),
                           waypoint(40, 250.0, 400.0, [(7, 1.0), (-3, 1.0)]),
                           waypoint(12, 700.0, 500.0, [(-3, 9.0)]),
                           waypoint(7, 120.0, 300.0, [(40, 1.0), (12, 1.0)])]}
    (folder / "scene.json").write_text(json.dumps(scene))
    cli("import", folder / "scene.json", "--in", folder)
    return scene


def queries(ids, count, seed):
    rng = random.Random(seed)
    pairs = [(rng.choice(ids), rng.choice(ids)) for _ in range(count)]
    return pairs + [(ids[0], ids[0]), (ids[-1], ids[0])]


@pytest.fixture(scope="module", params=["docs", "generated", "walls", "odd ids"])
def scene_and_folder(request, generated, tmp_path_factory):
    if request.param == "docs":
        folder = DOCS_SCENE
    elif request.param == "generated":
        folder = generated
    elif request.param == "walls":
        folder = tmp_path_factory.mktemp("walls")
        clicked_walls(folder)
    else:
        folder = tmp_path_factory.mktemp("odd")
        scene = quorvane.from_json(json.dumps(odd_ids(folder)))
        assert scene.waypoint_ids() == [7, -3, 40, 12, 7]
        assert scene.to_json() == quorvane.load(**scene_files(folder)).to_json()
        return scene, folder
    return quorvane.load(**scene_files(folder)), folder


def test_route_is_the_tools(scene_and_folder):
    scene, folder = scene_and_folder
    for a, b in queries(scene.waypoint_ids(), 12, 1):
        for shorten in (True, False):
            ours = scene.route(a, b, shorten=shorten)
            tool = cli_json("route", "--graph", folder / "path.dat", "--from", a, "--to", b,
                            *([] if shorten else ["--no-shorten"]))
            assert without_time(ours) == without_time(tool), (a, b, shorten)
            assert ours["time_us"].keys() == tool["time_us"].keys()


def test_compare_is_the_tools(scene_and_folder):
    scene, folder = scene_and_folder
    seen = set()
    for a, b in queries(scene.waypoint_ids(), 16, 2):
        ours = scene.compare(a, b)
        tool = cli_json("compare", *files_args(folder), "--from", a, "--to", b)
        assert ours.keys() == tool.keys()
        assert without_time(ours) == without_time(tool), (a, b)
        assert isinstance(ours["time_us"], float)
        seen.update(k for k in ("crosses_obstacle", "reversed_jump") if ours["shortened"][k])
        seen.update(["no geometric"] if not ours["geometric_optimum"]["found"] else [])
        seen.update(["below one"] if ours["below_one"] else [])
    if folder.name.startswith("walls"):
        # The comparison held the flags, the reasons and the explanations too.
        assert {"crosses_obstacle", "no geometric"} <= seen, seen


def test_trace_is_the_tools(scene_and_folder):
    scene, folder = scene_and_folder
    for a, b in queries(scene.waypoint_ids(), 8, 3) + [(16, 7)] * (folder == DOCS_SCENE):
        ours = scene.trace(a, b)
        assert ours == cli_json("trace", *files_args(folder), "--from", a, "--to", b), (a, b)
        if (a, b) == (16, 7):
            assert ours["backups"] == 1 and len(ours["events"]) == 58


def test_a_generated_scene_is_queried_as_its_files(generated):
    """A scene made in Python (never saved) answers as the tool on generate's files."""
    scene = quorvane.Scene.generate(40, 6, 11)
    for a, b in queries(scene.waypoint_ids(), 6, 4):
        assert without_time(scene.compare(a, b)) == without_time(
            cli_json("compare", *files_args(generated), "--from", a, "--to", b))
