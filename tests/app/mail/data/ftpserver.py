#!/usr/bin/env python3
"""The tests' FTP server on 127.0.0.1 and an ephemeral port (printed first).

ftpserver.py ROOT USER PASSWORD [CERT KEY]
With CERT and KEY the control and data connections must use TLS (explicit,
after AUTH TLS); without them the server offers no encryption."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)


class EarlyHandshakeDTP(TLS_DTPHandler):
    """A data channel that lets a client start its TLS handshake before it
    sends the transfer command (libcurl does): pyftpdlib's own one closes a
    data channel that becomes readable before the command came."""

    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()


root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
if len(sys.argv) > 5:
    handler = TLS_FTPHandler
    handler.dtp_handler = EarlyHandshakeDTP
    handler.certfile = sys.argv[4]
    handler.keyfile = sys.argv[5]
    handler.tls_control_required = True
    handler.tls_data_required = True
else:
    handler = FTPHandler
handler.authorizer = authorizer
handler.banner = "test server ready"
handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
