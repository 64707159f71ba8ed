"""The programs of examples/ against the simulated driver: each sets a
channel of card 0 and the card's register holds the code."""

import os
import subprocess
import sys

import pytest

EXAMPLES = os.environ["TESS_EXAMPLES_DIR"]


def run(command):
    return subprocess.run(command, capture_output=True, text=True, check=False, timeout=60)


# (command, channel, code): 2.5 V on a new card's 0-5V channel is code 2048.
@pytest.mark.parametrize("command", [
    [os.environ["TESS_SET_OUTPUT_C"]],
    [sys.executable, os.path.join(EXAMPLES, "set_output.py")],
])
def test_an_example_sets_the_channel(bench, command):
    done = run(command + ["0", "1", "2.5"])
    assert done.returncode == 0, done.stderr
    assert done.stdout == "channel 1: 2.5 V, code 2048\n"
    assert bench.cards[0].register(1) == 2048


@pytest.mark.parametrize("command", [
    [os.environ["TESS_SET_OUTPUT_C"]],
    [sys.executable, os.path.join(EXAMPLES, "set_output.py")],
])
def test_an_example_reports_a_refused_value(bench, command):
    done = run(command + ["0", "1", "7.5"])
    assert done.returncode == 1
    assert "7.5" in done.stderr
    assert done.stdout == ""
    assert bench.cards[0].register(1) == 0


@pytest.mark.skipif("TESS_TESSOUT_DIR" not in os.environ, reason="tessout is not built")
def test_the_shell_example_sets_the_channel(bench, monkeypatch):
    monkeypatch.setenv("PATH", os.environ["TESS_TESSOUT_DIR"] + os.pathsep + os.environ["PATH"])
    done = run(["sh", os.path.join(EXAMPLES, "set_output.sh"), "0", "1", "2.5V"])
    assert done.returncode == 0, done.stderr
    assert bench.cards[0].register(1) == 2048
    refused = run(["sh", os.path.join(EXAMPLES, "set_output.sh"), "0", "1", "7.5V"])
    assert refused.returncode != 0
    assert bench.cards[0].register(1) == 2048
