"""--links all|faint|none for render and the heatmaps: none is the painting of the same scene
without links (the route and the map kept), faint the links in light grey (in a heatmap, a shade
of the map under them), all the editor's painting as before; and the heatmaps' obstacles drawn
so that they show on every colour of the map."""

import json

import matplotlib.image
import numpy as np
import pytest

import quorvane
from conftest import DOCS_SCENE, cli, cli_json, files_args

FAINT = (200, 200, 200)


def pixels(path):
    return (matplotlib.image.imread(path)[:, :, :3] * 255).round().astype(int)


@pytest.fixture(scope="module")
def bare(tmp_path_factory):
    """The scene of docs/scene without its links."""
    folder = tmp_path_factory.mktemp("bare")
    scene = cli_json("export", *files_args(DOCS_SCENE))
    for w in scene["waypoints"]:
        w["links"] = []
    (folder / "bare.json").write_text(json.dumps(scene))
    cli("import", folder / "bare.json", "--in", folder)
    return folder


@pytest.mark.parametrize("route", [[], ["--from", 1, "--to", 9], ["--from", 1, "--to", 9, "--compare"]])
def test_render_links(tmp_path, bare, route):
    def render(name, *more, folder=DOCS_SCENE):
        cli("render", *files_args(folder), "--size", "640x480", *more, "-o", tmp_path / name)
        return pixels(tmp_path / name)

    full = render("all.png", *route)
    assert (render("default.png", *route, "--links", "all") == full).all()
    none, faint = render("none.png", *route, "--links", "none"), render("faint.png", *route, "--links", "faint")
    if not route:
        # The painting of the scene without links: the same mode line, no route.
        ground = render("ground.png", folder=bare)
        links = (full != ground).any(2)
        assert (none == ground).all()
        assert (faint[links] == FAINT).all()
        assert (faint[~links] == full[~links]).all()
        return
    # With a route: every pixel is the picture's as before, or, where it showed a link of the
    # scene, the scene's ground (none) or faint.
    changed = (none != full).any(2)
    assert changed.sum() > 1000
    assert (full[changed] == 0).all()
    assert ((none[changed] == 255).all(1)).all()
    assert ((faint != full).any(2) == changed).all()
    assert (faint[changed] == FAINT).all()


def test_svg_links(tmp_path):
    counts = {}
    for style in ("all", "faint", "none"):
        cli("render", *files_args(DOCS_SCENE), "--links", style, "-o", tmp_path / f"{style}.svg")
        text = (tmp_path / f"{style}.svg").read_text()
        counts[style] = (text.count('stroke="#000000"'), text.count('stroke="#C8C8C8"'))
    assert counts["all"][0] > 20 and counts["all"][1] == 0
    assert counts["faint"] == (0, counts["all"][0])
    assert counts["none"] == (0, 0)


@pytest.mark.parametrize("kind", [["--kind", "unseen"], ["--kind", "detour", "--to", 9]])
def test_heatmap_links(tmp_path, bare, kind):
    def heatmap(name, *more, folder=DOCS_SCENE):
        cli("heatmap", *files_args(folder), *kind, "--size", "640x480", "--cell", 16, *more,
            "-o", tmp_path / name)
        return pixels(tmp_path / name)

    full = heatmap("all.png")
    none = heatmap("none.png", "--links", "none")
    faint = heatmap("faint.png", "--links", "faint")
    if kind[1] == "unseen":
        # Whether a waypoint is in sight does not hang on the links: the map of the bare scene.
        assert (none == heatmap("bare.png", folder=bare)).all()
    links = (full != none).any(2) & (full == 0).all(2)
    assert links.sum() > 500
    # Faint: a third of black over the map's colour.
    assert (faint[links] == (2 * none[links]) // 3).all()
    assert (faint[~links] == none[~links]).all()


def test_heatmap_obstacles_stand_out(tmp_path):
    scene = quorvane.Scene()
    scene.click_waypoint(100, 100)
    scene.click_waypoint(300, 260)
    scene.click_obstacle(50, 200, 350, 200)
    scene.save(tmp_path)
    cli("heatmap", *files_args(tmp_path), "--kind", "unseen", "--size", "400x300", "--cell", 10,
        "-o", tmp_path / "map.png")
    image = pixels(tmp_path / "map.png")
    for x in (60, 200, 340):
        assert tuple(image[200, x]) == (0, 255, 0)
        assert tuple(image[199, x]) == (0, 0, 0) and tuple(image[201, x]) == (0, 0, 0)
