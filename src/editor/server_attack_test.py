"""`bftext edit`'s server under attack by local processes.

Usage: server_attack_test.py BIN_DIR

100 hostile connections (bodies without a token, headers that never end,
bodies that stop halfway), two slow ones that must be dropped in time, then a server with only 40 file descriptors and 40
idle connections: each time the translator's request must still be answered,
and after the hostile connections close the server's memory must be back
within 2 MB of before. The one-second goal for the answer, and the CPU used,
are figures of bench/editor.py: here the allowance is generous, for
sanitizer builds and busy machines.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import server_attack as attack  # noqa: E402

ALLOWANCE = 15  # seconds


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="bftext-edit-attack-")
    server = None
    try:
        attack.make_sample_folder(bin_dir, work)

        server, port, token = attack.start_server(bin_dir, work)
        attack.translator_request(port, token)
        before = attack.resident_kb(server.pid)
        socks = attack.hostile_connections(port, token)
        took = attack.translator_request(port, token, timeout=ALLOWANCE)
        check(took < ALLOWANCE, "answered after %.1f s under attack" % took)
        attack.close_all(socks)
        time.sleep(0.5)
        attack.translator_request(port, token)
        after = attack.resident_kb(server.pid)
        print("under attack: answered in %.3f s; memory %d kB before, %d kB after"
              % (took, before, after))
        if not attack.under_sanitizer(server.pid):
            check(after - before <= 2048, "memory %d kB before, %d kB after" % (before, after))

        # Headers that never end and a body that stops are dropped in time.
        slow = attack.hostile_connections(port, token, count=2, kinds=(1, 2))
        check(len(slow) == 2, "cannot connect")
        for sock, what in zip(slow, ("headers that never end", "a body that stops")):
            check(attack.closed_by_server(sock, ALLOWANCE), "%s kept open" % what)
        attack.close_all(slow)
        attack.stop(server)

        # Descriptors used up: accepting fails until connections are given up.
        server, port, token = attack.start_server(bin_dir, work, descriptors=40)
        socks = attack.idle_connections(port, 40)
        took = attack.translator_request(port, token, timeout=ALLOWANCE)
        check(took < ALLOWANCE, "answered after %.1f s with descriptors used up" % took)
        attack.close_all(socks)
        print("descriptors used up: answered in %.3f s" % took)
        print("ok")
    finally:
        attack.stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
