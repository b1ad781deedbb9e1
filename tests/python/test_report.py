"""study report: its HTML parsed, every plot and compare picture present as inline SVG, and
every number the page shows equal to the database's (nearest-rank quantiles worked here from the
rows); the PDF read with poppler's tools; the reasons where pictures cannot be drawn."""

import html.parser
import math
import sqlite3
import subprocess

import pytest

from conftest import SOURCE, cli, cli_json, files_args

COLUMNS = ["ratio_greedy", "ratio_shortened", "ratio_placement", "ratio_total", "visited", "time_us"]
RATIOS = COLUMNS[:4]


class Page(html.parser.HTMLParser):
    """The page's tables (by id or class, each a list of rows of cell texts) and figures."""

    def __init__(self):
        super().__init__()
        self.tables, self.figures, self.paragraphs = [], [], []
        self._table = self._row = self._cell = self._figure = None
        self._p = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self._table = (attrs.get("id") or attrs.get("class"), attrs, [])
        elif tag == "tr" and self._table:
            self._row = []
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""
        elif tag == "figure":
            self._figure = {"class": attrs.get("class"), "attrs": attrs, "svg": 0}
        elif tag == "svg" and self._figure is not None:
            self._figure["svg"] += 1
        elif tag == "p":
            self._p = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(self._cell.strip())
            self._cell = None
        elif tag == "tr" and self._row is not None:
            self._table[2].append(self._row)
            self._row = None
        elif tag == "table" and self._table:
            self.tables.append(self._table)
            self._table = None
        elif tag == "figure" and self._figure is not None:
            self.figures.append(self._figure)
            self._figure = None
        elif tag == "p" and self._p is not None:
            self.paragraphs.append(self._p)
            self._p = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._p is not None:
            self._p += data

    def table(self, name):
        return [rows for n, _, rows in self.tables if n == name]


def nearest_rank(values):
    values = sorted(values)
    n = len(values)
    return [values[0], *(values[max(math.ceil(p * n), 1) - 1] for p in (0.5, 0.9, 0.99)), values[-1]]


@pytest.fixture(scope="module")
def study(generated, tmp_path_factory):
    folder = tmp_path_factory.mktemp("report")
    # The study names its files as given; the report reads them from the same folder.
    cli("study", "--graph", "path.dat", "--obstacles", "obs.dat", "--db", folder / "study.sqlite",
        cwd=generated)
    return folder / "study.sqlite"


def test_every_number_is_the_databases(study, generated, tmp_path):
    out = tmp_path / "report"
    out.mkdir()
    cli("study", "report", study, "-o", out, cwd=generated)
    page = Page()
    page.feed((out / "report.html").read_text())
    db = sqlite3.connect(study)
    row = db.execute("SELECT * FROM studies").fetchone()
    names = [d[0] for d in db.execute("SELECT * FROM studies").description]
    described = {k: v for k, v in page.table("study")[0]}
    for name, value in zip(names, row):
        if name != "id":
            assert described[name] == str(value), name
    queries = db.execute("SELECT COUNT(*) FROM queries").fetchone()[0]
    found = page.table("found")[0][1:]
    for (route, count, of), column in zip(found, ["greedy", "shortened", "graph", "geometric"]):
        assert int(count) == db.execute(f"SELECT SUM({column}_found) FROM queries").fetchone()[0]
        assert int(of) == queries
    for name, count, *figures in page.table("distributions")[0][1:]:
        values = [v for (v,) in db.execute(f"SELECT {name} FROM queries WHERE {name} IS NOT NULL")]
        assert int(count) == len(values)
        assert [float(f) for f in figures] == nearest_rank(values), name
    largest = db.execute("SELECT MAX(straight) FROM queries").fetchone()[0]
    rows = db.execute("SELECT straight, " + ", ".join(COLUMNS) + " FROM queries").fetchall()
    for bucket, low, high, count, name, n, *figures in page.table("buckets")[0][1:]:
        k = int(bucket) - 1
        assert float(low) == largest * k / 10 and float(high) == largest * (k + 1) / 10
        members = [r for r in rows if min(math.floor(10 * r[0] / largest), 9) == k]
        assert int(count) == len(members)
        values = [r[1 + COLUMNS.index(name)] for r in members if r[1 + COLUMNS.index(name)] is not None]
        assert int(n) == len(values)
        if values:
            assert [float(f) for f in figures] == nearest_rank(values), (bucket, name)
    worst = page.table("worst")
    assert len(worst) == 4
    for ratio, table in zip(RATIOS, worst):
        expected = db.execute(f"SELECT query, start, goal, {ratio} FROM queries WHERE {ratio} IS NOT NULL "
                              f"ORDER BY {ratio} DESC, query LIMIT 10").fetchall()
        assert [(int(q), int(s), int(g), float(v)) for _, q, s, g, v in table[1:]] == expected
    plots = [f for f in page.figures if f["class"] == "plot"]
    assert [f["attrs"]["data-name"] for f in plots] == ["ratios.svg", "ratio_by_distance.svg", "time_by_visited.svg"]
    compares = [f for f in page.figures if f["class"] == "compare"]
    assert len(compares) == 40
    assert all(f["svg"] == 1 for f in plots + compares)
    # Each picture is the one render --compare draws for its query.
    first = compares[0]["attrs"]
    q = db.execute("SELECT start, goal FROM queries WHERE query = ?", (int(first["data-query"]),)).fetchone()
    cli("render", "--graph", "path.dat", "--obstacles", "obs.dat", "--from", q[0], "--to", q[1],
        "--compare", "-o", tmp_path / "one.svg", cwd=generated)
    html_text = (out / "report.html").read_text()
    one = (tmp_path / "one.svg").read_text()
    assert one[one.index("<svg"):] in html_text


def test_the_pdf(study, generated, tmp_path):
    out = tmp_path / "report"
    out.mkdir()
    done = cli_json("study", "report", study, "-o", out, "--pdf", cwd=generated)
    assert done["pictures"] == 40 and done["plots"] == 3
    info = subprocess.run(["pdfinfo", out / "report.pdf"], capture_output=True, text=True, check=True).stdout
    assert int(info.split("Pages:")[1].split()[0]) >= 5
    text = subprocess.run(["pdftotext", out / "report.pdf", "-"], capture_output=True, text=True,
                          check=True).stdout
    assert "Study of 1560 queries on\npath.dat" in text or "Study of 1560 queries on path.dat" in text


def test_pictures_that_cannot_be_drawn_say_why(study, generated, tmp_path):
    # Another scene in the study's place: the checksums differ.
    other = tmp_path / "other"
    other.mkdir()
    cli("generate", "--waypoints", 10, "--obstacles", 1, "--seed", 3, "--in", other)
    out = tmp_path / "report"
    out.mkdir()
    cli("study", "report", study, "-o", out, cwd=other)
    page = Page()
    page.feed((out / "report.html").read_text())
    assert not [f for f in page.figures if f["class"] == "compare"]
    assert any("was made from another graph file than path.dat" in p for p in page.paragraphs), page.paragraphs
    # A scenario study's rows name waypoints that exist only while it runs.
    data = SOURCE / "tests" / "lab" / "data"
    scen = tmp_path / "scen"
    scen.mkdir()
    cli("import-map", data / "rooms64.map", "--in", scen)
    cli("study", *files_args(scen), "--scen", data / "rooms64.map.scen", "--map", data / "rooms64.map",
        "--db", scen / "s.sqlite")
    (scen / "out").mkdir()
    cli("study", "report", scen / "s.sqlite", "-o", scen / "out")
    page = Page()
    page.feed((scen / "out" / "report.html").read_text())
    assert any("a scenario study's queries name waypoints added" in p for p in page.paragraphs)
    assert len([f for f in page.figures if f["class"] == "plot"]) == 4


def test_report_errors(tmp_path):
    done = cli("study", "report", tmp_path / "none.sqlite", "-o", tmp_path, check=False)
    assert done.returncode == 1
    done = cli("study", "report", tmp_path / "none.sqlite", "-o", tmp_path / "nofolder", check=False)
    assert done.returncode == 1 and "no such folder" in done.stderr
