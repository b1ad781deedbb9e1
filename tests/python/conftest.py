"""What the module's tests share: the tool beside the module, and scenes made by it."""

import json
import os
import pathlib
import subprocess

import pytest

# Set by CTest; a run without them fails here rather than testing nothing.
CLI = os.environ["QUORVANE_CLI"]
SOURCE = pathlib.Path(os.environ["QUORVANE_SOURCE"])
DOCS_SCENE = SOURCE / "docs" / "scene"


def cli(*args, cwd=None, check=True):
    """Runs quorvane-cli; the completed process (its status checked unless check is False)."""
    done = subprocess.run([CLI, *map(str, args)], cwd=cwd, capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"quorvane-cli {' '.join(map(str, args))}: status "
                             f"{done.returncode}\n{done.stderr}")
    return done


def cli_json(*args, cwd=None):
    return json.loads(cli(*args, "--json", cwd=cwd).stdout)


def cli_error(*args, cwd=None):
    """The message of a run that fails with status 1, without the tool's prefix."""
    done = cli(*args, cwd=cwd, check=False)
    assert done.returncode == 1, done
    lines = done.stderr.splitlines()
    assert lines and all(line.startswith("quorvane-cli: ") for line in lines), done.stderr
    return "\n".join(line[len("quorvane-cli: "):] for line in lines)


def scene_files(folder):
    folder = pathlib.Path(folder)
    return {"graph": folder / "path.dat", "obstacles": folder / "obs.dat"}


def files_args(folder):
    f = scene_files(folder)
    return ["--graph", f["graph"], "--obstacles", f["obstacles"]]


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    """A folder with generate's scene of 40 waypoints and 6 obstacles from seed 11."""
    folder = tmp_path_factory.mktemp("generated")
    cli("generate", "--waypoints", 40, "--obstacles", 6, "--seed", 11, "--in", folder)
    return folder
