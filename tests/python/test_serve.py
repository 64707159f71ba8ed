"""tessout serve end to end, as a user drives it: the 16-channel simulated
card with its channels on every range, trimmed by tesscal auto with Meter
as the SCPI meter, then served by tessout serve and set through PyVISA,
every channel read back by Meter's SCPI meter within one code."""

import os
import subprocess

import pytest

pyvisa = pytest.importorskip(
    "pyvisa",
    reason="pyvisa is not installed (Debian python3-pyvisa-py): the end-to-end run is skipped")

BIN = os.environ["TESS_BIN_DIR"]
CARD = "1"
CHANNELS = 16
# (low, high) in volts, or amperes on 4-20mA, by range byte.
RANGES = [(0, 5), (0, 2.5), (0, 10), (-5, 5), (-2.5, 2.5), (-10, 10), (0.004, 0.020)]
CURRENT = 6


def range_of(channel):
    """The range byte of a channel counted from 1: all seven ranges occur."""
    return (channel - 1) % len(RANGES)


def start(arguments, prefix):
    """A program that prints 'PREFIX ADDRESS' first; the process and the port."""
    program = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    line = program.stdout.readline().strip()
    assert line.startswith(prefix), line
    return program, int(line.rsplit(":", 1)[1])


def stop(program):
    program.terminate()
    assert program.wait(timeout=30) == 0


def instrument(manager, port):
    resource = manager.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                                     read_termination="\n", write_termination="\n")
    resource.timeout = 20000
    return resource


@pytest.fixture
def trimmed(bench, monkeypatch):
    """Card 1 on all ranges, trimmed; Meter on it, left running as the meter."""
    monkeypatch.setenv("QT_QPA_PLATFORM", "offscreen")
    card = bench.cards[1]
    # The driver makes the card's state file at its first access.
    subprocess.run([os.path.join(BIN, "tessout"), "get", CARD], capture_output=True, check=True)
    for channel in range(1, CHANNELS + 1):
        card.set_range(channel - 1, range_of(channel))
    meter, meter_port = start([os.path.join(BIN, "Meter"), "--scpi", "0", "--noise", "0",
                               "--card", CARD], "SCPI meter listening on")
    try:
        trim = subprocess.run(
            [os.path.join(BIN, "tesscal"), "auto", CARD, "--meter", f"tcp:127.0.0.1:{meter_port}",
             "--route", "ROUT:CLOS (@{n})", "--route-current", "ROUT:CLOS (@{n})", "--yes",
             "--settle", "0"],
            capture_output=True, text=True, timeout=600, check=False)
        assert trim.returncode == 0, trim.stderr
        yield meter_port
    finally:
        meter.terminate()
        meter.wait(timeout=30)


def test_pyvisa_sets_every_channel_within_a_code(trimmed):
    server, port = start([os.path.join(BIN, "tessout"), "serve", CARD, "--scpi", "0"],
                         "SCPI source listening on 127.0.0.1:")
    manager = pyvisa.ResourceManager("@py")
    try:
        source = instrument(manager, port)
        meter = instrument(manager, trimmed)
        assert source.query("SYST:CHAN:COUN?") == str(CHANNELS)
        for channel in range(1, CHANNELS + 1):
            low, high = RANGES[range_of(channel)]
            current = range_of(channel) == CURRENT
            quantity = "CURR" if current else "VOLT"
            step = (high - low) / 3840
            ends = source.query(f"{quantity}:RANG? (@{channel})").split(",")
            assert [float(end) for end in ends] == pytest.approx([low, high])
            meter.write(f"ROUT:CLOS (@{channel})")
            for value in (low + 0.01 * (high - low), (low + high) / 2, high - 0.01 * (high - low)):
                source.write(f"{quantity} {value:.6g},(@{channel})")
                assert source.query("SYST:ERR?") == '+0,"No error"'
                assert float(source.query(f"{quantity}? (@{channel})")) == pytest.approx(value)
                reading = float(meter.query(f"MEAS:{quantity}:DC?"))
                assert abs(reading - value) <= step, (channel, value, reading)
        source.close()
        meter.close()
    finally:
        manager.close()
        stop(server)
