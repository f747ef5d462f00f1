"""A server that takes connections and never answers: the update check's requests wait on it
until their time-outs. Prints its port, then serves until it is stopped."""
import socket
import sys
import time

server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
held = []
deadline = time.monotonic() + 300
server.settimeout(1)
while time.monotonic() < deadline:
    try:
        connection, _ = server.accept()
        held.append(connection)
    except socket.timeout:
        pass
sys.exit(0)
