"""The notebooks of docs/notebooks, executed headless as a researcher would run them (nbconvert
with Debian's Python kernel), each in a folder of its own: any error in a cell fails the test."""

import os
import shutil
import subprocess
import sys

import pytest

from conftest import CLI, SOURCE

NOTEBOOKS = {
    "scene_and_optima.ipynb": ["routes.png", "routes.svg"],
    "study_database.ipynb": ["study.sqlite", "ratios.png", "ratio_by_distance.png", "ratio_by_bucket.png"],
}


@pytest.mark.parametrize("name", sorted(NOTEBOOKS))
def test_notebook_runs(tmp_path, name):
    shutil.copy(SOURCE / "docs" / "notebooks" / name, tmp_path)
    env = dict(os.environ, QUORVANE_CLI=CLI, PYDEVD_DISABLE_FILE_VALIDATION="1")
    done = subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute",
                           "--ExecutePreprocessor.timeout=300", "--output", "executed.ipynb",
                           tmp_path / name], cwd=tmp_path, env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr[-4000:]
    for output in NOTEBOOKS[name]:
        assert (tmp_path / output).stat().st_size > 0, output
    if name == "study_database.ipynb":
        # The notebook's buckets were checked against the tool's summary.
        assert "the tool's summary agrees, bucket by bucket" in (tmp_path / "executed.ipynb").read_text()
    assert sorted(NOTEBOOKS) == sorted(p.name for p in (SOURCE / "docs" / "notebooks").glob("*.ipynb"))
