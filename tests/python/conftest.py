import pytest

from simbench import SimBench

# A 4-channel and a 16-channel card, as the driver's demo set has them.
FOUR_CHANNELS = (0x6C98, 0xE800, 0xEC00)
SIXTEEN_CHANNELS = (0x6CB0, 0xD000, 0xD400)


@pytest.fixture
def bench(tmp_path, monkeypatch):
    return SimBench(tmp_path, monkeypatch, [FOUR_CHANNELS, SIXTEEN_CHANNELS])
