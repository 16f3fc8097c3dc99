"""Local attacks on `bftext edit`'s server, shared by its test and the bench.

Each attack opens its connections and leaves them open; the caller then asks
as the translator's page does and closes them. Needs only the standard library.
"""

import http.client
import os
import resource
import socket
import subprocess
import time

PAIR = "part2.txt"
BIG_BODY = 4 * 1024 * 1024 - 1024


def start_server(bin_dir, work, descriptors=None):
    """`bftext edit --no-browser` in `work`, with at most `descriptors` open
    files when given; returns the process, its port and its token."""
    def limit():
        if descriptors is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    server = subprocess.Popen([os.path.join(bin_dir, "bftext"), "edit", "--no-browser"],
                              cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=limit)
    address = server.stdout.readline().decode().strip()
    if not address.startswith("http://127.0.0.1:"):
        server.kill()
        raise AssertionError("no address: %r %r" % (address, server.stderr.read()))
    return server, int(address.split(":")[2].split("/")[0]), address.split("token=")[1]


def translator_request(port, token, timeout=30):
    """Asks for the texts as the page does; returns the seconds it took.
    Raises when the answer is not 200."""
    start = time.monotonic()
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    connection.request("GET", "/api/texts", headers={"X-Bftext-Token": token})
    response = connection.getresponse()
    response.read()
    connection.close()
    if response.status != 200:
        raise AssertionError("the translator's request: %d" % response.status)
    return time.monotonic() - start


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=5)
    sock.setblocking(False)
    return sock


def send_some(sock, data):
    """Sends what the socket takes now; a server that stopped reading or
    closed is what is wanted, so errors are ignored."""
    try:
        sock.send(data)
    except OSError:
        pass


def hostile_connections(port, token, count=100, kinds=(0, 1, 2)):
    """`count` connections in three kinds: bodies of nearly 4 MiB without a
    token, requests whose headers never end, and requests with the token that
    announce 3 MB and send 10 bytes."""
    host = "Host: 127.0.0.1:%d\r\n" % port
    socks = []
    for i in range(count):
        try:
            sock = connect(port)
        except OSError:
            continue
        kind = kinds[i % len(kinds)]
        if kind == 0:
            send_some(sock, ("POST /api/save HTTP/1.1\r\n" + host +
                             "Content-Length: %d\r\n\r\n" % BIG_BODY).encode())
            send_some(sock, b"x" * BIG_BODY)
        elif kind == 1:
            send_some(sock, ("GET /api/texts HTTP/1.1\r\n" + host + "X-Slow: ").encode())
        else:
            send_some(sock, ("POST /api/save HTTP/1.1\r\n" + host +
                             "X-Bftext-Token: %s\r\nContent-Length: 3000000\r\n\r\n"
                             % token).encode() + b"{\"version\":")
        socks.append(sock)
    return socks


def idle_connections(port, count):
    """`count` connections that send nothing."""
    socks = []
    for _ in range(count):
        try:
            socks.append(connect(port))
        except OSError:
            break
    return socks


def closed_by_server(sock, within):
    """True when the server closes `sock` within `within` seconds."""
    sock.setblocking(True)
    sock.settimeout(within)
    try:
        while True:
            data = sock.recv(65536)
            if not data:
                return True
    except socket.timeout:
        return False
    except OSError:
        return True


def close_all(socks):
    for sock in socks:
        sock.close()


def resident_kb(pid):
    """The process's resident memory now (VmRSS) in kB."""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS"):
                return int(line.split()[1])
    return 0


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """User and system time the process has used."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def under_sanitizer(pid):
    """True when the program runs with AddressSanitizer, whose allocator keeps
    freed memory back (its quarantine)."""
    with open("/proc/%d/maps" % pid) as maps:
        return "libasan" in maps.read()


def make_sample_folder(bin_dir, work):
    subprocess.run([os.path.join(bin_dir, "bftext-make-sample")], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    for args in (["extract"], ["format", "--block", "2"]):
        subprocess.run([os.path.join(bin_dir, "bftext"), *args], cwd=work, check=True,
                       capture_output=True)


def stop(server):
    if server is not None and server.poll() is None:
        server.kill()
        server.wait()
