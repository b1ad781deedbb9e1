"""render's pictures as SVG and PDF, chosen by the output's extension: read back (the SVG as
XML, lines and text, no raster; the PDF with poppler's tools), and the SVG rasterised by headless
Chromium against the PNG of the same render: the same lines within a pixel."""

import re
import subprocess
import xml.etree.ElementTree as ET

import matplotlib.image
import numpy as np
import pytest

from conftest import DOCS_SCENE, cli, cli_json, files_args

SVG = "{http://www.w3.org/2000/svg}"
ROUTE_BLUE, ORANGE, MAGENTA = "#0000FF", "#FF7F00", "#E7298A"


@pytest.fixture(scope="module")
def medium(tmp_path_factory):
    folder = tmp_path_factory.mktemp("medium")
    cli("generate", "--waypoints", 300, "--obstacles", 30, "--seed", 4, "--in", folder)
    return folder


def lines_by_colour(root):
    counts = {}
    for line in root.iter(SVG + "line"):
        counts[line.get("stroke")] = counts.get(line.get("stroke"), 0) + 1
    return counts


def pdf_text(path, size):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    assert f"Page size:       {size[0]} x {size[1]} pts" in info, info
    assert "Pages:           1" in info
    return subprocess.run(["pdftotext", "-raw", path, "-"], capture_output=True, text=True,
                          check=True).stdout


@pytest.mark.parametrize("kind", ["scene", "route", "compare"])
def test_render_writes_svg_and_pdf(tmp_path, kind):
    args = [*files_args(DOCS_SCENE), "--size", "640x480"]
    if kind != "scene":
        args += ["--from", 1, "--to", 9]
    if kind == "compare":
        args.append("--compare")
    png = cli_json("render", *args, "-o", tmp_path / "p.png")
    for ext in ("svg", "pdf"):
        out = cli_json("render", *args, "-o", tmp_path / f"p.{ext}")
        assert {k: v for k, v in out.items() if k != "image"} == {k: v for k, v in png.items() if k != "image"}
    size = (png["width"], png["height"])
    root = ET.parse(tmp_path / "p.svg").getroot()
    assert (root.get("width"), root.get("height")) == tuple(map(str, size))
    assert not list(root.iter(SVG + "image"))
    counts = lines_by_colour(root)
    obstacles = len(cli_json("export", *files_args(DOCS_SCENE))["obstacles"])
    assert counts.get("#00FF00", 0) == obstacles, counts
    compare = cli_json("compare", *files_args(DOCS_SCENE), "--from", 1, "--to", 9)
    route = compare["shortened"]["steps"] if kind != "scene" else []
    assert counts.get(ROUTE_BLUE, 0) == max(len(route) - 1, 0) + 3 * (kind == "compare"), counts
    if kind == "compare":
        # Each optimum's steps three lines wide, and its legend entry's line.
        assert counts[ORANGE] == 3 * (len(compare["graph_optimum"]["steps"]) - 1) + 3
        assert counts[MAGENTA] == 3 * (len(compare["geometric_optimum"]["points"]) - 1) + 3
    texts = [t.text for t in root.iter(SVG + "text")]
    assert ("setting start/end" if kind != "scene" else "adding points") in texts
    assert "optimized" in texts
    text = pdf_text(tmp_path / "p.pdf", size)
    assert "optimized" in text
    if kind == "compare":
        assert "graph optimum, the shortest over the links: 4 steps" in text, text


def screenshot(svg, size, folder):
    shot = folder / "shot.png"
    subprocess.run(["chromium", "--headless", "--disable-gpu", "--no-sandbox",
                    "--force-device-scale-factor=1", "--hide-scrollbars",
                    f"--user-data-dir={folder / 'profile'}", f"--window-size={size[0]},{size[1]}",
                    f"--screenshot={shot}", svg.as_uri()],
                   check=True, capture_output=True, timeout=120)
    return pixels(shot)


def pixels(path):
    return (matplotlib.image.imread(path)[:, :, :3] * 255).round().astype(int)


def near(mask):
    """The pixels within one of a pixel of mask."""
    out = mask.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            out |= np.roll(np.roll(mask, dy, 0), dx, 1)
    return out


def test_heatmaps_write_svg_and_pdf(tmp_path):
    args = [*files_args(DOCS_SCENE), "--kind", "detour", "--to", 9, "--size", "640x480", "--cell", 8]
    png = cli_json("heatmap", *args, "-o", tmp_path / "h.png")
    for ext in ("svg", "pdf"):
        out = cli_json("heatmap", *args, "-o", tmp_path / f"h.{ext}")
        assert {k: v for k, v in out.items() if k != "image"} == {k: v for k, v in png.items() if k != "image"}
    root = ET.parse(tmp_path / "h.svg").getroot()
    assert not list(root.iter(SVG + "image"))
    # A rectangle per cell, each obstacle again over the map (three black lines and its green).
    rects = list(root.iter(SVG + "rect"))
    assert len(rects) >= 4800
    obstacles = len(cli_json("export", *files_args(DOCS_SCENE))["obstacles"])
    assert lines_by_colour(root)["#00FF00"] == 2 * obstacles
    text = pdf_text(tmp_path / "h.pdf", (png["width"], png["height"]))
    assert "detour to 9" in text


def test_trace_frames_as_svg_and_pdf(tmp_path):
    args = [*files_args(DOCS_SCENE), "--from", 16, "--to", 7, "--size", "640x480"]
    for fmt in ("png", "svg", "pdf"):
        (tmp_path / fmt).mkdir()
        out = cli_json("trace", *args, "--frames", tmp_path / fmt,
                       *(["--frame-format", fmt] if fmt != "png" else []))
        assert out["frames"]["files"] == 60
        assert sorted(p.name for p in (tmp_path / fmt).iterdir()) == [f"frame-{k:04d}.{fmt}" for k in range(1, 61)]
    for k in (1, 31, 59, 60):
        root = ET.parse(tmp_path / "svg" / f"frame-{k:04d}.svg").getroot()
        assert not list(root.iter(SVG + "image"))
        assert root.get("height") == "528"
    assert "event 31 of 58" in pdf_text(tmp_path / "pdf" / "frame-0031.pdf", (640, 528))
    assert "shortened: 5 steps" in pdf_text(tmp_path / "pdf" / "frame-0060.pdf", (640, 528))
    # An event's frame and a final one, in Chromium, against their PNG.
    for k in (31, 60):
        assert_same_lines(pixels(tmp_path / "png" / f"frame-{k:04d}.png"),
                          tmp_path / "svg" / f"frame-{k:04d}.svg", (640, 528), tmp_path)


@pytest.mark.parametrize("scene, command, args", [
    ("medium", "render", ["--size", "800x600"]),
    ("docs", "render", ["--size", "640x480", "--from", 1, "--to", 9, "--compare"]),
    ("docs", "heatmap", ["--size", "640x480", "--kind", "detour", "--to", 9, "--cell", 8]),
    ("docs", "heatmap", ["--size", "640x480", "--kind", "unseen", "--links", "none"]),
])
def test_svg_in_chromium_has_the_pngs_lines(tmp_path, medium, scene, command, args):
    folder = medium if scene == "medium" else DOCS_SCENE
    cli(command, *files_args(folder), *args, "-o", tmp_path / "p.png")
    out = cli_json(command, *files_args(folder), *args, "-o", tmp_path / "p.svg")
    assert_same_lines(pixels(tmp_path / "p.png"), tmp_path / "p.svg", (out["width"], out["height"]),
                      tmp_path)


def assert_same_lines(png, svg_path, size, folder):
    shot = screenshot(svg_path, size, folder)
    assert shot.shape == png.shape
    # Text is drawn by the browser's own rasteriser: its cells are left out.
    svg = svg_path.read_text()
    text = np.zeros(png.shape[:2], bool)
    for m in re.finditer(r'<text x="(-?\d+)" y="([\d.]+)"[^>]*textLength="(\d+)"', svg):
        x, top, width = int(m[1]), int(round(float(m[2]) - 15.6)), int(m[3])
        text[max(top, 0):top + 20, max(x, 0):x + width] = True
    for colour in {tuple(c) for c in png[~text].reshape(-1, 3)} - {(255, 255, 255)}:
        ours = (np.abs(png - colour).sum(2) < 40) & ~text
        theirs = (np.abs(shot - colour).sum(2) < 40) & ~text
        # Each colour's pixels lie within a pixel of the same colour in the other picture, but for
        # a few: where lines of two colours cross, which one covers the crossing may differ, and
        # the few pixels where the second direction of a pair of links parts from the first (the
        # list has one line per pair) may lie two pixels from the browser's line.
        for a, b in ((ours, theirs), (theirs, ours)):
            assert (a & ~near(b)).sum() <= a.sum() // 200, (colour, (a & ~near(b)).sum(), a.sum())
