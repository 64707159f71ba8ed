"""The Python package tessao against the simulated driver."""

import math

import pytest

import tessao
from tessao import ErrorCode


def state_files_made(card="0"):
    """Opens and closes a card, so that the driver has made its state file."""
    tessao.open(card).close()


# (range byte, value, code) on a new card: the nominal codes 128 and 3968 at
# the range's ends, 2048 at a bipolar range's zero.
NOMINAL = [
    (0, 0.0, 128),
    (0, 2.5, 2048),
    (0, 5.0, 3968),
    (3, -5.0, 128),
    (3, 0.0, 2048),
    (3, 5.0, 3968),
    (5, 10.0, 3968),
    (6, 4.0, 128),
    (6, 12.0, 2048),
    (6, 20.0, 3968),
]


@pytest.mark.parametrize("range_byte,value,code", NOMINAL)
def test_a_new_card_gets_the_nominal_codes(bench, range_byte, value, code):
    state_files_made()
    bench.cards[0].set_range(2, range_byte)
    with tessao.open("0") as card:
        assert not card.calibrated(2)
        card.set(2, value)
        assert card.code(2) == code
        assert card.read_code(2) == code
    assert bench.cards[0].register(2) == code


def test_a_calibrated_channel_follows_its_bytes(bench):
    state_files_made()
    device = bench.cards[0]
    # 0-5V from code 10 to 4095 - 20: 2.5 V lies at 2042.5, and the tie
    # goes to the even code.
    device.set_calibration(1, 0, zero=10, full_scale_complement=20)
    # +/-10V with its zero at 1920 + 130 and full scale at 4090.
    device.set_range(3, 5)
    device.set_calibration(3, 5, zero=130, full_scale_complement=5)
    with tessao.open("0") as card:
        assert card.calibrated(1) and card.calibrated(3)
        card.set(1, 2.5)
        card.set(3, -10.0)
        assert (device.register(1), device.register(3)) == (2042, 10)
        assert card.value_of(3, 2050) == pytest.approx(0.0)
        assert card.code_for(3, 10.0) == 4090


def test_range_tells_the_channel_s_range(bench):
    state_files_made("1")
    bench.cards[1].set_range(15, 3)
    bench.cards[1].set_range(14, 6)
    with tessao.open("D000:D400") as card:
        assert card.channel_count == 16
        assert card.range(0) == tessao.Range(0, "0-5V", "V", 0.0, 5.0, 0.0)
        assert card.range(14) == tessao.Range(6, "4-20mA", "mA", 4.0, 20.0, 4.0)
        assert card.range(15) == tessao.Range(3, "+/-5V", "V", -5.0, 5.0, 0.0)


def test_reload_reads_a_new_calibration(bench):
    state_files_made()
    with tessao.open(0) as card:
        assert card.code_for(0, 5.0) == 3968
        bench.cards[0].set_calibration(0, 0, zero=0, full_scale_complement=40)
        assert card.code_for(0, 5.0) == 3968
        card.reload()
        assert card.calibrated(0)
        assert card.code_for(0, 5.0) == 4055


# (call, TESSAO_E_* code, words the message must hold) on channel 0, 0-5V,
# of the 4-channel card.
REFUSED = [
    pytest.param(lambda card: card.set(0, 5.001), ErrorCode.OUT_OF_RANGE, ["5.001", "channel 0"],
                 id="above the range"),
    pytest.param(lambda card: card.set(0, -0.1), ErrorCode.OUT_OF_RANGE, ["-0.1"],
                 id="below the range"),
    pytest.param(lambda card: card.set(0, math.nan), ErrorCode.VALUE, [], id="NaN"),
    pytest.param(lambda card: card.set(0, math.inf), ErrorCode.VALUE, [], id="infinity"),
    pytest.param(lambda card: card.set(4, 1.0), ErrorCode.CHANNEL, ["4"], id="channel past the last"),
    pytest.param(lambda card: card.set(-1, 1.0), ErrorCode.CHANNEL, ["-1"], id="negative channel"),
    pytest.param(lambda card: card.set(2**32, 1.0), ErrorCode.CHANNEL, [str(2**32)],
                 id="channel beyond C's int"),
    pytest.param(lambda card: card.set_code(0, 4096), ErrorCode.CODE, ["4096"], id="code 4096"),
    pytest.param(lambda card: card.set_code(0, -1), ErrorCode.CODE, ["-1"], id="negative code"),
    pytest.param(lambda card: card.set_code(0, 2**32), ErrorCode.CODE, [str(2**32)],
                 id="code beyond C's unsigned"),
    pytest.param(lambda card: card.code(0), ErrorCode.NOT_WRITTEN, [], id="code never written"),
]


@pytest.mark.parametrize("call,code,words", REFUSED)
def test_a_refused_call_raises_and_writes_nothing(bench, call, code, words):
    state_files_made()
    with tessao.open("0") as card:
        before = bench.cards[0].register(0)
        with pytest.raises(tessao.Error) as raised:
            call(card)
        assert raised.value.code == code
        for word in words:
            assert word in str(raised.value)
        assert bench.cards[0].register(0) == before


def test_a_channel_without_a_range_takes_only_codes(bench):
    state_files_made()
    bench.cards[0].set_range(1, 9)
    with tessao.open("0") as card:
        with pytest.raises(tessao.Error) as raised:
            card.set(1, 1.0)
        assert raised.value.code == ErrorCode.NO_RANGE
        card.set_code(1, 1234)
        assert card.code(1) == 1234
    assert bench.cards[0].register(1) == 1234


@pytest.mark.parametrize("name,code", [
    ("2", ErrorCode.NO_CARD),
    ("0\0junk", ErrorCode.ARGUMENT),
    ("", ErrorCode.ARGUMENT),
])
def test_open_refuses_a_card_that_is_not_there(bench, name, code):
    with pytest.raises(tessao.Error) as raised:
        tessao.open(name)
    assert raised.value.code == code
    assert str(raised.value)


def test_open_is_refused_while_a_calibration_holds_the_card(bench):
    state_files_made()
    with bench.cards[0].hold_lock("tesscal 1"):
        with pytest.raises(tessao.Error) as raised:
            tessao.open("0")
        assert raised.value.code == ErrorCode.BUSY
    tessao.open("0").close()


def test_the_lock_is_held_from_open_to_close(bench):
    state_files_made()
    device = bench.cards[0]
    with tessao.open("0") as card:
        assert device.lock_taken_by_others()
    assert card.closed
    assert not device.lock_taken_by_others()
    with pytest.raises(tessao.Error) as raised:
        card.set(0, 1.0)
    assert raised.value.code == ErrorCode.ARGUMENT
    card.close()


def test_a_dropped_card_releases_its_lock(bench):
    state_files_made()
    card = tessao.open("0")
    del card
    assert not bench.cards[0].lock_taken_by_others()

