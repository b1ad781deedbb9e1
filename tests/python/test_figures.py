"""The study's plots in each format, read back: SVG parsed as XML (drawn, not an embedded
raster), PDF read with poppler's tools, PNG by its signature; their titles name the scene and
the query set."""

import subprocess
import xml.etree.ElementTree as ET

import pytest

from conftest import SOURCE, cli, files_args

PLOTS = ["ratios", "ratio_by_distance", "time_by_visited"]
SVG = "{http://www.w3.org/2000/svg}"


def pdf_text(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    assert "Pages:           1" in info, info
    return subprocess.run(["pdftotext", "-raw", path, "-"], capture_output=True, text=True,
                          check=True).stdout


@pytest.mark.parametrize("format", ["png", "svg", "pdf"])
def test_plots_in_each_format(generated, tmp_path, format):
    done = cli("study", *files_args(generated), "--plots", tmp_path,
               *(["--plot-format", format] if format != "png" else []))
    written = [line.split(" ", 1)[1] for line in done.stdout.splitlines() if line.startswith("wrote ")]
    assert written == [str(tmp_path / f"{name}.{format}") for name in PLOTS]
    for name in PLOTS:
        path = tmp_path / f"{name}.{format}"
        data = path.read_bytes()
        if format == "png":
            assert data.startswith(b"\x89PNG\r\n\x1a\n")
        elif format == "svg":
            root = ET.fromstring(data)
            assert root.tag == SVG + "svg"
            assert not list(root.iter(SVG + "image"))
            assert len(list(root.iter(SVG + "path"))) > 50
        else:
            text = pdf_text(path)
            assert "of 1560 queries (all) on path.dat" in text, text
    if format == "pdf":
        text = pdf_text(tmp_path / "ratios.pdf")
        for title in ("greedy / graph optimum", "shortened / graph optimum",
                      "placement: graph / geometric optimum", "total: shortened / geometric optimum"):
            assert title in text, text


def test_a_scenario_study_plots_each_route_against_the_published_optimum(tmp_path):
    data = SOURCE / "tests" / "lab" / "data"
    cli("import-map", data / "rooms64.map", "--in", tmp_path)
    (tmp_path / "plots").mkdir()
    cli("study", *files_args(tmp_path), "--scen", data / "rooms64.map.scen", "--map",
        data / "rooms64.map", "--plots", tmp_path / "plots", "--plot-format", "pdf")
    text = pdf_text(tmp_path / "plots" / "published_by_bucket.pdf")
    assert "Routes against the published optimum, by bucket, of 200 scenarios on path.dat" in text
    for route in ("greedy", "shortened", "graph optimum", "geometric optimum"):
        assert route in text


def test_a_plot_format_needs_plots(generated):
    done = cli("study", *files_args(generated), "--plot-format", "svg", check=False)
    assert done.returncode == 2
    done = cli("study", *files_args(generated), "--plots", ".", "--plot-format", "gif", check=False)
    assert done.returncode == 2
