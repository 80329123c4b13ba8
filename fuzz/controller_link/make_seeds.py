#!/usr/bin/env python3
"""Writes the seeds of the controller_link fuzz target to fuzz/corpus/controller_link/.

Each seed is the target's input: a flags byte (bit 0: the peer is another device; bit 1: the rest is
length-prefixed payloads the target frames; bit 2: and encrypts), then the bytes. The envelopes are
encoded by hand from the schema's field numbers (proto/jovobox_control*.proto); encrypted envelopes
use the room's cipher (AES-256-CBC, PKCS#7, key = SHA-256 of the key text, vector = the first 16 bytes
of the SHA-256 of the vector text) with the target's key and vector.
Run: python3 fuzz/controller_link/make_seeds.py   (needs the "cryptography" package)
"""
import hashlib
import os
import struct

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

TOKEN = "fuzz-room-token-0123456789"
KEY, IV = "fuzz-aes-key-text", "fuzz-aes-iv-text"
OUT = os.path.join(os.path.dirname(__file__), "..", "corpus", "controller_link")


def varint(n):
    out = b""
    while True:
        b, n = n & 0x7F, n >> 7
        if n:
            out += bytes([b | 0x80])
        else:
            return out + bytes([b])


def v(num, value):
    return varint(num << 3) + varint(value)


def b(num, data):
    data = data.encode() if isinstance(data, str) else data
    return varint(num << 3 | 2) + varint(len(data)) + data


def pt_request(event, body_field=None, body=b""):
    req = v(1, event) + (b(body_field, body) if body_field else b"")
    return v(1, 0) + b(2, req)


def verify(token=TOKEN, kind=1):
    return pt_request(0, 2, b(1, token) + v(2, kind) + b(3, "fuzz-controller"))


def init(encrypted_support=True):
    features = v(1, 1) + v(6, 1) + (v(19, 1) if encrypted_support else b"")
    return pt_request(1, 3, b(1, "room@example.com") + v(2, 1) + b(4, "5.17.0") + b(5, features))


def meeting_request(event, field, body=b""):
    return v(1, 1) + b(3, v(1, event) + b(field, body))


def encrypt(plain):
    padder = padding.PKCS7(128).padder()
    data = padder.update(plain) + padder.finalize()
    key = hashlib.sha256(KEY.encode()).digest()
    iv = hashlib.sha256(IV.encode()).digest()[:16]
    enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return enc.update(data) + enc.finalize()


def wrapped(plain):
    return v(1, 6) + b(8, v(1, 0) + b(2, encrypt(plain)))


def frame(payload, kind=0):
    return bytes([kind]) + struct.pack(">I", len(payload)) + payload


def close_notice(reason=0):
    return frame(struct.pack(">I", reason), kind=1)


def payloads(*items):
    return b"".join(struct.pack(">H", len(p)) + p for p in items)


BOOKING = b(2, "Standup") + b(4, "2030-01-05T10:00:00+00:00") + b(5, "2030-01-05T10:45:00+00:00")
# In-meeting requests (MeetingRequestProto field: body), with bodies that reach the handler and ones
# the rows must drop: an undeclared enum value, a pin on screen 3, a negative chat start, a camera
# speed above 100, a list page of 200.
MEETING = [
    meeting_request(0, 2, b(1, v(1, 0) + v(2, 1))),
    meeting_request(1, 3, b(1, v(1, 1) + v(2, 1) + v(3, 1))),
    meeting_request(3, 5, v(1, 1)),
    meeting_request(4, 6, b(1, "a") + v(2, 0) + v(3, 200)),
    meeting_request(5, 7, v(1, 1)),
    meeting_request(6, 8, v(1, 501) + v(2, 1)),
    meeting_request(15, 14, v(1, 0) + b(2, "pw")),
    meeting_request(17, 16, v(1, 0) + v(2, 3) + v(3, 501)),
    meeting_request(17, 16, v(1, 1) + v(3, 501)),
    meeting_request(25, 22, v(1, 8) + v(6, 101)),
    meeting_request(25, 22, v(1, 0) + v(2, 9)),
    meeting_request(27, 24, v(2, 1)),
    meeting_request(32, 28, b(1, v(2, 5) + v(3, 2))),
    meeting_request(38, 33, v(1, 501) + v(1, 999)),
    meeting_request(43, 36, b(1, "host-key")),
    meeting_request(47, 38, v(1, 0) + v(2, 1) + v(3, 501)),
    meeting_request(56, 45, v(1, 502) + v(2, 0)),
    meeting_request(57, 46),
    meeting_request(66, 52, v(1, (1 << 64) - 1) + v(2, 10)),
    meeting_request(67, 53, v(1, 1) + v(2, 1)),
    meeting_request(26, 23, b(1, "+15550100") + v(3, 0)),
    meeting_request(69, 2, b(1, v(1, 0))),
    meeting_request(2, 4, v(1, 0)),
]

SEEDS = {
    "verify_local": bytes([0]) + frame(verify()),
    "verify_init_local": bytes([0]) + frame(verify()) + frame(init()),
    "verify_init_panel_local": bytes([0]) + frame(verify(kind=2)) + frame(init()),
    "verify_init_automation_local": bytes([0]) + frame(verify(kind=3)) + frame(init()),
    "verify_init_remote_encrypted_payloads": bytes([7]) + payloads(verify(), init()),
    "verify_init_remote_encrypted_frames": bytes([1]) + frame(wrapped(verify())) + frame(wrapped(init(False))),
    "verify_plain_from_remote": bytes([1]) + frame(verify()),
    "wrong_token": bytes([0]) + frame(verify("not-the-token")),
    "empty_token": bytes([0]) + frame(verify("")),
    "requests_before_verify": bytes([0])
    + frame(pt_request(5))
    + frame(pt_request(7))
    + frame(meeting_request(2, 4))
    + frame(verify()),
    "requests_after_verify": bytes([2]) + payloads(verify(), init(), pt_request(5), meeting_request(2, 4)),
    "verify_then_close_notice": bytes([0]) + frame(verify()) + close_notice(0),
    "bad_frame_kind": bytes([0]) + bytes([7, 0, 0, 0, 4, 1, 2, 3, 4]),
    "frame_too_long": bytes([0]) + bytes([0, 0x7F, 0xFF, 0xFF, 0xFF]) + b"\x08\x00",
    "truncated_envelope": bytes([2]) + payloads(verify()[:-5]),
    "encrypted_five_bytes": bytes([2]) + payloads(v(1, 6) + b(8, v(1, 0) + b(2, b"\x01\x02\x03\x04\x05"))),
    "encrypted_response": bytes([1]) + frame(wrapped(v(1, 2) + b(4, v(1, 0) + b(2, v(1, 0))))),
    "encrypted_garbage_inside": bytes([6]) + payloads(b"\xff\xff\xff\x0f", verify()),
    "meeting_requests_after_init": bytes([2]) + payloads(verify(), init(), *MEETING),
    "meeting_requests_before_verify": bytes([2]) + payloads(*MEETING[:6], verify()),
    "unknown_message_type": bytes([2]) + payloads(v(1, 9) + b(2, v(1, 0)), verify()),
    "room_requests_after_verify": bytes([2])
    + payloads(
        verify(),
        init(),
        pt_request(22, 12, b(1, v(6, 81234567890)) + v(2, 1)),
        pt_request(26, 13, v(1, 30) + b(2, "123456") + v(3, 1) + v(4, 2)),
        pt_request(54, 26, b(1, BOOKING) + v(2, 1)),
        pt_request(55, 27, b(1, BOOKING)),
        pt_request(58, 30, v(1, 3) + b(2, "Controller Event") + b(3, "Sub") + b(4, '{"7": "seven", "9": [1]}')),
        pt_request(62, 32, v(1, 1) + b(2, "2.1") + b(3, "fuzz-os")),
        pt_request(63, 33, b(1, v(1, 1) + b(2, "room@example.com") + b(3, "account-token"))),
        pt_request(64, 34),
    ),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
print(f"wrote {len(SEEDS)} seeds to {os.path.normpath(OUT)}")
