"""A private set of simulated cards for the tests: a card file and a state
folder in a temporary folder, named by TESSDRV_CARDS and TESSDRV_STATE_DIR,
and the registers of a card's state file read and written directly, as the
C++ tests' SimDriverEnv does."""

import fcntl
import os
import struct

# The state file: a 24-byte header, the base block (32 bytes: the D/A
# registers, a 16-bit word a channel) and the calibration block (256 bytes:
# zero byte and full-scale complement at 32 * range + 2 * channel, range
# bytes at 0xF0 + channel).
_HEADER = 24
_BASE_BLOCK = _HEADER
_CAL_BLOCK = _HEADER + 32


class Card:
    """One simulated card of the bench, by its three numbers."""

    def __init__(self, bench, device, base, bar3):
        self._bench = bench
        self.stem = f"{device:04X}-{base:04X}-{bar3:04X}"

    @property
    def state_file(self):
        return os.path.join(self._bench.state_dir, self.stem + ".regs")

    @property
    def lock_file(self):
        return os.path.join(self._bench.state_dir, self.stem + ".lock")

    def register(self, channel):
        """The code in the channel's D/A register."""
        return struct.unpack("<H", self._read(_BASE_BLOCK + 2 * channel, 2))[0]

    def set_range(self, channel, byte):
        self._write(_CAL_BLOCK + 0xF0 + channel, bytes([byte]))

    def set_calibration(self, channel, range_byte, zero, full_scale_complement):
        self._write(_CAL_BLOCK + 32 * range_byte + 2 * channel,
                    bytes([zero, full_scale_complement]))

    def hold_lock(self, hint):
        """Takes the card's lock exclusively, as a calibration does, leaving
        hint ("tesscal 1234") for whoever is refused; returns the open file,
        whose close releases it."""
        os.makedirs(self._bench.state_dir, exist_ok=True)
        holder = open(self.lock_file, "a+", encoding="ascii")
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        holder.truncate(0)
        holder.write(hint)
        holder.flush()
        return holder

    def lock_taken_by_others(self):
        """Whether another holder keeps an exclusive lock from being taken."""
        with open(self.lock_file, "a+", encoding="ascii") as probe:
            try:
                fcntl.flock(probe, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except BlockingIOError:
                return True
            fcntl.flock(probe, fcntl.LOCK_UN)
            return False

    def _read(self, offset, size):
        with open(self.state_file, "rb") as state:
            state.seek(offset)
            return state.read(size)

    def _write(self, offset, data):
        # The driver maps the file shared: its next access sees the bytes.
        fd = os.open(self.state_file, os.O_WRONLY)
        try:
            os.pwrite(fd, data, offset)
        finally:
            os.close(fd)


class SimBench:
    """Cards as (device ID, base, register-3 base) triples, card 0 first."""

    def __init__(self, folder, monkeypatch, cards):
        self.folder = str(folder)
        self.state_dir = os.path.join(self.folder, "state")
        card_file = os.path.join(self.folder, "cards.txt")
        with open(card_file, "w", encoding="ascii") as out:
            for device, base, bar3 in cards:
                out.write(f"0x{device:04X} 0x{base:04X} 0x{bar3:04X}\n")
        monkeypatch.setenv("TESSDRV_CARDS", card_file)
        monkeypatch.setenv("TESSDRV_STATE_DIR", self.state_dir)
        # Nothing of the user's own set-up: no configuration, no trace.
        monkeypatch.setenv("XDG_CONFIG_HOME", os.path.join(self.folder, "config"))
        for name in ("TESSDRV_CONFIG", "TESSDRV_BACKEND", "TESSDRV_TRACE", "TESSDRV_LOCK_DIR"):
            monkeypatch.delenv(name, raising=False)
        self.cards = [Card(self, *card) for card in cards]
